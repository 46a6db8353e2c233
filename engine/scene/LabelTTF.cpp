/*
 * Renders a text into one white texture through SDL_ttf and shows it as a single quad. The setters
 * end in rebuild(), which finds the font, renders, converts the pixels to premultiplied RGBA and
 * sets quad and content size. Open fonts sit in one table shared by all labels; a label keeps no
 * font pointer but looks it up at each rebuild, so purgeFonts() may run while labels exist.
 */
#include "engine/scene/LabelTTF.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"

namespace eng {
namespace {

// Open fonts by (path, size); closed at exit.
struct FontTable : std::map<std::pair<std::string, int>, TTF_Font*> {
    ~FontTable() {
        // Fonts must be closed before TTF_Quit, which ends the library they belong to.
        for (auto& [key, f] : *this) TTF_CloseFont(f);
        clear();
        if (TTF_WasInit()) TTF_Quit();
    }
};

FontTable& fonts() {
    static FontTable f;
    return f;
}

bool ensureTtf() {
    if (TTF_WasInit()) return true;
    if (TTF_Init() != 0) {
        log("LabelTTF: TTF_Init failed: %s", TTF_GetError());
        return false;
    }
    return true;
}

TTF_Font* openFont(const std::string& fontFile, int size) {
    if (!ensureTtf()) return nullptr;
    std::string path = FileUtils::getInstance()->fullPathForFilename(fontFile);
    if (path.empty()) {
        log("LabelTTF: font %s not found, using %s", fontFile.c_str(), LabelTTF::kFallbackFont);
        path = LabelTTF::kFallbackFont;
    }
    // The key is made after the fallback, so two missing fonts at the same size share one entry. A
    // failed open is not stored and is tried again next time.
    auto key = std::make_pair(path, size);
    auto it = fonts().find(key);
    if (it != fonts().end()) return it->second;
    TTF_Font* f = TTF_OpenFont(path.c_str(), size);
    if (!f) {
        log("LabelTTF: cannot open font %s: %s", path.c_str(), TTF_GetError());
        return nullptr;
    }
    fonts()[key] = f;
    return f;
}

}  // namespace

void LabelTTF::purgeFonts() {
    for (auto& [key, f] : fonts()) TTF_CloseFont(f);
    fonts().clear();
}

RefPtr<LabelTTF> LabelTTF::create(const std::string& text, const std::string& fontFile, float fontSize,
                                  TextHAlignment alignment) {
    RefPtr<LabelTTF> l(new LabelTTF());
    if (!l->init()) return nullptr;
    l->setAnchorPoint(Vec2(0.5f, 0.5f));
    l->text_ = text;
    l->fontFile_ = fontFile;
    l->fontSize_ = fontSize;
    l->alignment_ = alignment;
    l->rebuild();
    return l;
}

void LabelTTF::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    rebuild();
}

void LabelTTF::setFontSize(float size) {
    fontSize_ = size;
    rebuild();
}

void LabelTTF::setFontName(const std::string& fontFile) {
    fontFile_ = fontFile;
    rebuild();
}

void LabelTTF::setAlignment(TextHAlignment alignment) {
    alignment_ = alignment;
    rebuild();
}

void LabelTTF::setDimensions(const Size& box) {
    // 0 means no limit on that side, and negative values become 0: (-5, 40) gives (0, 40).
    dimensions_ = Size(std::max(0.0f, box.width), std::max(0.0f, box.height));
    rebuild();
}

void LabelTTF::rebuild() {
    // Cleared first, so each early return below leaves a label without quads.
    clearQuads();
    setQuadTexture(nullptr);
    // Sizes are rounded to whole points: 12.5 opens 13, and 0.4 gives 0 and so an empty label.
    int size = static_cast<int>(std::lround(fontSize_));
    TTF_Font* font = size > 0 ? openFont(fontFile_, size) : nullptr;
    if (!font) {
        setContentSize(Size::ZERO);
        return;
    }
    const int boxWidth = static_cast<int>(dimensions_.width);
    if (text_.empty()) {
        // An empty text still takes one line's height, so a layout around it does not collapse.
        setContentSize(Size(dimensions_.width, dimensions_.height > 0
                                                   ? dimensions_.height
                                                   : static_cast<float>(TTF_FontLineSkip(font))));
        return;
    }
    // The alignment is a setting of the shared font, so another label may have changed it since
    // the last render.
    TTF_SetFontWrappedAlign(font, alignment_ == TextHAlignment::CENTER  ? TTF_WRAPPED_ALIGN_CENTER
                                  : alignment_ == TextHAlignment::RIGHT ? TTF_WRAPPED_ALIGN_RIGHT
                                                                        : TTF_WRAPPED_ALIGN_LEFT);
    // A wrap length of 0 breaks lines only at newline characters.
    SDL_Surface* rendered = TTF_RenderUTF8_Blended_Wrapped(font, text_.c_str(), SDL_Color{255, 255, 255, 255},
                                                           static_cast<Uint32>(boxWidth));
    if (!rendered) {
        log("LabelTTF: cannot render \"%s\": %s", text_.c_str(), TTF_GetError());
        setContentSize(Size::ZERO);
        return;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(rendered);
    if (!rgba) {
        log("LabelTTF: cannot convert text surface: %s", SDL_GetError());
        setContentSize(Size::ZERO);
        return;
    }
    int w = rgba->w, h = rgba->h;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
    SDL_LockSurface(rgba);
    // Rows are copied one at a time because the surface's pitch may be larger than w * 4 bytes.
    for (int y = 0; y < h; ++y)
        std::memcpy(&pixels[static_cast<size_t>(y) * w * 4], static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(w) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    Image::premultiply(pixels);
    RefPtr<Texture2D> t = Texture2D::createWithPixels(w, h, std::move(pixels), true, "ttf:" + text_);
    setQuadTexture(t.get());
    Size cs(static_cast<float>(w), static_cast<float>(h));
    if (boxWidth <= 0 && dimensions_.height <= 0) {
        setContentSize(cs);
        addQuad(Rect(Vec2::ZERO, cs), Rect(Vec2::ZERO, cs));
        return;
    }
    // In a box: the text at its top, cut at its bottom, placed across by the alignment.
    Size box(boxWidth > 0 ? dimensions_.width : cs.width, dimensions_.height > 0 ? dimensions_.height : cs.height);
    setContentSize(box);
    // A 120x80 text centred in a 200x50 box shows its top 50 rows, 120 wide, at x = 40, y = 0. In
    // a box 100 high all 80 rows show, at y = 20.
    float shown = std::min(cs.height, box.height);
    float drawnWidth = std::min(cs.width, box.width);
    float x = alignment_ == TextHAlignment::CENTER  ? (box.width - drawnWidth) / 2
              : alignment_ == TextHAlignment::RIGHT ? box.width - drawnWidth
                                                    : 0;
    if (shown > 0 && drawnWidth > 0)
        addQuad(Rect(x, box.height - shown, drawnWidth, shown), Rect(0, 0, drawnWidth, shown));
}

}  // namespace eng
