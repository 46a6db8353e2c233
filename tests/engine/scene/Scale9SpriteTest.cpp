/*
 * Checks how a nine-part sprite cuts a picture into fixed caps and a stretching middle. Each test
 * makes a sprite from a frame and a centre rect, sets a size, and reads the quads back. The
 * positions are compared as sets of edges and the texture coordinates one vertex at a time. Plain,
 * rotated, missing and file-based pictures are covered, as are sizes too small for the caps.
 */
#include "engine/scene/Scale9Sprite.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/cache/TextureCache.h"
#include "engine/platform/Director.h"
#include "support/LogCapture.h"
#include "support/MediaFixtures.h"

using namespace eng;
using namespace media_test;

namespace {

class Scale9SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The texture is 100 x 100, so a coordinate of 0.28 is simply pixel 28.
        dir = freshDir("nine");
        texture = Texture2D::createWithPixels(100, 100, std::vector<uint8_t>(100 * 100 * 4, 255), true);
    }
    void TearDown() override {
        TextureCache::destroyInstance();
        Director::destroyInstance();
        FileUtils::destroyInstance();
    }
    // Distinct x and y edges of all quads.
    static std::set<float> xs(const Scale9Sprite& s) {
        // Neighbouring quads share their edges and a set keeps each value once, so three columns
        // come out as four numbers. The comparison is exact, without a tolerance.
        std::set<float> out;
        for (const Vertex& v : s.getQuadVertices()) out.insert(v.x);
        return out;
    }
    static std::set<float> ys(const Scale9Sprite& s) {
        std::set<float> out;
        for (const Vertex& v : s.getQuadVertices()) out.insert(v.y);
        return out;
    }
    std::string dir;
    RefPtr<Texture2D> texture;
};

}  // namespace

// The insets rect is given from the picture's top-left, while vertex y runs upwards. At 200 x 100
// the right cap starts at 200 - 8 = 192, the bottom cap ends at 12 and the top cap starts at 100 -
// 8 = 92.
TEST_F(Scale9SpriteTest, StretchesOnlyTheMiddle) {
    // A 30x30 picture at (10,20) with caps left 10, top 8, centre 12x10 (so right 8, bottom 12).
    RefPtr<SpriteFrame> f = SpriteFrame::createWithTexture(texture.get(), Rect(10, 20, 30, 30));
    RefPtr<Scale9Sprite> s = Scale9Sprite::createWithSpriteFrame(f.get(), Rect(10, 8, 12, 10));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getContentSize(), Size(30, 30));
    EXPECT_EQ(s->getOriginalSize(), Size(30, 30));
    s->setPreferredSize(Size(200, 100));
    EXPECT_EQ(s->getContentSize(), Size(200, 100));
    EXPECT_EQ(s->getQuadCount(), 9u);
    EXPECT_EQ(xs(*s), (std::set<float>{0, 10, 192, 200}));
    EXPECT_EQ(ys(*s), (std::set<float>{0, 12, 92, 100}));
    // Quads run top row first, left to right: the top-left corner shows the picture's top-left 10x8.
    const auto& v = s->getQuadVertices();
    // Within a quad, vertex 2 is the top-left corner and vertex 1 the bottom-right one.
    EXPECT_FLOAT_EQ(v[2].x, 0);
    EXPECT_FLOAT_EQ(v[2].y, 100);
    EXPECT_FLOAT_EQ(v[2].u, 0.10f);
    EXPECT_FLOAT_EQ(v[2].v, 0.20f);
    EXPECT_FLOAT_EQ(v[1].u, 0.20f);
    EXPECT_FLOAT_EQ(v[1].v, 0.28f);
    // The centre quad (the fifth) maps the centre rect.
    EXPECT_FLOAT_EQ(v[16 + 2].u, 0.20f);
    // Each quad has four vertices, so the fifth starts at index 16. The centre begins at texture
    // row 20 + 8 = 28.
    EXPECT_FLOAT_EQ(v[16 + 2].v, 0.28f);
    EXPECT_FLOAT_EQ(v[16 + 1].u, 0.32f);
    EXPECT_FLOAT_EQ(v[16 + 1].v, 0.38f);
    s->setContentSize(Size(60, 40));
    EXPECT_EQ(xs(*s), (std::set<float>{0, 10, 52, 60}));
}

