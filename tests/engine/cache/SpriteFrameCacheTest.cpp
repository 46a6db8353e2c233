/*
 * Writes small sprite sheets and pictures into a fresh folder, loads them by bare file name and
 * checks the resulting frames, textures and log lines. The sheet text is put together from
 * per-frame fragments, so a test can vary one key, the format number or the texture name. Frames
 * and textures live in process-wide singletons, which the fixture destroys after each test so that
 * counts start from zero. Further tests cover the strict geometry parser, animation timing and
 * shader programs; those that use singletons clean them up themselves, having no fixture.
 */
#include "engine/cache/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include "engine/cache/AnimationCache.h"
#include "engine/cache/ShaderCache.h"
#include "engine/cache/TextureCache.h"
#include "support/LogCapture.h"
#include "support/MediaFixtures.h"

using namespace eng;
using namespace media_test;

namespace {

class SpriteFrameCacheTest : public ::testing::Test {
protected:
    void SetUp() override { dir = freshDir("sheet"); }
    void TearDown() override {
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        FileUtils::destroyInstance();
    }
    // Name and body go in as raw XML without escaping, so callers must pass text that is already
    // valid inside a plist.
    std::string frameDict(const std::string& name, const std::string& body) {
        return "<key>" + name + "</key><dict>" + body + "</dict>";
    }
    // An empty texture name leaves the textureFileName key out altogether, which makes the loader
    // derive the picture from the plist's own name.
    std::string sheet(const std::string& frames, int format, const std::string& texture) {
        return plist(
            "<key>frames</key><dict>" + frames + "</dict><key>metadata</key><dict><key>format</key><integer>" +
            std::to_string(format) + "</integer>" +
            (texture.empty() ? "" : "<key>textureFileName</key><string>" + texture + "</string>") + "</dict>");
    }
    // File names are appended directly to this string, so it has to end with a separator.
    std::string dir;
};

// A trimmed, rotated frame whose numbers agree with each other. A 10 by 6 piece centred in a 16 by
// 12 picture would start at (3,3); it starts at (4,1), which gives the offset (1,-2). It fits the
// 32 by 32 test texture whichever way round it is laid.
const char* kFishFrame =
    "<key>frame</key><string>{{2,4},{10,6}}</string><key>offset</key><string>{1,-2}</string>"
    "<key>rotated</key><true/><key>sourceColorRect</key><string>{{4,1},{10,6}}</string>"
    "<key>sourceSize</key><string>{16,12}</string>";
// The plain counterpart: not rotated and not trimmed, so the offset is zero and the source size
// equals the frame size.
const char* kCoinFrame =
    "<key>frame</key><string>{{20,0},{8,8}}</string><key>offset</key><string>{0,0}</string>"
    "<key>rotated</key><false/><key>sourceColorRect</key><string>{{0,0},{8,8}}</string>"
    "<key>sourceSize</key><string>{8,8}</string>";

}  // namespace

TEST_F(SpriteFrameCacheTest, Format2FramesCarryRectRotationOffsetAndSourceSize) {
    writeSolidPng(dir + "fish.png", 32, 32);
    writeText(dir + "fish.plist",
              sheet(frameDict("fish_01.png", kFishFrame) + frameDict("coin.png", kCoinFrame), 2, "fish.png"));
    SpriteFrameCache* c = SpriteFrameCache::getInstance();
    ASSERT_TRUE(c->addSpriteFramesWithFile("fish.plist"));
    EXPECT_TRUE(c->isSpriteFramesWithFileLoaded("fish.plist"));
    SpriteFrame* f = c->getSpriteFrameByName("fish_01.png");
    ASSERT_TRUE(f);
    // The rectangle keeps the width and height written in the sheet; rotation is reported only by
    // the flag and does not swap them to 6 by 10.
    EXPECT_EQ(f->getRect(), Rect(2, 4, 10, 6));
    EXPECT_TRUE(f->isRotated());
    EXPECT_EQ(f->getOffset(), Vec2(1, -2));
    // The original size is that of the untrimmed picture, not the 10 by 6 left after trimming.
    EXPECT_EQ(f->getOriginalSize(), Size(16, 12));
    // The sheet's picture goes through the texture cache under its own file name, so both frames
    // share one texture and a direct request for fish.png finds it too.
    EXPECT_EQ(f->getTexture(), TextureCache::getInstance()->getTextureForKey("fish.png"));
    SpriteFrame* coin = c->getSpriteFrameByName("coin.png");
    ASSERT_TRUE(coin);
    EXPECT_FALSE(coin->isRotated());
    EXPECT_EQ(coin->getTexture(), f->getTexture());
}

