/*
 * Checks what sprites show and what they hand to the renderer, from whole pictures, texture
 * regions and named frames. Most tests set up a sprite and read either its quad or the commands
 * that drawAlone gets from a headless renderer, so no window is needed. In the quad, corner 0 is
 * bottom-left, 1 bottom-right, 2 top-left and 3 top-right; positions count upwards while texture
 * rows count downwards. Caches, Director and file lookup are shared state, torn down after each
 * test.
 */
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/platform/Director.h"
#include "engine/render/HeadlessRenderer.h"
#include "support/LogCapture.h"
#include "support/MediaFixtures.h"

using namespace eng;
using namespace media_test;

namespace {

class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Tests write to dir plus a file name but load by the bare name, so this folder must be
        // one that lookups reach, and dir must end in a separator.
        dir = freshDir("sprite");
        // Four bytes a pixel, all 255. The true marks the pixels as premultiplied, which decides
        // the default blend function and how the quad's colours are worked out.
        texture = Texture2D::createWithPixels(64, 32, std::vector<uint8_t>(64 * 32 * 4, 255), true, "t");
    }
    void TearDown() override {
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        Director::destroyInstance();
        FileUtils::destroyInstance();
    }
    // Draws `node` alone and returns the frame's commands.
    std::vector<HeadlessRenderer::Recorded> drawAlone(Node* node) {
        // The identity transform makes a node's position its place in the frame. The frame is
        // returned by value, so a later draw doesn't change the list a test already holds.
        renderer.beginFrame(Color4F());
        node->visit(renderer, AffineTransform::IDENTITY, 0);
        renderer.endFrame();
        return renderer.getLastFrame();
    }
    std::string dir;
    RefPtr<Texture2D> texture;
    HeadlessRenderer renderer;
};

}  // namespace

TEST_F(SpriteTest, FromImageFileShowsTheWholePictureCentred) {
    writeSolidPng(dir + "bg.png", 8, 4);
    RefPtr<Sprite> s = Sprite::create("bg.png");
    ASSERT_TRUE(s && s->getTexture());
    EXPECT_EQ(s->getContentSize(), Size(8, 4));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 8, 4));
    EXPECT_EQ(s->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);  // PNGs are premultiplied on load
    s->setPosition(100, 50);
    auto frame = drawAlone(s.get());
    ASSERT_EQ(frame.size(), 1u);
    const auto& v = frame[0].vertices;
    ASSERT_EQ(v.size(), 4u);
    // The 8 by 4 picture is centred on (100,50), so it spans 96 to 104 across and 48 to 52 up.
    EXPECT_FLOAT_EQ(v[0].x, 96);
    EXPECT_FLOAT_EQ(v[0].y, 48);
    EXPECT_FLOAT_EQ(v[3].x, 104);
    EXPECT_FLOAT_EQ(v[3].y, 52);
    EXPECT_FLOAT_EQ(v[0].u, 0);
    EXPECT_FLOAT_EQ(v[0].v, 1);  // bottom-left shows the last row
    EXPECT_FLOAT_EQ(v[3].u, 1);
    EXPECT_FLOAT_EQ(v[3].v, 0);
    EXPECT_EQ(frame[0].command.texture, s->getTexture());
}

// A failed load still returns a sprite rather than null. It has no size and issues no draw
// command, so callers can add it to a scene as usual.
TEST_F(SpriteTest, MissingPictureOrFrameGivesAnEmptySpriteAndALogLine) {
    LogCapture logs;
    RefPtr<Sprite> a = Sprite::create("nothere.png");
    RefPtr<Sprite> b = Sprite::createWithSpriteFrameName("nothere_frame.png");
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(logs.contains("nothere.png"));
    EXPECT_TRUE(logs.contains("nothere_frame.png"));
    EXPECT_EQ(a->getContentSize(), Size::ZERO);
    EXPECT_TRUE(drawAlone(a.get()).empty());
    EXPECT_TRUE(drawAlone(b.get()).empty());
}

