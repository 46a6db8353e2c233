/*
 * Checks the shapes that ProgressTimer builds for a percentage, both as a radial fan and as a bar,
 * and how they are drawn and animated. Changing the percentage, type, midpoint, change rate or
 * direction alters a list of vertices and indices, which the tests read back in the timer's own
 * coordinates. Those run from 0 to 200 across and 0 to 100 up, so the helpers divide by the size
 * to get picture fractions. The last two tests go through the Director's frame and the action
 * manager instead of reading the fresh shape.
 */
#include "engine/scene/ProgressTimer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/action/ProgressActions.h"
#include "engine/platform/Director.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/LogCapture.h"

using namespace eng;

namespace {
// A 200 x 100 picture at (100, 50) .. (300, 150) of a 400 x 200 texture.
class ProgressTimerTest : public ::testing::Test {
protected:
    // The picture covers the middle half of the texture in both directions. Texture coordinates
    // therefore run from 0.25 to 0.75, which exposes code that ignores the rect's origin. The
    // sprite is never added to the scene.
    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        texture = Texture2D::createWithPixels(400, 200, std::vector<uint8_t>(400 * 200 * 4, 255), false);
        sprite = Sprite::createWithTexture(texture, Rect(100, 50, 200, 100));
        timer = ProgressTimer::create(sprite);
    }
    // The fixture's own node references go before the Director is destroyed.
    void TearDown() override {
        timer.reset();
        sprite.reset();
        scene.reset();
        Director::destroyInstance();
    }
    // Area of the shape as a fraction of the picture.
    float shownFraction() const {
        // Adds up half the absolute cross product of each triangle's edges. The absolute value
        // makes the result the same for clockwise and counter-clockwise fans, and an empty shape
        // gives 0.
        const auto& v = timer->getVertices();
        const auto& idx = timer->getIndices();
        float area = 0;
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            const Vertex &a = v[idx[i]], &b = v[idx[i + 1]], &c = v[idx[i + 2]];
            area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
        }
        return area / (200 * 100);
    }
    // The last vertex is where the radial sweep ends. The shape must not be empty, so a percentage
    // above 0 has to be set first.
    Vec2 last() const {
        const Vertex& v = timer->getVertices().back();
        return {v.x / 200, v.y / 100};  // as picture fractions
    }

    RefPtr<Scene> scene;
    RefPtr<Texture2D> texture;
    RefPtr<Sprite> sprite;
    RefPtr<ProgressTimer> timer;
};
}  // namespace

