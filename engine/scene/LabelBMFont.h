#pragma once
// Text drawn with a bitmap font (.fnt text format, see BitmapFont).
#include <map>
#include <string>
#include <vector>

#include "engine/cache/BitmapFont.h"
#include "engine/scene/QuadListNode.h"
#include "engine/scene/TextHAlignment.h"

namespace eng {

class LabelBMFont : public QuadListNode {
public:
    // A missing or malformed font gives an empty label and a log line. Lines are split at '\n' and
    // aligned within the widest line.
    static RefPtr<LabelBMFont> create(const std::string& text, const std::string& fntFile,
                                      TextHAlignment alignment = TextHAlignment::LEFT);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setAlignment(TextHAlignment alignment);
    TextHAlignment getAlignment() const { return alignment_; }
    // Loads another font and lays the text out again.
    void setFntFile(const std::string& fntFile);
    BitmapFont* getFont() const { return font_.get(); }
    // Quads drawn from one page of the font (getQuadCount counts the first page's).
    size_t getPageQuadCount(int page) const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint32_t flags) override;

protected:
    LabelBMFont() = default;
    void rebuild();

    RefPtr<BitmapFont> font_;
    std::string text_;
    TextHAlignment alignment_ = TextHAlignment::LEFT;
    // The glyphs of every page after the first, four vertices each, by page.
    std::map<int, std::vector<Vertex>> otherPages_;
};

}  // namespace eng