TEST_F(SpriteTest, TrimmedFrameKeepsOriginalSizeAndOffset) {
    // A 10x6 picture trimmed out of a 16x12 original, its centre 1 right and 2 down of the original's.
    RefPtr<SpriteFrame> f =
        SpriteFrame::createWithTexture(texture.get(), Rect(2, 4, 10, 6), false, Vec2(1, -2), Size(16, 12));
    RefPtr<Sprite> s = Sprite::createWithSpriteFrame(f.get());
    EXPECT_EQ(s->getContentSize(), Size(16, 12));
    // The offset is half the trimmed margin plus the frame's own shift: (16 - 10) / 2 + 1 = 4
    // across and (12 - 6) / 2 - 2 = 1 up. The quad then spans (4,1) to (14,7).
    EXPECT_EQ(s->getOffsetPosition(), Vec2(4, 1));
    const Vertex* q = s->getQuad();
    EXPECT_FLOAT_EQ(q[0].x, 4);
    EXPECT_FLOAT_EQ(q[0].y, 1);
    EXPECT_FLOAT_EQ(q[3].x, 14);
    EXPECT_FLOAT_EQ(q[3].y, 7);
    EXPECT_FLOAT_EQ(q[2].u, 2.0f / 64);
    EXPECT_FLOAT_EQ(q[2].v, 4.0f / 32);
    EXPECT_FLOAT_EQ(q[1].u, 12.0f / 64);
    EXPECT_FLOAT_EQ(q[1].v, 10.0f / 32);
    EXPECT_EQ(s->getSpriteFrame(), f.get());
    EXPECT_TRUE(s->isFrameDisplayed(f.get()));

    // Flipping mirrors the offset and swaps the texture corners.
    s->setFlippedX(true);
    // Mirroring negates the shift but not the margin: 3 - 1 = 2 across here, and 3 + 2 = 5 up once
    // flipped in y.
    EXPECT_EQ(s->getOffsetPosition(), Vec2(2, 1));
    EXPECT_FLOAT_EQ(s->getQuad()[0].u, 12.0f / 64);
    EXPECT_FLOAT_EQ(s->getQuad()[1].u, 2.0f / 64);
    s->setFlippedY(true);
    EXPECT_EQ(s->getOffsetPosition(), Vec2(2, 5));
    EXPECT_FLOAT_EQ(s->getQuad()[0].v, 4.0f / 32);
    s->setFlippedX(false);
    s->setFlippedY(false);
    EXPECT_EQ(s->getOffsetPosition(), Vec2(4, 1));
}

// The rect gives the upright size, 10 by 6, while the stored region covers columns 2 to 8 and rows
// 4 to 14. Rotation changes just the texture corners; the quad stays 10 by 6.
TEST_F(SpriteTest, RotatedFrameReadsTheTurnedRegion) {
    // A 10 wide, 6 tall picture stored turned clockwise: 6 wide, 10 tall at (2,4).
    RefPtr<SpriteFrame> f =
        SpriteFrame::createWithTexture(texture.get(), Rect(2, 4, 10, 6), true, Vec2::ZERO, Size(10, 6));
    RefPtr<Sprite> s = Sprite::createWithSpriteFrame(f.get());
    EXPECT_EQ(s->getContentSize(), Size(10, 6));
    const Vertex* q = s->getQuad();
    // top-left of the picture is the region's top-right; bottom-right is its bottom-left
    EXPECT_FLOAT_EQ(q[2].u, 8.0f / 64);
    EXPECT_FLOAT_EQ(q[2].v, 4.0f / 32);
    EXPECT_FLOAT_EQ(q[1].u, 2.0f / 64);
    EXPECT_FLOAT_EQ(q[1].v, 14.0f / 32);
    EXPECT_FLOAT_EQ(q[3].x - q[0].x, 10);
    EXPECT_FLOAT_EQ(q[3].y - q[0].y, 6);
}

TEST_F(SpriteTest, FrameFromCacheByName) {
    writeSolidPng(dir + "ui.png", 32, 32);
    writeText(dir + "ui.plist",
              plist("<key>frames</key><dict><key>card_1.png</key><dict>"
                    "<key>frame</key><string>{{0,0},{20,10}}</string><key>offset</key><string>{0,0}</string>"
                    "<key>rotated</key><false/><key>sourceSize</key><string>{20,10}</string></dict></dict>"
                    "<key>metadata</key><dict><key>format</key><integer>2</integer>"
                    "<key>textureFileName</key><string>ui.png</string></dict>"));
    ASSERT_TRUE(SpriteFrameCache::getInstance()->addSpriteFramesWithFile("ui.plist"));
    RefPtr<Sprite> s = Sprite::createWithSpriteFrameName("card_1.png");
    EXPECT_EQ(s->getContentSize(), Size(20, 10));
    RefPtr<Sprite> other = Sprite::create();
    other->setSpriteFrame("card_1.png");
    EXPECT_EQ(other->getContentSize(), Size(20, 10));
    EXPECT_EQ(other->getTexture(), s->getTexture());
    LogCapture logs;
    // An unknown name is logged and leaves the sprite with the frame it had.
    other->setSpriteFrame("missing.png");
    EXPECT_TRUE(logs.contains("missing.png"));
    EXPECT_EQ(other->getContentSize(), Size(20, 10));
}

TEST_F(SpriteTest, ColourOpacityAndBlendFollowTheTexture) {
    RefPtr<Sprite> pm = Sprite::createWithTexture(texture.get());
    pm->setColor(Color3B(255, 0, 100));
    pm->setOpacity(128);
    auto frame = drawAlone(pm.get());
    ASSERT_EQ(frame.size(), 1u);
    // For a premultiplied texture the colour is scaled by opacity: 255 * 128 / 255 = 128 and 100 *
    // 128 / 255 = 50. The straight texture below keeps the colour as set and carries opacity in
    // alpha alone.
    EXPECT_EQ(frame[0].vertices[0].color, Color4B(128, 0, 50, 128));
    EXPECT_EQ(frame[0].command.blend, BlendFunc::ALPHA_PREMULTIPLIED);

    RefPtr<Texture2D> straight = Texture2D::createWithPixels(2, 2, std::vector<uint8_t>(16, 255), false);
    RefPtr<Sprite> st = Sprite::createWithTexture(straight.get());
    st->setColor(Color3B(255, 0, 100));
    st->setOpacity(128);
    frame = drawAlone(st.get());
    EXPECT_EQ(frame[0].vertices[0].color, Color4B(255, 0, 100, 128));
    EXPECT_EQ(frame[0].command.blend, BlendFunc::ALPHA_NON_PREMULTIPLIED);

    st->setBlendFunc(BlendFunc::ADDITIVE);
    // This texture is premultiplied and would otherwise bring its own blend function with it.
    st->setTexture(texture.get());  // an explicit blend function stays
    EXPECT_EQ(st->getBlendFunc(), BlendFunc::ADDITIVE);
}

