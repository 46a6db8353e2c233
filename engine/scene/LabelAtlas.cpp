/*
 * Lays text out as one textured quad per byte, picked from a grid of equal cells. create stores
 * the cell size and start code and loads the picture before it calls setString, because the
 * rebuild that follows reads all of them.
 */
#include "engine/scene/LabelAtlas.h"

#include "engine/base/Log.h"
#include "engine/cache/TextureCache.h"

namespace eng {

RefPtr<LabelAtlas> LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                                      int itemHeight, int startChar) {
    RefPtr<LabelAtlas> l(new LabelAtlas());
    if (!l->init()) return nullptr;
    l->setAnchorPoint(Vec2(0.5f, 0.5f));
    if (itemWidth <= 0 || itemHeight <= 0) {
        log("LabelAtlas: bad cell size %dx%d for %s", itemWidth, itemHeight, charMapFile.c_str());
        // Zeroing both sizes skips the texture load and makes rebuild return before it divides by
        // them.
        itemWidth = itemHeight = 0;
    }
    l->itemWidth_ = itemWidth;
    l->itemHeight_ = itemHeight;
    l->startChar_ = startChar;
    if (itemWidth > 0) l->setQuadTexture(TextureCache::getInstance()->addImage(charMapFile));
    l->setString(text);
    return l;
}

RefPtr<LabelAtlas> LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth,
                                      int itemHeight, const std::string& startChar) {
    // Only the first byte counts; the unsigned cast keeps codes above 127 positive.
    return create(text, charMapFile, itemWidth, itemHeight,
                  startChar.empty() ? 0 : static_cast<unsigned char>(startChar[0]));
}

void LabelAtlas::setString(const std::string& text) {
    text_ = text;
    rebuild();
}

void LabelAtlas::rebuild() {
    clearQuads();
    // Set before the early returns, so the label has a size even without a texture: 3 bytes in
    // 10x12 cells give 30x12.
    setContentSize(Size(static_cast<float>(text_.size() * itemWidth_), static_cast<float>(itemHeight_)));
    if (!texture_ || itemWidth_ <= 0) return;
    // Integer division ignores a partial cell at the edge: 105 pixels with 10 pixel cells make 10
    // columns.
    int columns = texture_->getPixelsWide() / itemWidth_;
    int rows = texture_->getPixelsHigh() / itemHeight_;
    if (columns <= 0 || rows <= 0) return;
    for (size_t i = 0; i < text_.size(); ++i) {
        int cell = static_cast<unsigned char>(text_[i]) - startChar_;
        // A skipped character leaves a gap, since x comes from `i` and not from the number of
        // quads added.
        if (cell < 0 || cell >= columns * rows) continue;
        // With startChar 48 and 16 columns, 'A' (65) is cell 17: column 1, row 1.
        Rect tex(static_cast<float>((cell % columns) * itemWidth_),
                 static_cast<float>((cell / columns) * itemHeight_), static_cast<float>(itemWidth_),
                 static_cast<float>(itemHeight_));
        addQuad(Rect(static_cast<float>(i * itemWidth_), 0, static_cast<float>(itemWidth_),
                     static_cast<float>(itemHeight_)),
                tex);
    }
}

}  // namespace eng
