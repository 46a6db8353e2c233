// Every kind of display node drawn by the GL renderer through the Director, checked at known pixels.
#include <gtest/gtest.h>

#include <functional>

#include "engine/cache/SpriteFrame.h"
#include "engine/desktop/DesktopPlatform.h"
#include "engine/platform/Director.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scale9Sprite.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace eng;

namespace {

struct Rgb {
    int r, g, b;
};

class NodeRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        Director::destroyInstance();
        platform_ = DesktopPlatform::createOffscreen(1136, 640);
        if (!platform_) GTEST_SKIP() << "no GL context (SDL offscreen driver unavailable)";
        scene_ = Scene::create();
        scene_->addChild(LayerColor::create(Color4B(0, 0, 80, 255)));  // the sea: dark blue
        Director::getInstance()->runWithScene(scene_);
    }
    void TearDown() override {
        platform_.reset();
        Director::destroyInstance();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) platform_->runFrame(1.0f / 60, false);
    }
    static Rgb at(int x, int y) {
        auto p = Screenshot::readPixels(x, y, 1, 1);
        return p.size() == 4 ? Rgb{p[0], p[1], p[2]} : Rgb{-1, -1, -1};
    }
    // Pixels in the rectangle (design units = pixels here) that differ from the sea.
    static int changedPixels(int x, int y, int w, int h) {
        auto p = Screenshot::readPixels(x, y, w, h);
        int n = 0;
        for (size_t i = 0; i < p.size(); i += 4)
            if (std::abs(p[i] - 0) + std::abs(p[i + 1] - 0) + std::abs(p[i + 2] - 80) > 30) ++n;
        return n;
    }
    static void expectRgb(Rgb p, int r, int g, int b, int tol = 3) {
        EXPECT_NEAR(p.r, r, tol);
        EXPECT_NEAR(p.g, g, tol);
        EXPECT_NEAR(p.b, b, tol);
    }
    // A w x h texture coloured by f(x, y) (top row first), premultiplied.
    static RefPtr<Texture2D> texture(int w, int h, const std::function<Color4B(int, int)>& f) {
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Color4B c = f(x, y);
                uint8_t* q = &px[(static_cast<size_t>(y) * w + x) * 4];
                q[0] = c.r;
                q[1] = c.g;
                q[2] = c.b;
                q[3] = c.a;
            }
        return Texture2D::createWithPixels(w, h, std::move(px), true);
    }
    std::unique_ptr<DesktopPlatform> platform_;
    RefPtr<Scene> scene_;
};

}  // namespace

TEST_F(NodeRenderTest, SpriteIsPlacedRotatedScaledAndFaded) {
    // Left half red, right half green: the orientation of the picture shows.
    auto tex =
        texture(64, 32, [](int x, int) { return x < 32 ? Color4B(255, 0, 0, 255) : Color4B(0, 255, 0, 255); });
    auto plain = Sprite::createWithTexture(tex);
    plain->setPosition(200, 200);
    scene_->addChild(plain);
    auto turned = Sprite::createWithTexture(tex);
    turned->setPosition(500, 200);
    turned->setRotation(90);  // clockwise: the left (red) half ends up on top
    turned->setScale(2);
    scene_->addChild(turned);
    auto faded = Sprite::createWithTexture(tex);
    faded->setPosition(800, 200);
    faded->setOpacity(128);
    scene_->addChild(faded);
    frames(1);
    expectRgb(at(180, 200), 255, 0, 0);
    expectRgb(at(220, 200), 0, 255, 0);
    expectRgb(at(240, 200), 0, 0, 80);  // past the sprite's 32-unit half width
    expectRgb(at(500, 250), 255, 0, 0);
    expectRgb(at(500, 150), 0, 255, 0);
    expectRgb(at(780, 200), 128, 0, 40, 4);               // half red over the sea
    EXPECT_EQ(platform_->renderer()->getDrawCalls(), 2);  // the sea, then the three sprites in one batch
}

TEST_F(NodeRenderTest, LabelDrawsItsText) {
    auto label = LabelTTF::create("MMMM", "fonts/none.ttf", 60);  // falls back to DejaVu Sans
    ASSERT_TRUE(label);
    label->setPosition(300, 400);
    label->setColor(Color3B(255, 255, 0));
    scene_->addChild(label);
    frames(1);
    Size s = label->getContentSize();
    ASSERT_GT(s.width, 100);
    int x0 = static_cast<int>(300 - s.width / 2), y0 = static_cast<int>(400 - s.height / 2);
    int inked = changedPixels(x0, y0, static_cast<int>(s.width), static_cast<int>(s.height));
    int area = static_cast<int>(s.width * s.height);
    EXPECT_GT(inked, area / 10);      // letters are there...
    EXPECT_LT(inked, area * 9 / 10);  // ...and the box around them is not filled
    EXPECT_EQ(changedPixels(x0 - 40, y0, 30, static_cast<int>(s.height)), 0);
}

