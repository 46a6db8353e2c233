#include "engine/scene/LabelBMFont.h"

#include <algorithm>

#include "engine/base/Log.h"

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

void LabelBMFont::rebuild() {
    clearQuads();
    if (!font_) {
        setContentSize(Size::ZERO);
        return;
    }
    struct Placed {
        Rect quad, tex;
        size_t line;
    };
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
        if (prev) pen += static_cast<float>(font_->getKerning(prev, c));
        // Only glyphs of the first page are drawn (the game's fonts have one page).
        if (g->rect.size.width > 0 && g->rect.size.height > 0 && g->page == 0) {
            float top = -static_cast<float>(g->yOffset);
            placed.push_back({Rect(pen + g->xOffset, top - g->rect.size.height, g->rect.size.width, g->rect.size.height),
                              g->rect, lineWidths.size() - 1});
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
        if (alignment_ == TextHAlignment::CENTER) shift = (width - lineWidths[p.line]) / 2;
        else if (alignment_ == TextHAlignment::RIGHT) shift = width - lineWidths[p.line];
        float lineTop = height - lineHeight * static_cast<float>(p.line);
        Rect r(p.quad.origin.x + shift, p.quad.origin.y + lineTop, p.quad.size.width, p.quad.size.height);
        addQuad(r, p.tex);
    }
}

}  // namespace eng
