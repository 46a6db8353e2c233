#pragma once
// A bitmap font read from the text ".fnt" format:
//   info face="..." size=32 ...
//   common lineHeight=37 base=29 scaleW=256 scaleH=256 pages=1 ...
//   page id=0 file="name.png"            (relative to the .fnt file)
//   chars count=95
//   char id=48 x=0 y=0 width=20 height=28 xoffset=1 yoffset=2 xadvance=22 page=0 chnl=0
//   kernings count=1
//   kerning first=49 second=48 amount=-2
// Glyph rects are pixels from the page's top-left; yoffset is measured down from the line's top.
#include <map>
#include <string>
#include <unordered_map>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/render/Texture2D.h"

namespace eng {

struct BitmapGlyph {
    Rect rect;  // pixels in the page, from the top-left
    int xOffset = 0, yOffset = 0, xAdvance = 0;
    int page = 0;
};

class BitmapFont : public Ref {
public:
    // Cached by full path; null and a log line when the file or its page picture is missing or malformed.
    static BitmapFont* load(const std::string& fntFile);
    static void purgeCache();
    // Parses text already in memory; `dir` is where the pages are looked up. Null when malformed.
    static RefPtr<BitmapFont> parse(const std::string& text, const std::string& dir, const std::string& nameForLog,
                                    bool loadPages = true);

    int getLineHeight() const { return lineHeight_; }
    int getBase() const { return base_; }
    int getFontSize() const { return fontSize_; }
    const std::string& getPageFile(int page = 0) const;
    Texture2D* getTexture(int page = 0) const;
    // Null when the font has no such glyph.
    const BitmapGlyph* getGlyph(uint32_t codepoint) const;
    int getKerning(uint32_t first, uint32_t second) const;
    size_t getGlyphCount() const { return glyphs_.size(); }

private:
    int lineHeight_ = 0, base_ = 0, fontSize_ = 0;
    std::map<int, std::string> pageFiles_;
    std::map<int, RefPtr<Texture2D>> pages_;
    std::unordered_map<uint32_t, BitmapGlyph> glyphs_;
    std::unordered_map<uint64_t, int> kerning_;
};

// Decodes UTF-8 into code points; invalid bytes become U+FFFD.
std::u32string utf8ToUtf32(const std::string& text);

}  // namespace eng
