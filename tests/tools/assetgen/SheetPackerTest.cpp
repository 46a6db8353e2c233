/*
 * Tests the way from single frames to a sheet the engine can load. The first tests give packRects
 * bare sizes and check spacing, fill and refusal. Later ones go through SheetBuilder: frames are
 * added, compose paints the atlas and fills the PackResult, and sheetPlist writes names and rects
 * from that result, so compose has to come first. Names and rects are matched by index throughout.
 * The remaining tests check the compressed texture bytes, the canvas's alpha conversion and the
 * engine's own reading of the plist.
 */
#include "assetgen/AssetWriter.h"
#include "assetgen/Canvas.h"
#include "assetgen/SheetPacker.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

using namespace assetgen;

namespace {

// The seed is fixed, so each run packs the same 122 sizes. Inside braces the arguments are
// evaluated left to right, which keeps width and height from swapping their random numbers between
// compilers.
std::vector<PackRect> mixedSizes() {
    std::vector<PackRect> sizes;
    Rng rng(7);
    for (int i = 0; i < 120; ++i) sizes.push_back({0, 0, rng.intRange(4, 300), rng.intRange(4, 200)});
    sizes.push_back({0, 0, 1000, 30});  // one very wide frame
    sizes.push_back({0, 0, 1, 1});
    return sizes;
}

// True also when the gap is smaller than the padding. With padding 2, a frame at x 2 and 10 wide
// ends at 12: a neighbour in the same rows is clear at x 14 but not at 13.
bool overlap(const PackRect& a, const PackRect& b, int padding) {
    return a.x < b.x + b.w + padding && b.x < a.x + a.w + padding && a.y < b.y + b.h + padding &&
           b.y < a.y + a.h + padding;
}

}  // namespace

TEST(SheetPacker, FramesKeepTheirSizeStayInsideAndKeepPaddingApart) {
    const int padding = 2;
    // Three shapes of input: mixed sizes, forty equal squares, and a single frame much taller than
    // wide.
    for (const auto& sizes : {mixedSizes(), std::vector<PackRect>(40, PackRect{0, 0, 64, 64}),
                              std::vector<PackRect>{{0, 0, 10, 500}}}) {
        PackResult r = packRects(sizes, padding);
        ASSERT_TRUE(r.ok);
        // Must stop the test on failure, since the loop below indexes both lists together.
        ASSERT_EQ(r.rects.size(), sizes.size());
        // A power of two shares no bit with the number below it: 512 & 511 is 0.
        EXPECT_EQ(r.width & (r.width - 1), 0) << "atlas width is a power of two";
        for (size_t i = 0; i < sizes.size(); ++i) {
            const PackRect& a = r.rects[i];
            EXPECT_EQ(a.w, sizes[i].w);
            EXPECT_EQ(a.h, sizes[i].h);
            // The padding is also kept along the atlas border, not just between frames.
            EXPECT_GE(a.x, padding);
            EXPECT_GE(a.y, padding);
            EXPECT_LE(a.x + a.w + padding, r.width);
            EXPECT_LE(a.y + a.h + padding, r.height);
            for (size_t j = i + 1; j < sizes.size(); ++j)
                EXPECT_FALSE(overlap(a, r.rects[j], padding)) << "frames " << i << " and " << j;
        }
    }
}

TEST(SheetPacker, PacksTightlyEnough) {
    std::vector<PackRect> sizes = mixedSizes();
    long long area = 0;
    // Each frame is charged its padding once per direction, so a 30 x 40 frame counts as 32 x 42.
    for (const PackRect& s : sizes) area += static_cast<long long>(s.w + 2) * (s.h + 2);
    PackResult r = packRects(sizes, 2);
    ASSERT_TRUE(r.ok);
    // Frames that do not overlap cannot fill more than the atlas; a ratio of 1 or more would mean
    // a wrong size was reported. The next line is the real demand: at least 60 % used.
    EXPECT_LT(static_cast<double>(area) / (static_cast<double>(r.width) * r.height), 1.0);
    EXPECT_GT(static_cast<double>(area) / (static_cast<double>(r.width) * r.height), 0.6);
    // Near square: GPUs limit the longest side, so a long thin strip would not load everywhere.
    EXPECT_LE(std::max(r.width, r.height), 2 * std::sqrt(static_cast<double>(area)));
}

// Three reasons to refuse: a frame wider than the default limit, twenty squares needing 20,000,000
// pixels where a 2048-pixel square has 4,194,304, and a frame of zero width.
TEST(SheetPacker, FailsWhenFramesCannotFit) {
    EXPECT_FALSE(packRects({{0, 0, 5000, 10}}, 2).ok);
    EXPECT_FALSE(packRects(std::vector<PackRect>(20, PackRect{0, 0, 1000, 1000}), 2, 2048).ok);
    EXPECT_FALSE(packRects({{0, 0, 0, 10}}, 2).ok);
}

