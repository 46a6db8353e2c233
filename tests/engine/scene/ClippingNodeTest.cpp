/*
 * Draws ClippingNode trees into a HeadlessRenderer and checks the recorded commands. A clipped
 * node yields a group: BeginWrite, the stencil shape, BeginTest, the content, End. The group is
 * sorted among other commands as one unit at the clipping node's global z, while its content is
 * sorted inside it. The stencil is no child of the node, so the node itself has to pass enter and
 * exit on to it.
 */
#include "engine/scene/ClippingNode.h"

#include <gtest/gtest.h>

#include "engine/platform/Director.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/scene/Sprite.h"

using namespace eng;

namespace {

// The two textures differ in size and address, so a recorded command shows whether it drew the
// shape or the content. The Director is destroyed after each test so that the next one starts with
// a new instance.
struct ClippingNodeTest : ::testing::Test {
    void TearDown() override { Director::destroyInstance(); }
    RefPtr<Texture2D> stencilTex =
        Texture2D::createWithPixels(2, 2, std::vector<uint8_t>(16, 255), true, "stencil");
    RefPtr<Texture2D> contentTex =
        Texture2D::createWithPixels(4, 4, std::vector<uint8_t>(64, 255), true, "content");
};

}  // namespace

TEST_F(ClippingNodeTest, StencilThenClippedContentBetweenStencilSteps) {
    RefPtr<Sprite> stencil = Sprite::createWithTexture(stencilTex.get());
    // Offset inside a node at (100, 100), the centre lands at x 110. The shape is 2 wide, which
    // puts its left edge at 109.
    stencil->setPosition(10, 0);
    RefPtr<ClippingNode> clip = ClippingNode::create(stencil.get());
    clip->setInverted(true);
    clip->setAlphaThreshold(0);
    clip->setPosition(100, 100);
    RefPtr<Sprite> content = Sprite::createWithTexture(contentTex.get());
    clip->addChild(content.get());
    EXPECT_EQ(stencil->getParent(), nullptr);

    HeadlessRenderer r;
    r.beginFrame(Color4F());
    clip->visit(r, AffineTransform::IDENTITY, 0);
    r.endFrame();
    const auto& f = r.getLastFrame();
    ASSERT_EQ(f.size(), 5u);
    ASSERT_TRUE(f[0].isStencil);
    EXPECT_EQ(f[0].stencil.op, StencilOp::BeginWrite);
    EXPECT_TRUE(f[0].stencil.inverted);
    EXPECT_FLOAT_EQ(f[0].stencil.alphaThreshold, 0);
    EXPECT_EQ(f[1].command.texture, stencilTex.get());
    // The stencil moves with the clipping node: centre at (110, 100).
    EXPECT_FLOAT_EQ(f[1].vertices[0].x, 109);
    ASSERT_TRUE(f[2].isStencil);
    EXPECT_EQ(f[2].stencil.op, StencilOp::BeginTest);
    EXPECT_EQ(f[3].command.texture, contentTex.get());
    ASSERT_TRUE(f[4].isStencil);
    EXPECT_EQ(f[4].stencil.op, StencilOp::End);
}

TEST_F(ClippingNodeTest, WithoutStencilOrHiddenDrawsPlainly) {
    RefPtr<ClippingNode> clip = ClippingNode::create();
    // The temporary reference ends with this statement; from then on the clipping node alone keeps
    // the sprite alive.
    clip->addChild(Sprite::createWithTexture(contentTex.get()).get());
    HeadlessRenderer r;
    r.beginFrame(Color4F());
    clip->visit(r, AffineTransform::IDENTITY, 0);
    r.endFrame();
    // Without a stencil the child is drawn as in a plain node, with no stencil steps around it.
    ASSERT_EQ(r.getLastFrame().size(), 1u);
    EXPECT_FALSE(r.getLastFrame()[0].isStencil);
    clip->setStencil(Sprite::createWithTexture(stencilTex.get()).get());
    // A stencil is set by now, but a hidden node must not record even the stencil steps.
    clip->setVisible(false);
    r.beginFrame(Color4F());
    clip->visit(r, AffineTransform::IDENTITY, 0);
    r.endFrame();
    EXPECT_TRUE(r.getLastFrame().empty());
}

TEST_F(ClippingNodeTest, StencilEntersAndExitsWithTheNode) {
    RefPtr<Sprite> stencil = Sprite::createWithTexture(stencilTex.get());
    RefPtr<ClippingNode> clip = ClippingNode::create(stencil.get());
    // Called directly, without a scene: what matters is that the node forwards the call to its
    // stencil.
    clip->onEnter();
    EXPECT_TRUE(stencil->isRunning());
    RefPtr<Sprite> other = Sprite::createWithTexture(stencilTex.get());
    // Swapping while the node is running has to stop the old stencil and start the new one at
    // once.
    clip->setStencil(other.get());
    EXPECT_FALSE(stencil->isRunning());
    EXPECT_TRUE(other->isRunning());
    clip->onExit();
    EXPECT_FALSE(other->isRunning());
}

TEST_F(ClippingNodeTest, ChildWithItsOwnGlobalZStaysInsideTheClip) {
    RefPtr<ClippingNode> clip = ClippingNode::create(Sprite::createWithTexture(stencilTex.get()).get());
    clip->setGlobalZOrder(5);
    RefPtr<Sprite> above = Sprite::createWithTexture(contentTex.get());
    above->setGlobalZOrder(50);
    RefPtr<Sprite> below = Sprite::createWithTexture(contentTex.get());
    // Sorted against the whole frame, -50 would come before the sprite at z 1 and 50 after the one
    // at z 10, both outside the stencil steps.
    below->setGlobalZOrder(-50);
    clip->addChild(above.get());
    clip->addChild(below.get());
    RefPtr<Sprite> outsideLow = Sprite::createWithTexture(stencilTex.get());
    outsideLow->setGlobalZOrder(1);
    RefPtr<Sprite> outsideHigh = Sprite::createWithTexture(stencilTex.get());
    outsideHigh->setGlobalZOrder(10);
    RefPtr<Node> root = Node::create();
    // Added in the order z 10, 5, 1, so the expected order can only come from sorting.
    root->addChild(outsideHigh.get());
    root->addChild(clip.get());
    root->addChild(outsideLow.get());

    HeadlessRenderer r;
    r.beginFrame(Color4F());
    root->visit(r, AffineTransform::IDENTITY, 0);
    r.endFrame();
    const auto& f = r.getLastFrame();
    // Two outside sprites, three stencil steps, the shape and two children make eight.
    ASSERT_EQ(f.size(), 8u);
    // z 1 outside; the clip group at z 5 with its content sorted inside it; z 10 outside.
    EXPECT_EQ(f[0].command.globalZOrder, 1);
    EXPECT_EQ(f[1].stencil.op, StencilOp::BeginWrite);
    EXPECT_EQ(f[2].command.texture, stencilTex.get());  // the shape
    EXPECT_EQ(f[3].stencil.op, StencilOp::BeginTest);
    EXPECT_EQ(f[4].command.globalZOrder, -50);
    EXPECT_EQ(f[5].command.globalZOrder, 50);
    EXPECT_EQ(f[6].stencil.op, StencilOp::End);
    EXPECT_EQ(f[7].command.globalZOrder, 10);
}