TEST_F(Scale9SpriteTest, CapsShrinkWhenTheSizeIsSmallerThanThem) {
    RefPtr<SpriteFrame> f = SpriteFrame::createWithTexture(texture.get(), Rect(0, 0, 30, 30));
    RefPtr<Scale9Sprite> s = Scale9Sprite::createWithSpriteFrame(f.get(), Rect(10, 10, 10, 10));
    // Both side caps want 10 but the width is 10 in total, so each is scaled by 10 / 20 to 5. The
    // height of 60 has room for its caps, which keep their 10.
    s->setPreferredSize(Size(10, 60));
    EXPECT_EQ(s->getQuadCount(), 6u);  // no middle column
    EXPECT_EQ(xs(*s), (std::set<float>{0, 5, 10}));
    EXPECT_EQ(ys(*s), (std::set<float>{0, 10, 50, 60}));
}

// A 30 x 60 picture without insets gets caps of 10 and 20, so the far edges are at 554 - 10 = 544
// and 429 - 20 = 409.
TEST_F(Scale9SpriteTest, ZeroInsetsUseTheMiddleThird) {
    writeSolidPng(dir + "Common_Bg.png", 30, 60);
    RefPtr<Scale9Sprite> s = Scale9Sprite::create("Common_Bg.png");
    ASSERT_TRUE(s && s->getTexture());
    s->setPreferredSize(Size(554, 429));
    EXPECT_EQ(xs(*s), (std::set<float>{0, 10, 544, 554}));
    EXPECT_EQ(ys(*s), (std::set<float>{0, 20, 409, 429}));
}

TEST_F(Scale9SpriteTest, RotatedFrameSlicesTheTurnedRegion) {
    // A 30 wide, 20 tall picture stored turned clockwise at (0,0): 20 wide, 30 tall.
    RefPtr<SpriteFrame> f =
        SpriteFrame::createWithTexture(texture.get(), Rect(0, 0, 30, 20), true, Vec2::ZERO, Size(30, 20));
    // The insets are given in upright picture coordinates. A picture point (x, y) is read from (20
    // - y, x) in the stored region.
    RefPtr<Scale9Sprite> s = Scale9Sprite::createWithSpriteFrame(f.get(), Rect(10, 5, 10, 10));
    s->setPreferredSize(Size(30, 20));
    ASSERT_EQ(s->getQuadCount(), 9u);
    const auto& v = s->getQuadVertices();
    // Picture top-left (0,0) lies at the region's top-right (20, 0).
    EXPECT_FLOAT_EQ(v[2].u, 0.20f);
    EXPECT_FLOAT_EQ(v[2].v, 0.0f);
    // Picture point (10, 5) (the top-left corner cap's bottom-right) lies at region (15, 10).
    EXPECT_FLOAT_EQ(v[1].u, 0.15f);
    EXPECT_FLOAT_EQ(v[1].v, 0.10f);
}

TEST_F(Scale9SpriteTest, MissingFrameIsEmpty) {
    LogCapture logs;
    RefPtr<Scale9Sprite> s = Scale9Sprite::createWithSpriteFrameName("nothere.png", Rect(1, 1, 1, 1));
    ASSERT_TRUE(s);
    EXPECT_TRUE(logs.contains("nothere.png"));
    // Setting a size afterwards must cope with having no picture and must not create quads.
    s->setPreferredSize(Size(100, 100));
    EXPECT_EQ(s->getQuadCount(), 0u);
}