// The quad's colours are worked out when read: a read sees every change of colour and opacity before it,
// the parent's cascade included, and a texture swapped in afterwards does not rewrite them.
TEST_F(SpriteTest, QuadColoursReadBetweenChangesAreCurrent) {
    RefPtr<Node> parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    RefPtr<Sprite> s = Sprite::createWithTexture(texture.get());
    EXPECT_EQ(s->getQuad()[0].color, Color4B(255, 255, 255, 255));
    parent->addChild(s.get());
    s->setColor(Color3B(255, 0, 100));
    EXPECT_EQ(s->getQuad()[3].color, Color4B(255, 0, 100, 255));
    parent->setOpacity(128);
    EXPECT_EQ(s->getQuad()[0].color, Color4B(128, 0, 50, 128));
    // Passing through 0 without a read in between must leave no trace. Scaling stored colours step
    // by step would stick at black.
    parent->setOpacity(0);
    parent->setOpacity(128);
    s->setOpacity(128);
    // Both opacities combine to 128 * 128 / 255 = 64, so blue becomes 100 * 64 / 255 = 25.
    // Removing the sprite from its parent brings back its own 128.
    EXPECT_EQ(s->getQuad()[1].color, Color4B(64, 0, 25, 64));
    parent->removeChild(s.get());
    EXPECT_EQ(s->getQuad()[2].color, Color4B(128, 0, 50, 128));

    // Changed before a texture of straight alpha with the same rect comes in: worked out premultiplied.
    RefPtr<Texture2D> straight =
        Texture2D::createWithPixels(64, 32, std::vector<uint8_t>(64 * 32 * 4, 255), false);
    s->setOpacity(64);
    s->setTexture(straight.get());
    // The quad keeps its premultiplied values although the texture is now straight. The next
    // change of opacity works them out afresh, this time unscaled.
    EXPECT_EQ(s->getQuad()[0].color, Color4B(64, 0, 25, 64));
    s->setOpacity(128);
    EXPECT_EQ(s->getQuad()[0].color, Color4B(255, 0, 100, 128));
}

TEST_F(SpriteTest, SetTextureRectAndSetTexture) {
    RefPtr<Sprite> s = Sprite::createWithTexture(texture.get(), Rect(0, 0, 16, 16));
    EXPECT_EQ(s->getContentSize(), Size(16, 16));
    s->setTextureRect(Rect(16, 8, 8, 4), false, Size(12, 10));
    EXPECT_EQ(s->getContentSize(), Size(12, 10));
    // Half the margin on each side: (12 - 8) / 2 = 2 and (10 - 4) / 2 = 3.
    EXPECT_EQ(s->getOffsetPosition(), Vec2(2, 3));
    SpriteFrame* made = s->getSpriteFrame();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->getRect(), Rect(16, 8, 8, 4));
    EXPECT_EQ(made->getOriginalSize(), Size(12, 10));
    // A smaller texture that cannot hold the rect shows whole.
    RefPtr<Texture2D> small = Texture2D::createWithPixels(4, 4, std::vector<uint8_t>(64, 255), true);
    s->setTexture(small.get());
    // The old rect starts at (16,8), outside a 4 by 4 texture, so rect and content size both fall
    // back to the whole picture.
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 4, 4));
    EXPECT_EQ(s->getContentSize(), Size(4, 4));
}

TEST_F(SpriteTest, ShaderProgramAndGlobalZReachTheCommand) {
    RefPtr<Sprite> s = Sprite::createWithTexture(texture.get());
    RefPtr<ShaderProgram> p = ShaderProgram::createWithSources("fish", "v", "f");
    s->setShaderProgram(p.get());
    // Written through the reference that getUniforms returns; the values reach the command by
    // pointer, which is checked for null before use.
    s->getUniforms()["u_time"] = {1.5f};
    s->setGlobalZOrder(200);
    auto frame = drawAlone(s.get());
    ASSERT_EQ(frame.size(), 1u);
    EXPECT_EQ(frame[0].command.program, p.get());
    EXPECT_FLOAT_EQ(frame[0].command.globalZOrder, 200);
    ASSERT_TRUE(frame[0].command.uniforms);
    EXPECT_EQ(frame[0].command.uniforms->at("u_time")[0], 1.5f);
}
