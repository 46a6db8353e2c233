#pragma once
// Text drawn with a bitmap font (.fnt text format, see BitmapFont).
#include <string>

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

protected:
    LabelBMFont() = default;
    void rebuild();

    RefPtr<BitmapFont> font_;
    std::string text_;
    TextHAlignment alignment_ = TextHAlignment::LEFT;
};

}  // namespace eng
