#pragma once
// Text set in a TrueType font with SDL2_ttf, rendered white into a texture and tinted by the node colour.
// Headless runs render the same texture, so sizes match the windowed game.
#include <string>

#include "engine/scene/QuadListNode.h"
#include "engine/scene/TextHAlignment.h"

namespace eng {

class LabelTTF : public QuadListNode {
public:
    // `fontSize` in points (= design units). A missing font file falls back to the system's DejaVu Sans
    // with a log line; with no font at all the label is empty. Lines are split at '\n'.
    static RefPtr<LabelTTF> create(const std::string& text, const std::string& fontFile, float fontSize,
                                   TextHAlignment alignment = TextHAlignment::LEFT);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setFontName(const std::string& fontFile);
    const std::string& getFontName() const { return fontFile_; }
    void setAlignment(TextHAlignment alignment);
    // A box for the text (design units): a width above 0 wraps the lines at word breaks to fit it (a word
    // longer than the box is broken where it must be); a height above 0 fixes the label's height, and lines
    // below the box are cut off. The text sits at the top of the box, aligned left, centred or right within
    // its width. Size::ZERO (the default) sizes the label to its text.
    void setDimensions(const Size& box);
    const Size& getDimensions() const { return dimensions_; }

    // Closes every opened font (shutdown; labels keep their textures).
    static void purgeFonts();
    static constexpr const char* kFallbackFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

protected:
    LabelTTF() = default;
    void rebuild();

    std::string text_, fontFile_;
    float fontSize_ = 12;
    TextHAlignment alignment_ = TextHAlignment::LEFT;
    Size dimensions_;
};

}  // namespace eng