TEST_F(ProgressTimerTest, TakesTheSpritesSizeAndStartsEmpty) {
    EXPECT_EQ(timer->getContentSize(), Size(200, 100));
    EXPECT_EQ(timer->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(timer->getType(), ProgressTimer::Type::Radial);
    EXPECT_TRUE(timer->getVertices().empty());
    // Takes in whatever the rejected null sprite logs.
    LogCapture capture;
    EXPECT_FALSE(ProgressTimer::create(nullptr));
}

TEST_F(ProgressTimerTest, RadialSliceCoversItsShareOfThePicture) {
    // With the midpoint in the middle every eighth of a turn adds an eighth of the picture.
    struct Case {
        // A fraction of 0 marks a case whose area is not compared, just its end point.
        float percent, fraction;
        Vec2 end;
    };
    // Angles are measured in picture fractions, not pixels. That is why 12.5 percent, 45 degrees,
    // hits the corner of a picture twice as wide as it is high. For 10 percent the angle is 0.2 pi
    // and the end lies on the top edge at 0.5 + 0.5 * 0.727, about 0.863. At 100 percent the sweep
    // is back at its starting point.
    const Case cases[] = {
        {12.5f, 0.125f, {1, 1}},
        {25, 0.25f, {1, 0.5f}},
        {37.5f, 0.375f, {1, 0}},
        {50, 0.5f, {0.5f, 0}},
        {75, 0.75f, {0, 0.5f}},
        {100, 1, {0.5f, 1}},
        {10, 0, {0.5f + 0.5f * std::tan(0.2f * kPi), 1}},
    };
    for (const auto& c : cases) {
        timer->setPercentage(c.percent);
        if (c.fraction > 0) {
            EXPECT_NEAR(shownFraction(), c.fraction, 1e-4f) << c.percent;
        }
        EXPECT_NEAR(last().x, c.end.x, 1e-4f) << c.percent;
        EXPECT_NEAR(last().y, c.end.y, 1e-4f) << c.percent;
    }
}

TEST_F(ProgressTimerTest, RadialFanStartsAtTwelveOClockAroundTheMidpoint) {
    // The midpoint is a fraction of the picture, so 0.25 and 0.5 put the centre of the fan at (50,
    // 50).
    timer->setMidpoint(Vec2(0.25f, 0.5f));
    timer->setPercentage(50);
    const auto& v = timer->getVertices();
    ASSERT_EQ(v.size(), 5u);  // centre, top, two right corners, bottom end
    EXPECT_FLOAT_EQ(v[0].x, 50);
    EXPECT_FLOAT_EQ(v[0].y, 50);
    EXPECT_FLOAT_EQ(v[1].x, 50);
    EXPECT_FLOAT_EQ(v[1].y, 100);
    EXPECT_FLOAT_EQ(v[2].x, 200);
    EXPECT_FLOAT_EQ(v[2].y, 100);
    EXPECT_FLOAT_EQ(v[3].x, 200);
    EXPECT_FLOAT_EQ(v[3].y, 0);
    EXPECT_NEAR(v[4].x, 50, 1e-3f);
    EXPECT_NEAR(v[4].y, 0, 1e-3f);
    // Five vertices make a fan of three triangles around vertex 0, hence nine indices.
    EXPECT_EQ(timer->getIndices().size(), 9u);
}

TEST_F(ProgressTimerTest, ReverseRadialTurnsCounterClockwise) {
    timer->setReverseDirection(true);
    timer->setPercentage(25);
    EXPECT_NEAR(shownFraction(), 0.25f, 1e-4f);
    // A quarter turn the other way ends in the middle of the left edge, where the forward sweep
    // would need 75 percent.
    EXPECT_NEAR(last().x, 0, 1e-4f);
    EXPECT_NEAR(last().y, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(timer->getVertices()[2].x, 0);  // the top-left corner comes first
}

TEST_F(ProgressTimerTest, BarFillsFromItsMidpointAlongTheChangingAxis) {
    struct Case {
        Vec2 midpoint, rate;
        bool reverse;
        float x0, y0, x1, y1;  // picture fractions of the quad
    };
    // On an axis with rate 1 the bar is 0.25 long and starts at midpoint * (1 - 0.25): 0 for
    // midpoint 0, 0.375 for 0.5 and 0.75 for 1. An axis with rate 0 stays at full length.
    // Reversing fills from the opposite end, so the third case matches the second.
    const Case cases[] = {
        {{0, 0}, {1, 0}, false, 0, 0, 0.25f, 1},  // left to right (the loading bar)
        {{1, 0}, {1, 0}, false, 0.75f, 0, 1, 1},  // right to left
        {{0, 0}, {1, 0}, true, 0.75f, 0, 1, 1},   // reversed
        {{0.5f, 0.5f}, {1, 1}, false, 0.375f, 0.375f, 0.625f, 0.625f},
        {{0, 0}, {0, 1}, false, 0, 0, 1, 0.25f},  // bottom to top
    };
    timer->setType(ProgressTimer::Type::Bar);
    for (const auto& c : cases) {
        // One timer serves all cases, so each setting is written every time; a left-over reverse
        // flag would spoil the next case.
        timer->setMidpoint(c.midpoint);
        timer->setBarChangeRate(c.rate);
        timer->setReverseDirection(c.reverse);
        timer->setPercentage(25);
        const auto& v = timer->getVertices();
        ASSERT_EQ(v.size(), 4u);
        // Vertex 0 is the bottom-left corner and vertex 3 the top-right one, which together fix
        // the whole quad.
        EXPECT_NEAR(v[0].x, c.x0 * 200, 1e-3f);
        EXPECT_NEAR(v[0].y, c.y0 * 100, 1e-3f);
        EXPECT_NEAR(v[3].x, c.x1 * 200, 1e-3f);
        EXPECT_NEAR(v[3].y, c.y1 * 100, 1e-3f);
    }
}

TEST_F(ProgressTimerTest, BarUsesTheMatchingPartOfTheTextureRect) {
    timer->setType(ProgressTimer::Type::Bar);
    timer->setMidpoint(Vec2(0, 0));
    timer->setBarChangeRate(Vec2(1, 0));
    timer->setPercentage(50);
    const auto& v = timer->getVertices();
    // u over 100..300 of 400 pixels; v top-down over 50..150 of 200.
    EXPECT_FLOAT_EQ(v[0].u, 0.25f);
    // Half of the 200 pixel wide rect is shown, so the right edge is at (100 + 100) / 400 = 0.5.
    EXPECT_FLOAT_EQ(v[1].u, 0.5f);
    EXPECT_FLOAT_EQ(v[0].v, 0.75f);
    EXPECT_FLOAT_EQ(v[2].v, 0.25f);
}

TEST_F(ProgressTimerTest, PercentageIsClamped) {
    timer->setPercentage(150);
    EXPECT_EQ(timer->getPercentage(), 100);
    timer->setPercentage(-3);
    EXPECT_EQ(timer->getPercentage(), 0);
    // Zero percent leaves no shape at all instead of a fan or bar without area.
    EXPECT_TRUE(timer->getVertices().empty());
}

TEST_F(ProgressTimerTest, DrawsTheShapeWithTheSpritesTextureInWorldSpace) {
    timer->setPosition(500, 300);
    timer->setPercentage(25);
    timer->setOpacity(128);
    scene->addChild(timer);
    Director::getInstance()->mainLoop(1.0f / 60);
    // The cast relies on the Director using the headless renderer in this test program.
    auto* r = static_cast<HeadlessRenderer*>(Director::getInstance()->getRenderer());
    ASSERT_EQ(r->getLastFrame().size(), 1u);
    const auto& rec = r->getLastFrame()[0];
    EXPECT_EQ(rec.command.texture, texture.get());
    // A quarter turn needs the centre, the top, the top-right corner and the end point, which make
    // two triangles.
    ASSERT_EQ(rec.vertices.size(), 4u);
    EXPECT_FLOAT_EQ(rec.vertices[0].x, 500);  // the midpoint at the anchor
    EXPECT_FLOAT_EQ(rec.vertices[0].y, 300);
    // The end point is half the width, 100, to the right of the position.
    EXPECT_FLOAT_EQ(rec.vertices[3].x, 600);
    EXPECT_EQ(rec.vertices[0].color.a, 128);
    EXPECT_EQ(r->getTriangleCount(), 2);
}

TEST_F(ProgressTimerTest, ProgressActionsDriveThePercentage) {
    scene->addChild(timer);
    timer->setPercentage(100);
    timer->runAction(ProgressFromTo::create(5, 100, 0));
    auto* am = timer->getActionManager();
    // The action manager is stepped by hand, so 150 steps are exactly half of the five seconds.
    for (int i = 0; i < 150; ++i) am->update(1.0f / 60);
    EXPECT_NEAR(timer->getPercentage(), 50, 1e-3f);
    for (int i = 0; i < 150; ++i) am->update(1.0f / 60);
    EXPECT_EQ(timer->getPercentage(), 0);
    EXPECT_EQ(timer->getNumberOfRunningActions(), 0u);

    timer->setPercentage(25);
    // ProgressTo has no start value of its own: it begins at the current 25, so half way to 75 is
    // 50.
    timer->runAction(ProgressTo::create(1, 75));
    for (int i = 0; i < 30; ++i) am->update(1.0f / 60);
    EXPECT_NEAR(timer->getPercentage(), 50, 1e-3f);
    auto back = ProgressFromTo::create(1, 10, 90)->reverse();
    ASSERT_TRUE(back);
    // The ProgressTo above is just half done. Without this stop it would go on writing the
    // percentage alongside the reversed action.
    timer->stopAllActions();
    timer->runAction(back);
    for (int i = 0; i < 60; ++i) am->update(1.0f / 60);
    // Reversing 10 to 90 gives 90 to 10, so the run ends at 10.
    EXPECT_EQ(timer->getPercentage(), 10);
}
