/*
 * Checks the spotlight layer, which darkens the screen except for a hole shaped like a given
 * picture. The hole is a stencil sprite in an inverted clipping node, and the dark shade is that
 * node's child. The tests follow the layer from hidden, through ShowClip, to closed, and watch
 * which taps get through to whatever lies below. The last one records the draw commands with a
 * headless renderer to pin their order.
 */
#include <gtest/gtest.h>

#include "engine/render/HeadlessRenderer.h"
#include "scene/ClipLayer.h"
#include "scene/LayerFixture.h"

namespace {

// touchesBelow_ counts the taps that get past the clip layer, so a rise means the layer let a
// touch through.
class ClipLayerTest : public LayerFixture {
protected:
    void SetUp() override {
        LayerFixture::SetUp();
        eng::RefPtr<ClipLayer> layer = ClipLayer::create();
        ASSERT_TRUE(layer);
        clip_ = layer.get();
        scene_->addChild(layer.get());
    }
    // Borrowed: the scene holds the layer, so the pointer is good for as long as the layer stays a
    // child.
    ClipLayer* clip_ = nullptr;
};

}  // namespace

TEST_F(ClipLayerTest, HiddenAtCreationWithAnInvertedClipOverADarkShade) {
    EXPECT_FALSE(clip_->isVisible());
    EXPECT_EQ(clip_->GetName(), "ClipLayer");
    EXPECT_TRUE(clip_->getClippingNode()->isInverted());
    EXPECT_FLOAT_EQ(clip_->getClippingNode()->getAlphaThreshold(), 0);
    EXPECT_EQ(clip_->getShade()->getParent(), clip_->getClippingNode());
    EXPECT_EQ(clip_->getShade()->getOpacity(), 150);
    EXPECT_EQ(clip_->getShade()->getContentSize(), eng::Director::getInstance()->getVisibleSize());
    EXPECT_EQ(clip_->getClippingNode()->getStencil(), clip_->getStencil());
    // A hidden layer must not swallow touches.
    Tap(eng::Vec2(300, 300));
    EXPECT_EQ(touchesBelow_, 1);
}

TEST_F(ClipLayerTest, ShowClipShapesTheHoleAfterThePicture) {
    clip_->ShowClip(eng::Vec2(1000, 500), eng::Vec2(0.5f, 0.5f), "tool_bg.png");
    EXPECT_TRUE(clip_->isVisible());
    eng::Sprite* stencil = clip_->getStencil();
    EXPECT_TRUE(Shows(stencil, "tool_bg.png"));
    // The stencil is enlarged, so the hole leaves a margin around the picture it points at.
    EXPECT_FLOAT_EQ(stencil->getScale(), 1.3f);
    EXPECT_EQ(stencil->getPosition(), eng::Vec2(1000, 500));
    // The second form takes a sprite frame instead of a name. It is called while the layer is
    // already showing, so the same stencil must take over the new picture, place and anchor.
    clip_->ShowClip(eng::Vec2(40, 60), eng::Vec2(0, 1),
                    eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("card_2.png"));
    EXPECT_TRUE(Shows(stencil, "card_2.png"));
    EXPECT_EQ(stencil->getAnchorPoint(), eng::Vec2(0, 1));
    clip_->Close();
    EXPECT_FALSE(clip_->isVisible());
}

TEST_F(ClipLayerTest, TheHolePassesItsTouchOnAndClosesTheDarknessKeepsTouches) {
    clip_->ShowClip(eng::Vec2(1000, 500), eng::Vec2(0.5f, 0.5f), "tool_bg.png");
    // The bounding box includes the 1.3 scale, so the taps below test the hole as it is drawn.
    const eng::Rect hole = clip_->getStencil()->getBoundingBox();
    Tap(eng::Vec2(200, 200));  // the darkened area
    EXPECT_EQ(touchesBelow_, 0);
    EXPECT_TRUE(clip_->isVisible());
    Tap(eng::Vec2(hole.getMaxX() + 2, hole.getMidY()));  // just beside the hole
    EXPECT_EQ(touchesBelow_, 0);
    EXPECT_TRUE(clip_->isVisible());
    // Two units inside the enlarged edge; a hit test on the unscaled picture would miss this
    // point.
    Tap(eng::Vec2(hole.getMaxX() - 2, hole.getMidY()));  // the hole's scaled edge
    EXPECT_EQ(touchesBelow_, 1);
    EXPECT_FALSE(clip_->isVisible());
    // Once closed, the place that was dark lets the tap through and the count goes from 1 to 2.
    Tap(eng::Vec2(200, 200));
    EXPECT_EQ(touchesBelow_, 2);
}

TEST_F(ClipLayerTest, TheShadeDrawsInsideItsClip) {
    clip_->ShowClip(eng::Vec2(1000, 500), eng::Vec2(0.5f, 0.5f), "tool_bg.png");
    clip_->getShade()->setGlobalZOrder(-20);  // a child's own order must not take it out of the clip
    eng::HeadlessRenderer r;
    r.beginFrame(eng::Color4F());
    clip_->visit(r, eng::AffineTransform::IDENTITY, 0);
    r.endFrame();
    const auto& f = r.getLastFrame();
    // Five commands in order: begin writing the stencil, its drawing, begin testing, the shade,
    // end. The shade has to come between the begin of the test and the end, or it would be drawn
    // unclipped.
    ASSERT_EQ(f.size(), 5u);
    EXPECT_EQ(f[0].stencil.op, eng::StencilOp::BeginWrite);
    EXPECT_TRUE(f[0].stencil.inverted);
    EXPECT_EQ(f[2].stencil.op, eng::StencilOp::BeginTest);
    EXPECT_FALSE(f[3].isStencil);  // the shade
    EXPECT_EQ(f[4].stencil.op, eng::StencilOp::End);
}