TEST_F(SpriteFrameCacheTest, Format3KeysAndTextureFromPlistName) {
    writeSolidPng(dir + "ui.png", 32, 32);
    // Format 3 spells the same facts with other keys: textureRect, spriteOffset, spriteSourceSize
    // and textureRotated. No texture is named, so ui.plist must lead to ui.png.
    writeText(dir + "ui.plist", sheet(frameDict("btn.png",
                                                "<key>textureRect</key><string>{{0,0},{12,4}}</string>"
                                                "<key>spriteOffset</key><string>{-1,1}</string>"
                                                "<key>spriteSourceSize</key><string>{14,8}</string>"
                                                "<key>spriteSize</key><string>{12,4}</string>"
                                                "<key>textureRotated</key><false/>"
                                                "<key>aliases</key><array><string>button.png</string></array>"),
                                      3, ""));
    SpriteFrameCache* c = SpriteFrameCache::getInstance();
    ASSERT_TRUE(c->addSpriteFramesWithFile("ui.plist"));
    SpriteFrame* f = c->getSpriteFrameByName("btn.png");
    ASSERT_TRUE(f);
    EXPECT_EQ(f->getRect(), Rect(0, 0, 12, 4));
    EXPECT_EQ(f->getOffset(), Vec2(-1, 1));
    // The value comes from spriteSourceSize; taking spriteSize by mistake would give 12 by 4.
    EXPECT_EQ(f->getOriginalSize(), Size(14, 8));
    // An alias is a second name for the same frame object, not a copy of it.
    EXPECT_EQ(c->getSpriteFrameByName("button.png"), f);
}

TEST_F(SpriteFrameCacheTest, PvrCczTextureNamedInMetadata) {
    // The pixel buffer holds 32 times 32 pixels of four 8-bit channels, 4096 bytes in all.
    writeBytes(dir + "cute.pvr.ccz",
               ccz(pvr(32, 32, "rgba\x08\x08\x08\x08", std::vector<uint8_t>(32 * 32 * 4, 255), true)));
    writeText(dir + "cute.plist", sheet(frameDict("fish_01.png", kFishFrame), 2, "cute.pvr.ccz"));
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("cute.plist"));
    SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName("fish_01.png");
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->getTexture()->hasPremultipliedAlpha());
}

// Loading is all or nothing: a sheet with one bad frame adds no frame, is not marked as loaded and
// leaves no texture cached.
TEST_F(SpriteFrameCacheTest, MalformedSheetsLogAndAddNothing) {
    writeSolidPng(dir + "s.png", 32, 32);
    // This valid frame shares a sheet with the bad ones, so a loader that kept what it had read
    // before the error would show up in the frame count.
    const std::string good = frameDict("good.png", kCoinFrame);
    // Each case pairs a broken sheet with a fragment its log line must contain, so the message has
    // to name the culprit. The frame called big.png starts at 30 and is 8 wide, reaching 38 in a
    // 32 pixel texture.
    struct Case {
        const char* what;
        std::string text;
        const char* logFragment;
    } cases[] = {
        {"not xml", "this is not a plist", "s.plist"},
        {"no frames", plist("<key>metadata</key><dict><key>format</key><integer>2</integer></dict>"), "frames"},
        {"bad rect",
         sheet(good + frameDict("bad.png",
                                "<key>frame</key><string>{{1,2},{3}}</string>"
                                "<key>offset</key><string>{0,0}</string>"
                                "<key>sourceSize</key><string>{3,3}</string>"),
               2, "s.png"),
         "bad.png"},
        {"outside texture",
         sheet(good + frameDict("big.png",
                                "<key>frame</key><string>{{30,30},{8,8}}</string>"
                                "<key>offset</key><string>{0,0}</string>"
                                "<key>sourceSize</key><string>{8,8}</string>"),
               2, "s.png"),
         "big.png"},
        {"missing texture", sheet(good, 2, "nothere.png"), "nothere.png"},
        {"bad format", sheet(good, 7, "s.png"), "format 7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case overwrites the same file. That works only because a failed load is not
        // remembered; otherwise later cases would not be read afresh.
        writeText(dir + "s.plist", c.text);
        // A new capture for each case keeps an earlier message from satisfying this one.
        LogCapture logs;
        EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("s.plist"));
        EXPECT_TRUE(logs.contains(c.logFragment)) << (logs.lines.empty() ? "" : logs.lines.back());
        EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameCount(), 0u);
        EXPECT_FALSE(SpriteFrameCache::getInstance()->isSpriteFramesWithFileLoaded("s.plist"));
        // Some cases name a real picture, s.png, and fail for another reason, so this also proves
        // that a rejected sheet leaves no texture in the cache.
        EXPECT_EQ(TextureCache::getInstance()->getTextureCount(), 0u);
    }
    LogCapture logs;
    EXPECT_FALSE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("absent.plist"));
    EXPECT_TRUE(logs.contains("absent.plist"));
}

TEST_F(SpriteFrameCacheTest, MissingFrameLogsAndReturnsNull) {
    LogCapture logs;
    EXPECT_EQ(SpriteFrameCache::getInstance()->getSpriteFrameByName("nope.png"), nullptr);
    EXPECT_TRUE(logs.contains("nope.png"));
}

