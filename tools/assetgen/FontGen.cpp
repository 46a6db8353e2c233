// The game's fonts: the digit atlas "fonts/score_right_top.png", four bitmap fonts in the text .fnt format
// and the TTF the countdown uses (a free font copied from the system).
#include "assetgen/FontGen.h"

#include "assetgen/Generator.h"
#include "assetgen/UiArt.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace assetgen {

std::vector<FontGlyph> bitmapFontGlyphs() {
    // The labels print amounts with "x" (a times sign), "A" (a plus sign), "R" (a currency sign) and ">"
    // (an arrow) in front of or between the digits.
    return {{'0', "0"}, {'1', "1"}, {'2', "2"}, {'3', "3"},        {'4', "4"}, {'5', "5"}, {'6', "6"},
            {'7', "7"}, {'8', "8"}, {'9', "9"}, {',', ","},        {'.', "."}, {':', ":"}, {'/', "/"},
            {'-', "-"}, {'+', "+"}, {'%', "%"}, {'x', "\xC3\x97"}, {'A', "+"}, {'R', "$"}, {'>', "\xE2\x86\x92"},
            {' ', " "}};
}

namespace {

struct FontStyle {
    std::string name;  // file name without extension, under fonts/
    double size;
    Rgb top, bottom, outline;
    double outlineWidth;
};

// One glyph drawn into a cell of the font's line height, trimmed left and right to its ink.
struct GlyphImage {
    int id;
    Canvas canvas;
    int advance;
};

GlyphImage drawGlyph(const FontStyle& st, const FontGlyph& g, int lineHeight, int fixedWidth) {
    GlyphImage out{g.id, Canvas(), 0};
    if (g.text == " ") {
        out.advance = static_cast<int>(st.size * 0.32);
        return out;
    }
    const int w = static_cast<int>(st.size * 1.6 + 2 * st.outlineWidth);
    Canvas cell(w, lineHeight);
    ui::glossText(cell, g.text, w / 2.0, lineHeight / 2.0, st.size, st.top, st.bottom, st.outline,
                  st.outlineWidth);
    int minX = w, maxX = -1;
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < lineHeight; ++y)
            if ((cell.pixel(x, y) >> 24) > 8) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                break;
            }
    if (maxX < minX) minX = maxX = w / 2;
    int inkW = maxX - minX + 1;
    int outW = std::max(inkW, fixedWidth);
    int left = minX - (outW - inkW) / 2;
    Canvas trimmed(outW, lineHeight);
    cairo_set_source_surface(trimmed.cr(), cell.surface(), -left, 0);
    cairo_paint(trimmed.cr());
    out.canvas = std::move(trimmed);
    // Outlines may touch: glyphs overlap by part of the outline so the text reads as one word.
    out.advance = outW - static_cast<int>(st.outlineWidth * 0.8);
    return out;
}

