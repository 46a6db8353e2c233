/*
 * Checks the three text labels and the bitmap font they may use by comparing content sizes, quads
 * and recorded draw commands with numbers worked out from small fonts and pictures written for
 * each test. LabelBMFont lays out glyphs from a .fnt file, LabelAtlas cuts equal cells out of one
 * picture, and LabelTTF renders the text into a texture of its own. Fonts, textures, file lookup
 * and the Director are process-wide, so the fixture drops them after each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/cache/BitmapFont.h"
#include "engine/cache/TextureCache.h"
#include "engine/platform/Director.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Scene.h"
#include "support/LogCapture.h"
#include "support/MediaFixtures.h"

using namespace eng;
using namespace media_test;

namespace {

class LabelTest : public ::testing::Test {
protected:
    void SetUp() override { dir = freshDir("label"); }
    // Fonts and files are cached by name, and each test writes its own num.fnt or pictures.
    // Without the purge a later test could get the earlier one's font.
    void TearDown() override {
        BitmapFont::purgeCache();
        TextureCache::destroyInstance();
        Director::destroyInstance();
        FileUtils::destroyInstance();
    }
    // Writes a font of '0', '1', ',' and space on one 64 x 64 page. The layout tests rely on these
    // numbers: advances 12, 8, 5 and 7, line height 30, and a kerning of -2 for '1' followed by
    // '0'.
    void writeFont() {
        writeSolidPng(dir + "num.png", 64, 64);
        writeText(
            dir + "num.fnt",
            "info face=\"Number\" size=24 bold=0 italic=0 charset=\"\" unicode=1 padding=0,0,0,0 spacing=1,1\n"
            "common lineHeight=30 base=24 scaleW=64 scaleH=64 pages=1 packed=0\n"
            "page id=0 file=\"num.png\"\n"
            "chars count=4\n"
            "char id=48   x=0  y=0  width=10 height=20 xoffset=1 yoffset=4 xadvance=12 page=0 chnl=15\n"
            "char id=49   x=10 y=0  width=6  height=20 xoffset=2 yoffset=4 xadvance=8  page=0 chnl=15\n"
            "char id=44   x=20 y=0  width=4  height=6  xoffset=0 yoffset=20 xadvance=5 page=0 chnl=15\n"
            "char id=32   x=0  y=0  width=0  height=0  xoffset=0 yoffset=0 xadvance=7  page=0 chnl=15\n"
            "kernings count=1\n"
            "kerning first=49 second=48 amount=-2\n");
    }
    std::string dir;
};

}  // namespace

TEST_F(LabelTest, BitmapFontParsesGlyphsAndKerning) {
    writeFont();
    // The cache owns the font; a second load returns the same pointer, as checked at the end. The
    // pointer ends with purgeCache.
    BitmapFont* f = BitmapFont::load("num.fnt");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->getLineHeight(), 30);
    EXPECT_EQ(f->getBase(), 24);
    EXPECT_EQ(f->getFontSize(), 24);
    EXPECT_EQ(f->getGlyphCount(), 4u);
    const BitmapGlyph* one = f->getGlyph('1');
    ASSERT_TRUE(one);
    EXPECT_EQ(one->rect, Rect(10, 0, 6, 20));
    EXPECT_EQ(one->xAdvance, 8);
    EXPECT_EQ(f->getKerning('1', '0'), -2);
    // Kerning depends on the order of the pair: only '1' before '0' has an entry.
    EXPECT_EQ(f->getKerning('0', '1'), 0);
    EXPECT_TRUE(f->getTexture());
    EXPECT_EQ(BitmapFont::load("num.fnt"), f);
}

TEST_F(LabelTest, BitmapFontRejectsBrokenFiles) {
    // From the third entry on, a single thing is wrong in each: x is not a number, the line height
    // is 0, the picture does not exist, and the glyph names page 3 although only page 0 is
    // declared.
    const char* broken[] = {
        "",                                                                        // empty
        "common lineHeight=30\nchar id=48 x=0 y=0 width=1 height=1 xadvance=1\n",  // no page
        "common lineHeight=30\npage id=0 file=\"num.png\"\nchar id=48 x=zero y=0 width=1 height=1 xadvance=1\n",
        "common lineHeight=0\npage id=0 file=\"num.png\"\nchar id=48 x=0 y=0 width=1 height=1 xadvance=1\n",
        "common lineHeight=30\npage id=0 file=\"nothere.png\"\nchar id=48 x=0 y=0 width=1 height=1 xadvance=1\n",
        "common lineHeight=30\npage id=0 file=\"num.png\"\nchar id=48 x=0 y=0 width=1 height=1 xadvance=1 "
        "page=3\n",
    };
    // The picture exists and is large enough for a 1 x 1 glyph, so the entries that name it fail
    // for their own reason and not for want of a file.
    writeSolidPng(dir + "num.png", 8, 8);
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        // Captured anew for each text, so the message naming the font must come from this very
        // parse.
        LogCapture logs;
        EXPECT_EQ(BitmapFont::parse(text, dir, "x.fnt"), nullptr);
        EXPECT_TRUE(logs.contains("x.fnt"));
    }
}

TEST_F(LabelTest, BMFontSizeComesFromAdvancesKerningAndLineHeight) {
    writeFont();
    RefPtr<LabelBMFont> l = LabelBMFont::create("10", "num.fnt");
    ASSERT_TRUE(l);
    EXPECT_EQ(l->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // '1' advances 8, kerning 1->0 is -2, '0' advances 12
    EXPECT_EQ(l->getContentSize(), Size(18, 30));
    ASSERT_EQ(l->getQuadCount(), 2u);
    // A glyph has four vertices: bottom left, bottom right, top left, top right, with y growing
    // upwards. Glyph n starts at index 4 * n.
    const auto& v = l->getQuadVertices();
    // '1': x = 0 + xoffset 2; top = 30 - yoffset 4 = 26; 20 tall
    EXPECT_FLOAT_EQ(v[0].x, 2);
    // The bottom edge is the top at 26 less the glyph height of 20.
    EXPECT_FLOAT_EQ(v[0].y, 6);
    EXPECT_FLOAT_EQ(v[3].y, 26);
    // '0' starts at 8 - 2 + xoffset 1
    EXPECT_FLOAT_EQ(v[4].x, 7);
    l->setString("1,0 0");
    // The comma separates '1' from '0', so no kerning applies: 8 + 5 + 12 + 7 + 12 = 44.
    EXPECT_EQ(l->getContentSize(), Size(8 + 5 + 12 + 7 + 12, 30));
    EXPECT_EQ(l->getQuadCount(), 4u);  // the space draws nothing
}

TEST_F(LabelTest, BMFontLinesAndAlignment) {
    writeFont();
    RefPtr<LabelBMFont> l = LabelBMFont::create("00\n1", "num.fnt", TextHAlignment::RIGHT);
    // The wider line sets the width, 12 + 12 = 24, and two lines of 30 give 60.
    EXPECT_EQ(l->getContentSize(), Size(24, 60));
    const auto& v = l->getQuadVertices();
    // The line break gets no quad, so '1' is the third glyph and starts at vertex 8.
    ASSERT_EQ(l->getQuadCount(), 3u);
    // second line: right-aligned, shifted by 24 - 8
    EXPECT_FLOAT_EQ(v[8].x, 16 + 2);
    // The last line fills y 0 to 30, so its glyph top lies at 26.
    EXPECT_FLOAT_EQ(v[11].y, 30 - 4);
    l->setAlignment(TextHAlignment::CENTER);
    // Centred, the shift is half the free room, (24 - 8) / 2 = 8, plus the xoffset of 2. The
    // vertices are read again because the layout changed.
    EXPECT_FLOAT_EQ(l->getQuadVertices()[8].x, 8 + 2);
}

TEST_F(LabelTest, BMFontMissingFontOrGlyph) {
    LogCapture logs;
    RefPtr<LabelBMFont> none = LabelBMFont::create("12", "nothere.fnt");
    // A missing font is no reason to return null: the label exists, is empty and leaves a log
    // message.
    ASSERT_TRUE(none);
    EXPECT_EQ(none->getContentSize(), Size::ZERO);
    EXPECT_TRUE(logs.contains("nothere.fnt"));
    writeFont();
    RefPtr<LabelBMFont> l = LabelBMFont::create("1x", "num.fnt");
    // Unlike in LabelAtlas, a character without a glyph takes up no room: only the 8 of '1'
    // remains.
    EXPECT_EQ(l->getContentSize(), Size(8, 30));
    EXPECT_TRUE(logs.contains("glyph"));
}

TEST_F(LabelTest, AtlasCellsFromTheCharacterMap) {
    // 23 x 28 cells, 4 columns, 3 rows: '0'..'9', ':' and ';'
    writeSolidPng(dir + "score.png", 92, 84);
    // The last argument is the character in the first cell; later cells follow by character code.
    // It may be given as a string, as here, or as a char, as at the end of the test.
    RefPtr<LabelAtlas> l = LabelAtlas::create("0", "score.png", 23, 28, "0");
    ASSERT_TRUE(l && l->getTexture());
    EXPECT_EQ(l->getContentSize(), Size(23, 28));
    EXPECT_EQ(l->getAnchorPoint(), Vec2(0.5f, 0.5f));
    l->setString(":125");
    EXPECT_EQ(l->getContentSize(), Size(92, 28));
    ASSERT_EQ(l->getQuadCount(), 4u);
    const auto& v = l->getQuadVertices();
    // ':' is cell 10: column 2, row 2 -> top-left at (46, 56)
    EXPECT_FLOAT_EQ(v[2].u, 46.0f / 92);
    // The code of ':' is 10 above '0', and 10 = 2 * 4 + 2 gives row 2, column 2. Texture v counts
    // from the top of the picture.
    EXPECT_FLOAT_EQ(v[2].v, 56.0f / 84);
    // '5' is cell 5: column 1, row 1; drawn as the fourth character
    EXPECT_FLOAT_EQ(v[12].x, 69);
    EXPECT_FLOAT_EQ(v[14].u, 23.0f / 92);
    EXPECT_FLOAT_EQ(v[14].v, 28.0f / 84);
    // Characters outside the map keep their room and draw nothing.
    l->setString("1A1");
    // 'A' is 17 above '0' and the map has 12 cells. It still counts in the width, 3 * 23 = 69, but
    // leaves two quads.
    EXPECT_EQ(l->getContentSize(), Size(69, 28));
    EXPECT_EQ(l->getQuadCount(), 2u);
    RefPtr<LabelAtlas> byChar = LabelAtlas::create("9", "score.png", 23, 28, '0');
    EXPECT_EQ(byChar->getQuadCount(), 1u);
}

TEST_F(LabelTest, AtlasWithMissingPictureIsEmptyButSized) {
    LogCapture logs;
    RefPtr<LabelAtlas> l = LabelAtlas::create("12", "nothere.png", 23, 28, '0');
    ASSERT_TRUE(l);
    EXPECT_TRUE(logs.contains("nothere.png"));
    // The size comes from the given cells, 2 * 23, and not from the picture.
    EXPECT_EQ(l->getContentSize(), Size(46, 28));
    EXPECT_EQ(l->getQuadCount(), 0u);
}

TEST_F(LabelTest, TtfRendersTextIntoATexture) {
    LogCapture logs;
    // The named font is missing here: the system font stands in.
    RefPtr<LabelTTF> l = LabelTTF::create("05:00", "fonts/Marker Felt.ttf", 24);
    ASSERT_TRUE(l);
    EXPECT_TRUE(logs.contains("Marker Felt.ttf"));
    ASSERT_TRUE(l->getTexture());
    Size one = l->getContentSize();
    // Only loose bounds, because the exact size depends on which system font is found.
    EXPECT_GT(one.width, 24);
    EXPECT_GE(one.height, 24);
    EXPECT_LT(one.height, 48);
    EXPECT_EQ(l->getTexture()->getPixelsWide(), static_cast<int>(one.width));
    EXPECT_TRUE(l->getTexture()->hasPremultipliedAlpha());
    // Some pixels are inked, some are not.
    const auto& px = l->getTexture()->getPixels();
    size_t inked = 0;
    // Looks at the alpha byte of each RGBA pixel, at 3, 7, 11 and so on, and adds 1 where it is
    // above 128.
    for (size_t i = 3; i < px.size(); i += 4) inked += px[i] > 128;
    EXPECT_GT(inked, 20u);
    EXPECT_LT(inked, px.size() / 4);
    l->setString("05:00 05:00");
    // Twice the text plus a space should be at least about twice as wide; 1.8 leaves room for
    // padding counted once.
    EXPECT_GT(l->getContentSize().width, one.width * 1.8f);
    l->setString("a\nb");
    EXPECT_GT(l->getContentSize().height, one.height * 1.8f);
    l->setString("");
    EXPECT_EQ(l->getContentSize().width, 0);
    EXPECT_EQ(l->getQuadCount(), 0u);
}

TEST_F(LabelTest, TtfWrapsToABoxAndCutsWhatFallsBelowIt) {
    // A short text on a single line, used to measure the line height for the same font and size.
    RefPtr<LabelTTF> one = LabelTTF::create("Take today's gift", "fonts/Marker Felt.ttf", 20);
    ASSERT_TRUE(one && one->getTexture());
    const float line = one->getContentSize().height;
    const std::string text = "Take today's gift before you go, captain, the sea will wait for you";
    RefPtr<LabelTTF> l = LabelTTF::create(text, "fonts/Marker Felt.ttf", 20, TextHAlignment::CENTER);
    const float unwrapped = l->getContentSize().width;
    // A height of 0 limits only the width: the text wraps at 200 and grows downwards as needed.
    l->setDimensions(Size(200, 0));
    EXPECT_EQ(l->getContentSize().width, 200);
    // The label is as wide as the box, while the texture may be as narrow as the longest wrapped
    // line.
    EXPECT_LE(l->getTexture()->getPixelsWide(), 200);
    EXPECT_GT(unwrapped, 400);
    EXPECT_GT(l->getContentSize().height, line * 2.5f) << "several lines";
    ASSERT_EQ(l->getQuadCount(), 1u);
    // Centred: the text's quad lies in the middle of the box.
    const auto& v = l->getQuadVertices();
    // The gap on the left equals the gap on the right, within one unit for rounding.
    EXPECT_NEAR(v[0].x, 200 - v[1].x, 1.0f);
    // A box lower than the text: the label keeps the box's height and draws only the top of the text.
    l->setDimensions(Size(200, line));
    EXPECT_EQ(l->getContentSize().height, line);
    const auto& cut = l->getQuadVertices();
    EXPECT_FLOAT_EQ(cut[2].y - cut[0].y, line);
    EXPECT_FLOAT_EQ(cut[2].y, line) << "the first line at the top";
    // An empty text in a box keeps the box.
    l->setString("");
    EXPECT_EQ(l->getContentSize(), Size(200, line));
    // Back to sizing by the text.
    l->setDimensions(Size::ZERO);
    l->setString(text);
    // The same width as before the box was set, so no wrapping is left over.
    EXPECT_FLOAT_EQ(l->getContentSize().width, unwrapped);
}

TEST_F(LabelTest, BMFontDrawsGlyphsOfEveryPageFromTheirOwnPicture) {
    writeSolidPng(dir + "p0.png", 64, 64);
    writeSolidPng(dir + "p1.png", 32, 32);
    writeText(dir + "two.fnt",
              "common lineHeight=30 base=24 scaleW=64 scaleH=64 pages=2 packed=0\n"
              "page id=0 file=\"p0.png\"\n"
              "page id=1 file=\"p1.png\"\n"
              "chars count=2\n"
              "char id=48 x=0 y=0 width=10 height=20 xoffset=0 yoffset=4 xadvance=12 page=0 chnl=15\n"
              "char id=49 x=16 y=8 width=16 height=16 xoffset=0 yoffset=4 xadvance=18 page=1 chnl=15\n");
    FileUtils::getInstance()->setSearchPaths({dir});
    RefPtr<LabelBMFont> l = LabelBMFont::create("0110", "two.fnt");
    ASSERT_TRUE(l && l->getFont());
    EXPECT_EQ(l->getContentSize().width, 12 + 18 + 18 + 12);
    // '0' lies on page 0 and '1' on page 1, two of each in the text. Asking for a page the font
    // does not have gives 0.
    EXPECT_EQ(l->getPageQuadCount(0), 2u);
    EXPECT_EQ(l->getPageQuadCount(1), 2u);
    EXPECT_EQ(l->getPageQuadCount(2), 0u);

    auto renderer = std::make_unique<HeadlessRenderer>();
    // The Director takes over the renderer, so a plain pointer is kept for reading the frame. It
    // is good until TearDown destroys the Director.
    HeadlessRenderer* frames = renderer.get();
    Director::getInstance()->setRenderer(std::move(renderer));
    RefPtr<Scene> scene = Scene::create();
    scene->addChild(l.get());
    // Half opacity, so that a second page drawn without the label's tint would differ in alpha
    // below.
    l->setOpacity(128);
    Director::getInstance()->runWithScene(scene.get());
    Director::getInstance()->mainLoop(1.0f / 60);
    std::vector<const HeadlessRenderer::Recorded*> commands;
    // The collected pointers refer to records of the last frame, so no further frame may run while
    // they are in use.
    for (const auto& r : frames->getLastFrame())
        if (!r.isStencil && r.command.texture) commands.push_back(&r);
    // One command per page and not per glyph, although the pages alternate in "0110".
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0]->command.texture, l->getFont()->getTexture(0));
    EXPECT_EQ(commands[1]->command.texture, l->getFont()->getTexture(1));
    ASSERT_EQ(commands[1]->vertices.size(), 8u);
    // The second page's glyph takes its uv from its own 32 x 32 picture: x 16..32 is u 0.5..1.
    EXPECT_FLOAT_EQ(commands[1]->vertices[0].u, 0.5f);
    EXPECT_FLOAT_EQ(commands[1]->vertices[1].u, 1.0f);
    EXPECT_EQ(commands[1]->vertices[0].color.a, commands[0]->vertices[0].color.a) << "tinted like the first page";
}