TEST(SheetPacker, PlistRectsMatchTheAtlasPixels) {
    SheetBuilder sheet("image/test.plist");
    const std::vector<uint32_t> colors = {0xff0000, 0x00ff00, 0x0000ff, 0xffff00, 0x00ffff};
    for (size_t i = 0; i < colors.size(); ++i) {
        // Widths grow 20, 33, 46, 59, 72 while heights shrink 50, 43, 36, 29, 22, so rects given
        // to the wrong frame show up in both size and colour.
        Canvas c(20 + 13 * static_cast<int>(i), 50 - 7 * static_cast<int>(i));
        setColor(c.cr(), colors[i]);
        cairo_paint(c.cr());
        sheet.add("f" + std::to_string(i) + ".png", std::move(c));
    }
    EXPECT_EQ(sheet.texturePath(), "image/test.png");
    Canvas atlas;
    PackResult result;
    ASSERT_TRUE(sheet.compose(atlas, result));
    // Kept in a named string because the regex matches below point into it.
    const std::string plist = sheetPlist("test.png", sheet.names(), result);
    for (size_t i = 0; i < colors.size(); ++i) {
        // Captures x, y, width and height of the frame, in that order.
        const std::regex entry(
            "<key>f" + std::to_string(i) +
            "\\.png</key>\\s*<dict>\\s*<key>frame</key>\\s*<string>\\{\\{(\\d+),(\\d+)\\},\\{(\\d+),(\\d+)\\}\\}");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(plist, m, entry)) << i;
        const int x = std::stoi(m[1]), y = std::stoi(m[2]), w = std::stoi(m[3]), h = std::stoi(m[4]);
        EXPECT_EQ(w, 20 + 13 * static_cast<int>(i));
        EXPECT_EQ(h, 50 - 7 * static_cast<int>(i));
        // Corners inside the rect carry the frame's colour; the pixel just outside is padding.
        EXPECT_EQ(atlas.pixel(x, y), 0xff000000u | colors[i]);
        EXPECT_EQ(atlas.pixel(x + w - 1, y + h - 1), 0xff000000u | colors[i]);
        // Zero in all four bytes: the gap must be fully transparent, so no neighbour's colour lies
        // next to the frame.
        EXPECT_EQ(atlas.pixel(x - 1, y), 0u);
        EXPECT_EQ(atlas.pixel(x + w, y + h - 1), 0u);
    }
    // The line break and indentation are part of the search text, so a change in plist layout
    // fails here too.
    EXPECT_NE(plist.find("<key>format</key>\n        <integer>2</integer>"), std::string::npos);
    EXPECT_NE(plist.find("<key>textureFileName</key>\n        <string>test.png</string>"), std::string::npos);
    EXPECT_NE(plist.find("<string>{" + std::to_string(result.width) + "," + std::to_string(result.height) +
                         "}</string>"),
              std::string::npos);
}

TEST(SheetPacker, OutputIsDeterministic) {
    // Each call starts its own generator from the same seed, so both sheets get the same frames. A
    // difference can then only come from packing, composing or encoding.
    auto build = [] {
        SheetBuilder sheet("image/d.plist");
        Rng rng(3);
        for (int i = 0; i < 30; ++i) {
            Canvas c(rng.intRange(5, 80), rng.intRange(5, 80));
            setColor(c.cr(), rng.next() & 0xffffff);
            ellipsePath(c.cr(), c.width() / 2.0, c.height() / 2.0, c.width() / 2.0, c.height() / 2.0);
            cairo_fill(c.cr());
            sheet.add("d" + std::to_string(i) + ".png", std::move(c));
        }
        Canvas atlas;
        PackResult result;
        EXPECT_TRUE(sheet.compose(atlas, result));
        return std::make_pair(encodePng(atlas.width(), atlas.height(), atlas.rgba()),
                              sheetPlist("d.png", sheet.names(), result));
    };
    auto a = build(), b = build();
    EXPECT_EQ(a.first, b.first);
    EXPECT_EQ(a.second, b.second);
}