bool writeBitmapFont(GenContext& ctx, const FontStyle& st) {
    const std::vector<FontGlyph> glyphs = bitmapFontGlyphs();
    const int lineHeight = static_cast<int>(std::ceil(st.size * 1.25 + 2 * st.outlineWidth));
    // Digits share one width so counters do not wobble as they change.
    int digitWidth = 0;
    for (const auto& g : glyphs)
        if (g.id >= '0' && g.id <= '9')
            digitWidth = std::max(digitWidth, drawGlyph(st, g, lineHeight, 0).canvas.width());
    std::vector<GlyphImage> images;
    for (const auto& g : glyphs)
        images.push_back(drawGlyph(st, g, lineHeight, (g.id >= '0' && g.id <= '9') ? digitWidth : 0));

    // Shelf packing into a page 512 wide.
    const int pageW = 512, pad = 2;
    int x = pad, y = pad;
    std::vector<std::pair<int, int>> pos;
    for (const auto& im : images) {
        int gw = im.canvas.valid() ? im.canvas.width() : 0;
        if (x + gw + pad > pageW) {
            x = pad;
            y += lineHeight + pad;
        }
        pos.push_back({x, y});
        x += gw + pad;
    }
    int pageH = 1;
    while (pageH < y + lineHeight + pad) pageH *= 2;
    Canvas page(pageW, pageH);
    for (size_t i = 0; i < images.size(); ++i) {
        if (!images[i].canvas.valid()) continue;
        cairo_set_source_surface(page.cr(), images[i].canvas.surface(), pos[i].first, pos[i].second);
        cairo_paint(page.cr());
    }
    const std::string pngName = st.name + ".png";
    std::ostringstream fnt;
    fnt << "info face=\"" << st.name << "\" size=" << static_cast<int>(st.size)
        << " bold=1 italic=0 charset=\"\" unicode=1 stretchH=100 smooth=1 aa=1 padding=0,0,0,0 spacing=1,1\n";
    fnt << "common lineHeight=" << lineHeight << " base=" << static_cast<int>(lineHeight * 0.78)
        << " scaleW=" << pageW << " scaleH=" << pageH << " pages=1 packed=0\n";
    fnt << "page id=0 file=\"" << pngName << "\"\n";
    fnt << "chars count=" << images.size() << "\n";
    for (size_t i = 0; i < images.size(); ++i) {
        const auto& im = images[i];
        int gw = im.canvas.valid() ? im.canvas.width() : 0;
        int gh = im.canvas.valid() ? lineHeight : 0;
        fnt << "char id=" << im.id << " x=" << pos[i].first << " y=" << pos[i].second << " width=" << gw
            << " height=" << gh << " xoffset=0 yoffset=0 xadvance=" << im.advance << " page=0 chnl=15\n";
    }
    bool ok = ctx.png("fonts/" + pngName, page);
    ok = ctx.text("fonts/" + st.name + ".fnt", fnt.str()) && ok;
    return ok;
}

// The digit atlas: "0123456789:" in cells of exactly 23 x 28. The HUD's rising win labels print ":" before
// the amount, so that cell holds a plus sign.
Canvas scoreAtlas() {
    const int cw = 23, ch = 28;
    Canvas c(cw * 11, ch);
    const char* glyphs[11] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "+"};
    for (int i = 0; i < 11; ++i) {
        Canvas cell(cw, ch);
        ui::glossText(cell, glyphs[i], cw / 2.0, ch / 2.0, 24, ui::kGoldLight, ui::kGold, ui::kBrown, 2.2);
        cairo_set_source_surface(c.cr(), cell.surface(), i * cw, 0);
        cairo_paint(c.cr());
    }
    return c;
}

}  // namespace

std::string markerFontSource() {
    // A rounded, friendly free font when the system has it (Debian's fonts-comic-neue), else DejaVu Sans Bold.
    const char* candidates[] = {"/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf",
                                "/usr/share/fonts/truetype/comic-neue/ComicNeue-Bold.ttf",
                                "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"};
    for (const char* c : candidates)
        if (std::filesystem::exists(c)) return c;
    return "";
}

ASSETGEN_GENERATOR(fontsBitmap, ctx) {
    const std::vector<FontStyle> styles = {
        {"money_text", 58, ui::kGoldLight, ui::kOrange, ui::kBrown, 5},
        {"number_1_0", 30, ui::kWhite, ui::kGoldLight, ui::kNavy, 3},
        {"number_2_0", 28, ui::kWhite, {0.75, 1.0, 0.65}, {0.03, 0.28, 0.05}, 3},
        {"number_4_0", 26, {1.0, 1.0, 0.7}, {1.0, 0.75, 0.15}, {0.45, 0.05, 0.02}, 3},
    };
    for (const auto& st : styles)
        if (!writeBitmapFont(ctx, st)) ctx.fail("fonts/" + st.name + ".fnt");
    ctx.png("fonts/score_right_top.png", scoreAtlas());
}

ASSETGEN_GENERATOR(fontsTtf, ctx) {
    const std::string source = markerFontSource();
    if (source.empty()) {
        ctx.fail("fonts/Marker Felt.ttf: no free font found (install fonts-comic-neue or fonts-dejavu-core)");
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(ctx.path("fonts"), ec);
    std::filesystem::copy_file(source, ctx.path("fonts/Marker Felt.ttf"),
                               std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) {
        ctx.fail("fonts/Marker Felt.ttf: copying " + source + " failed: " + ec.message());
        return;
    }
    ctx.noteWritten("fonts/Marker Felt.ttf");
}

}  // namespace assetgen