TEST_F(NodeRenderTest, NineSliceStretchesTheMiddleAndKeepsTheCorners) {
    // 30 x 30: a 10-pixel white border around a red middle.
    auto tex = texture(30, 30, [](int x, int y) {
        bool border = x < 10 || x >= 20 || y < 10 || y >= 20;
        return border ? Color4B(255, 255, 255, 255) : Color4B(255, 0, 0, 255);
    });
    auto frame = SpriteFrame::createWithTexture(tex, Rect(0, 0, 30, 30));
    auto panel = Scale9Sprite::createWithSpriteFrame(frame, Rect(10, 10, 10, 10));
    ASSERT_TRUE(panel);
    panel->setContentSize(Size(300, 200));
    panel->setPosition(568, 320);
    scene_->addChild(panel);
    frames(1);
    expectRgb(at(568, 320), 255, 0, 0);            // the middle, stretched
    expectRgb(at(568 - 145, 320), 255, 255, 255);  // the left border stays 10 units wide
    expectRgb(at(568 - 120, 320), 255, 0, 0);      // (linear filtering blends the first few units)
    expectRgb(at(568 - 155, 320), 0, 0, 80);       // outside
}

TEST_F(NodeRenderTest, ClippingNodeShowsItsContentOnlyInsideTheStencil) {
    for (bool inverted : {false, true}) {
        auto stencil = LayerColor::create(Color4B(255, 255, 255, 255), 200, 200);
        stencil->setPosition(100, 100);
        auto clip = ClippingNode::create(stencil);
        clip->setInverted(inverted);
        clip->addChild(LayerColor::create(Color4B(0, 200, 0, 255), 600, 400));
        scene_->addChild(clip);
        frames(1);
        SCOPED_TRACE(inverted ? "inverted" : "inside");
        expectRgb(at(200, 200), 0, inverted ? 0 : 200, inverted ? 80 : 0);
        expectRgb(at(450, 350), 0, inverted ? 200 : 0, inverted ? 0 : 80);
        expectRgb(at(800, 500), 0, 0, 80);  // outside the content either way
        clip->removeFromParent();
    }
}

TEST_F(NodeRenderTest, ParticlesAppearAroundTheirEmitter) {
    auto dot = texture(8, 8, [](int, int) { return Color4B(255, 255, 255, 255); });
    auto ps = ParticleSystem::createWithTotalParticles(200);
    ASSERT_TRUE(ps);
    ps->setTexture(dot);
    ps->setDuration(-1);
    ps->setEmissionRate(200);
    ps->setLife(2);
    ps->setSpeed(60);
    ps->setAngle(90);
    ps->setAngleVar(30);
    ps->setStartSize(10);
    ps->setEndSize(10);
    ps->setStartColor(Color4F(1, 1, 0, 1));
    ps->setEndColor(Color4F(1, 1, 0, 1));
    ps->setPosition(568, 200);
    scene_->addChild(ps);
    frames(30);
    EXPECT_GT(ps->getParticles().size(), 20u);
    EXPECT_GT(changedPixels(468, 180, 200, 100), 100);  // above the emitter
    EXPECT_EQ(changedPixels(0, 500, 200, 100), 0);      // far away nothing
}

TEST_F(NodeRenderTest, ProgressTimerShowsItsSliceOrBar) {
    auto solid = texture(200, 200, [](int, int) { return Color4B(255, 255, 255, 255); });
    auto radial = ProgressTimer::create(Sprite::createWithTexture(solid));
    ASSERT_TRUE(radial);
    radial->setPercentage(25);  // clockwise from twelve o'clock: the top-right quarter
    radial->setPosition(300, 320);
    scene_->addChild(radial);
    auto bar = ProgressTimer::create(Sprite::createWithTexture(solid));
    bar->setType(ProgressTimer::Type::Bar);
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(50);  // the left half
    bar->setPosition(800, 320);
    scene_->addChild(bar);
    frames(1);
    expectRgb(at(350, 370), 255, 255, 255);
    expectRgb(at(250, 370), 0, 0, 80);
    expectRgb(at(350, 270), 0, 0, 80);
    expectRgb(at(250, 270), 0, 0, 80);
    expectRgb(at(750, 320), 255, 255, 255);
    expectRgb(at(850, 320), 0, 0, 80);
}
