/*
 * Lays text out with a bitmap font and turns each visible glyph into a textured quad. The setters
 * store their value and call rebuild(), which throws the old quads away and computes all of them
 * again. Glyphs on page 0 go to the base class's quad list, those on other pages into otherPages_,
 * and draw() submits the two groups with their own textures.
 */
#include "engine/scene/LabelBMFont.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace eng {

RefPtr<LabelBMFont> LabelBMFont::create(const std::string& text, const std::string& fntFile,
                                        TextHAlignment alignment) {
    RefPtr<LabelBMFont> l(new LabelBMFont());
    if (!l->init()) return nullptr;
    l->setAnchorPoint(Vec2(0.5f, 0.5f));
    l->alignment_ = alignment;
    l->text_ = text;
    l->setFntFile(fntFile);
    return l;
}

void LabelBMFont::setFntFile(const std::string& fntFile) {
    font_ = BitmapFont::load(fntFile);
    setQuadTexture(font_ ? font_->getTexture(0) : nullptr);
    rebuild();
}

void LabelBMFont::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    rebuild();
}

void LabelBMFont::setAlignment(TextHAlignment alignment) {
    alignment_ = alignment;
    rebuild();
}

size_t LabelBMFont::getPageQuadCount(int page) const {
    if (page == 0) return getQuadCount();
    auto it = otherPages_.find(page);
    return it == otherPages_.end() ? 0 : it->second.size() / 4;
}

// Page 0 is drawn first, then the others in ascending page number, the map's order. otherPages_ is
// filled only when font_ is set, so font_ can be used here unchecked.
void LabelBMFont::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint32_t flags) {
    QuadListNode::draw(renderer, nodeToWorld, flags);
    for (const auto& [page, quads] : otherPages_) drawQuads(renderer, nodeToWorld, font_->getTexture(page), quads);
}

void LabelBMFont::rebuild() {
    clearQuads();
    otherPages_.clear();
    if (!font_) {
        setContentSize(Size::ZERO);
        return;
    }
    struct Placed {
        Rect quad, tex;
        size_t line;
        int page;
    };
    // Shifting and stacking need the widest line and the line count, so glyphs are first placed
    // with their line's top at y = 0 and moved in a second pass.
    std::vector<Placed> placed;
    std::vector<float> lineWidths(1, 0);
    std::u32string chars = utf8ToUtf32(text_);
    float pen = 0;
    char32_t prev = 0;
    const float lineHeight = static_cast<float>(font_->getLineHeight());
    for (char32_t c : chars) {
        if (c == U'\n') {
            lineWidths.push_back(0);
            pen = 0;
            prev = 0;
            continue;
        }
        const BitmapGlyph* g = font_->getGlyph(c);
        if (!g) {
            log("LabelBMFont: no glyph for character %u in the font", static_cast<unsigned>(c));
            continue;
        }
        // prev is 0 at the start of a line, so its first glyph gets no kerning.
        if (prev) pen += static_cast<float>(font_->getKerning(prev, c));
        if (g->rect.size.width > 0 && g->rect.size.height > 0) {
            // y grows upwards: with yOffset 3 and height 10 the quad spans y -13 to -3.
            float top = -static_cast<float>(g->yOffset);
            placed.push_back(
                {Rect(pen + g->xOffset, top - g->rect.size.height, g->rect.size.width, g->rect.size.height),
                 g->rect, lineWidths.size() - 1, g->page});
        }
        pen += static_cast<float>(g->xAdvance);
        lineWidths.back() = pen;
        prev = c;
    }
    float width = *std::max_element(lineWidths.begin(), lineWidths.end());
    float height = lineHeight * static_cast<float>(lineWidths.size());
    setContentSize(Size(width, height));
    for (Placed& p : placed) {
        float shift = 0;
        if (alignment_ == TextHAlignment::CENTER)
            shift = (width - lineWidths[p.line]) / 2;
        else if (alignment_ == TextHAlignment::RIGHT)
            shift = width - lineWidths[p.line];
        float lineTop = height - lineHeight * static_cast<float>(p.line);
        Rect r(p.quad.origin.x + shift, p.quad.origin.y + lineTop, p.quad.size.width, p.quad.size.height);
        if (p.page == 0) {
            addQuad(r, p.tex);
            continue;
        }
        Texture2D* page = font_->getTexture(p.page);
        if (!page) continue;  // a font parsed without its pictures
        Vertex q[4];
        q[0].x = r.getMinX(), q[0].y = r.getMinY();
        q[1].x = r.getMaxX(), q[1].y = r.getMinY();
        q[2].x = r.getMinX(), q[2].y = r.getMaxY();
        q[3].x = r.getMaxX(), q[3].y = r.getMaxY();
        textureCoordsForRect(p.tex, false, static_cast<float>(page->getPixelsWide()),
                             static_cast<float>(page->getPixelsHigh()), q);
        auto& list = otherPages_[p.page];
        list.insert(list.end(), q, q + 4);
    }
}

}  // namespace eng