TEST(AssetWriter, PvrCczHasHeaderAndPremultipliedPixels) {
    // The pixels are already premultiplied and must come back unchanged. Multiplying again would
    // turn 0, 64, 0, 128 into 0, 32, 0, 128.
    const std::vector<uint8_t> pixels = {255, 0, 0, 255, 0, 64, 0, 128, 1, 2, 3, 4,
                                         0,   0, 0, 0,   9, 9,  9, 9,   7, 7, 7, 7};
    std::vector<uint8_t> ccz = encodePvrCcz(3, 2, pixels);
    ASSERT_GE(ccz.size(), 16u);
    EXPECT_EQ(std::string(ccz.begin(), ccz.begin() + 4), "CCZ!");
    EXPECT_EQ(ccz[4] << 8 | ccz[5], 0);  // zlib
    EXPECT_EQ(ccz[6] << 8 | ccz[7], 2);  // version
    // Highest byte first: 52 header bytes plus 24 pixel bytes give 76, stored as 0, 0, 0, 76.
    const uint32_t length = uint32_t(ccz[12]) << 24 | uint32_t(ccz[13]) << 16 | uint32_t(ccz[14]) << 8 | ccz[15];
    ASSERT_EQ(length, 52u + pixels.size());
    std::vector<uint8_t> pvr(length);
    uLongf got = length;
    ASSERT_EQ(uncompress(pvr.data(), &got, ccz.data() + 16, static_cast<uLong>(ccz.size() - 16)), Z_OK);
    ASSERT_EQ(got, length);
    // Puts the number together byte by byte, so the result does not depend on the byte order of
    // the machine.
    auto le32 = [&](size_t at) {
        return uint32_t(pvr[at]) | uint32_t(pvr[at + 1]) << 8 | uint32_t(pvr[at + 2]) << 16 |
               uint32_t(pvr[at + 3]) << 24;
    };
    EXPECT_EQ(le32(0), 0x03525650u);
    EXPECT_EQ(le32(4), 0x02u);
    EXPECT_EQ(std::string(pvr.begin() + 8, pvr.begin() + 12), "rgba");
    // Eight bits for each of the four channels named just before.
    EXPECT_EQ(le32(12), 0x08080808u);
    EXPECT_EQ(le32(24), 2u);  // height
    EXPECT_EQ(le32(28), 3u);  // width
    EXPECT_EQ(le32(32), 1u);
    EXPECT_EQ(le32(44), 1u);  // mip levels
    EXPECT_EQ(le32(48), 0u);  // no metadata
    EXPECT_EQ(std::vector<uint8_t>(pvr.begin() + 52, pvr.end()), pixels);
}

TEST(Canvas, StraightAlphaUndoesPremultiplication) {
    Canvas c(2, 1);
    cairo_set_operator(c.cr(), CAIRO_OPERATOR_SOURCE);
    // Cairo stores colour multiplied by alpha, so this becomes about 128, 64, 0, 128. Dividing by
    // alpha again gives 255, 128, 0, 128.
    cairo_set_source_rgba(c.cr(), 1.0, 0.5, 0.0, 0.5);
    cairo_paint(c.cr());
    std::vector<uint8_t> straight = c.rgba(), pm = c.rgbaPremultiplied();
    EXPECT_NEAR(straight[0], 255, 1);
    // Green gets a wider tolerance: a rounding error in the stored 64 doubles when it is divided
    // by half alpha.
    EXPECT_NEAR(straight[1], 128, 2);
    EXPECT_NEAR(straight[3], 128, 1);
    EXPECT_NEAR(pm[0], 128, 1);
    EXPECT_NEAR(pm[1], 64, 1);
}

#include "engine/io/FileUtils.h"

// Feeds the written plist to the engine's parser, so that writer and reader agree on keys and
// value formats. Offset zero and a source size equal to the frame say that nothing was trimmed.
TEST(SheetPacker, EngineReadsTheSheetPlist) {
    PackResult r = packRects({{0, 0, 30, 40}, {0, 0, 12, 9}}, 2);
    ASSERT_TRUE(r.ok);
    const eng::ValueMap plist =
        eng::FileUtils::parsePlistDictionary(sheetPlist("x.pvr.ccz", {"a_0001.png", "b.png"}, r), "test");
    // These asserts make sure the keys exist before the lookups below rely on them.
    ASSERT_TRUE(plist.count("frames"));
    ASSERT_TRUE(plist.count("metadata"));
    const eng::ValueMap& frames = plist.at("frames").asValueMap();
    ASSERT_EQ(frames.size(), 2u);
    const eng::ValueMap& a = frames.at("a_0001.png").asValueMap();
    EXPECT_EQ(a.at("frame").asString(),
              "{{" + std::to_string(r.rects[0].x) + "," + std::to_string(r.rects[0].y) + "},{30,40}}");
    EXPECT_EQ(a.at("offset").asString(), "{0,0}");
    EXPECT_FALSE(a.at("rotated").asBool());
    EXPECT_EQ(a.at("sourceSize").asString(), "{30,40}");
    EXPECT_EQ(a.at("sourceColorRect").asString(), "{{0,0},{30,40}}");
    const eng::ValueMap& meta = plist.at("metadata").asValueMap();
    EXPECT_EQ(meta.at("format").asInt(), 2);
    EXPECT_EQ(meta.at("textureFileName").asString(), "x.pvr.ccz");
}
