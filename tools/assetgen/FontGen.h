#pragma once
// The game's fonts (see FontGen.cpp).
#include <string>
#include <vector>

namespace assetgen {

// A character of the bitmap fonts and the UTF-8 text drawn for it.
struct FontGlyph {
    int id;
    std::string text;
};

// The characters every bitmap font carries.
std::vector<FontGlyph> bitmapFontGlyphs();

// The system font file copied to "fonts/Marker Felt.ttf"; empty when none is installed.
std::string markerFontSource();

}  // namespace assetgen