TEST_F(SpriteFrameCacheTest, RemoveSheetKeepsFramesReplacedSince) {
    writeSolidPng(dir + "a.png", 32, 32);
    writeText(dir + "a.plist",
              sheet(frameDict("fish_01.png", kFishFrame) + frameDict("coin.png", kCoinFrame), 2, "a.png"));
    SpriteFrameCache* c = SpriteFrameCache::getInstance();
    ASSERT_TRUE(c->addSpriteFramesWithFile("a.plist"));
    // The test holds its own reference, so the pointer comparison after the removal is made
    // against a live object.
    RefPtr<SpriteFrame> mine =
        SpriteFrame::createWithTexture(c->getSpriteFrameByName("coin.png")->getTexture(), Rect(0, 0, 1, 1));
    // Replaces the sheet's entry under the same name. Removing the sheet must then compare frames
    // and not just names, or it would take this one away too.
    c->addSpriteFrame(mine.get(), "coin.png");
    c->removeSpriteFramesFromFile("a.plist");
    EXPECT_FALSE(c->isSpriteFramesWithFileLoaded("a.plist"));
    EXPECT_EQ(c->findSpriteFrame("fish_01.png"), nullptr);
    EXPECT_EQ(c->findSpriteFrame("coin.png"), mine.get());
    // and it loads again
    EXPECT_TRUE(c->addSpriteFramesWithFile("a.plist"));
    // The sheet's own frame is back, which needs the removal to have cleared the loaded mark as
    // well; a sheet still counted as loaded could be skipped.
    EXPECT_NE(c->findSpriteFrame("fish_01.png"), nullptr);
}

TEST(GeometryText, ParsesBracedNumbersStrictly) {
    Rect r;
    Vec2 v;
    Size s;
    // Fractions and a space after a comma are accepted.
    EXPECT_TRUE(parseRect("{{1.5,2},{3, 4}}", r));
    EXPECT_EQ(r, Rect(1.5f, 2, 3, 4));
    EXPECT_TRUE(parseVec2("{-3,7}", v));
    EXPECT_EQ(v, Vec2(-3, 7));
    EXPECT_TRUE(parseSize("{10,20}", s));
    // The number of values must match exactly: three are too few for a rectangle and five are too
    // many.
    EXPECT_FALSE(parseRect("{{1,2},{3}}", r));
    EXPECT_FALSE(parseRect("{{1,2},{3,4,5}}", r));
    EXPECT_FALSE(parseVec2("{a,b}", v));
    EXPECT_FALSE(parseSize("", s));
}

TEST(AnimationCache, StoresAnimationsWithTiming) {
    // 4 by 4 pixels at four bytes each make the 64 bytes passed in.
    RefPtr<Texture2D> t = Texture2D::createWithPixels(4, 4, std::vector<uint8_t>(64, 255), true);
    // The null third entry must be skipped, leaving two frames. At 0.1 seconds each the duration
    // is 0.2; the three loops do not multiply it.
    std::vector<RefPtr<SpriteFrame>> frames = {SpriteFrame::createWithTexture(t.get(), Rect(0, 0, 2, 2)),
                                               SpriteFrame::createWithTexture(t.get(), Rect(2, 0, 2, 2)), nullptr};
    RefPtr<Animation> a = Animation::createWithSpriteFrames(frames, 0.1f, 3);
    EXPECT_EQ(a->getFrames().size(), 2u);
    EXPECT_FLOAT_EQ(a->getDuration(), 0.2f);
    EXPECT_EQ(a->getLoops(), 3u);
    AnimationCache::getInstance()->addAnimation(a.get(), "swim");
    EXPECT_EQ(AnimationCache::getInstance()->getAnimation("swim"), a.get());
    AnimationCache::getInstance()->removeAnimation("swim");
    EXPECT_EQ(AnimationCache::getInstance()->getAnimation("swim"), nullptr);
    AnimationCache::destroyInstance();
}

TEST(ShaderCache, DefaultsAndProgramsFromFiles) {
    std::string dir = freshDir("shader");
    ShaderCache* sc = ShaderCache::getInstance();
    ShaderProgram* def = sc->getProgram(ShaderCache::kPositionTextureColor);
    ASSERT_TRUE(def);
    EXPECT_NE(def->getFragmentSource().find("u_texture"), std::string::npos);
    EXPECT_TRUE(sc->getProgram(ShaderCache::kPositionColor));
    // An unknown name gives null and does not fall back to a default program.
    EXPECT_EQ(sc->getProgram("fish"), nullptr);
    writeText(dir + "fish.vsh", "void main(){}");
    writeText(dir + "fish.fsh", "void main(){}");
    ShaderProgram* p = sc->addProgramFromFiles("fish", "fish.vsh", "fish.fsh");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->getVertexFile(), "fish.vsh");
    // The shader text written above declares no attributes, so this location cannot have been read
    // from the source.
    EXPECT_EQ(p->getAttributes().at("a_texCoord"), 2);
    EXPECT_EQ(sc->getProgram("fish"), p);
    LogCapture logs;
    // The vertex file exists and only the fragment file is missing; one absent half is enough to
    // refuse the program.
    EXPECT_EQ(sc->addProgramFromFiles("gold", "fish.vsh", "nothere.fsh"), nullptr);
    EXPECT_TRUE(logs.contains("nothere.fsh"));
    ShaderCache::destroyInstance();
    FileUtils::destroyInstance();
}
