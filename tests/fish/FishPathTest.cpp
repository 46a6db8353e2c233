// The paths fish swim: where they start and end, how long they take, and that a fish faces where it swims.
#include <gtest/gtest.h>

#include "SeaFixture.h"
#include "data/WayPointData.h"
#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"
#include "fish/FishHeading.h"
#include "fish/myBezierTo.h"
#include "fish/myiTween.h"

namespace {

// Runs fish along their swimming paths in steps of 1/60 s and compares position, rotation and
// running actions with values worked out beforehand. The paths take their random choices from
// lrand48, so a test seeds the generator, repeats the draws to predict start, end or duration, and
// seeds it again just before the path starts. Most fish hang in a bare scene without a layer, so
// they stay where the path ends and can be measured there.
class FishPathTest : public SeaFixture {};

// Degrees run clockwise from straight up. AngleDiff folds whole turns away, so a heading returned
// as -90 passes for 270.
TEST_F(FishPathTest, HeadingTurnsAnUpPointingPictureTowardsTravel) {
    struct Case {
        eng::Vec2 to;
        float degrees;
    } cases[] = {{{1, 0}, 90}, {{-1, 0}, 270}, {{0, 1}, 0}, {{0, -1}, 180}, {{1, 1}, 45}};
    for (const Case& c : cases)
        EXPECT_NEAR(AngleDiff(FishHeading({0, 0}, c.to), c.degrees), 0, 1e-3) << c.to.x << "," << c.to.y;
}

TEST_F(FishPathTest, StraightPathCrossesFromBeyondOneEdgeToBeyondTheOther) {
    for (bool rightToLeft : {true, false}) {
        Fish* fish = LooseFish(16);  // odds 100: straight paths only
        srand48(7);
        float startY = H() * Uniform(lrand48());
        // A start below 200 is mirrored to H - startY and uses no second draw; otherwise the end
        // is drawn too. The condition has to match the path's own, or the two sequences drift
        // apart.
        float endY = startY < 200 ? H() - startY : H() * Uniform(lrand48());
        srand48(7);
        fish->PathLinear(rightToLeft);
        const float d = 0.2f * W();
        EXPECT_FLOAT_EQ(fish->getPositionX(), rightToLeft ? W() + d : -d);
        EXPECT_FLOAT_EQ(fish->getPositionY(), startY);
        EXPECT_EQ(fish->getFishSprite()->isFlippedX(), !rightToLeft);
        EXPECT_NEAR(AngleDiff(fish->getRotation(), rightToLeft ? 270 : 90), 0, 15);
        // The distance between (W + 2d, 0) and (0, endY - startY) is the hypotenuse of the whole
        // run and rise, so dividing it by the speed gives the duration.
        float seconds = eng::Vec2(W() + 2 * d, 0).distance(eng::Vec2(0, endY - startY)) / fish->getSwimSpeed();
        Step(seconds + 0.1f);
        EXPECT_NEAR(fish->getPositionX(), rightToLeft ? -d : W() + d, 0.01);
        EXPECT_NEAR(fish->getPositionY(), endY, 0.01);
        EXPECT_EQ(fish->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(FishPathTest, StraightPathStartingLowEndsAsHighAbove) {
    // A seed whose first draw starts the fish below 200 units.
    long seed = 1;
    while (H() * Uniform(DrawAfter(seed, 1)) >= 200) ++seed;
    Fish* fish = LooseFish(16);
    // DrawAfter leaves the generator one draw further on, so the seed is set again for the path to
    // get that same low start.
    srand48(seed);
    fish->PathLinear(true);
    float startY = fish->getPositionY();
    Step(30);
    EXPECT_NEAR(fish->getPositionY(), H() - startY, 0.01);
}

TEST_F(FishPathTest, ZigZagWithoutLegsEndsAtOnce) {
    // Draws: one discarded, start y, end y, then the number of legs.
    long seed = 1;
    while (DrawAfter(seed, 4) % 6 != 0) ++seed;
    GameScene* game = RunGame();
    Fish* fish = ActiveFish(0, {500, 300});
    // Seeded last, so that nothing drawn while the scene and the fish are set up can shift the
    // sequence.
    srand48(seed);
    fish->PathiTweenCute(true);
    Frames(1);
    EXPECT_EQ(game->getFishLayer()->getActiveCount(), 0u) << "the fish went straight back to the pool";
    EXPECT_EQ(fish->getPosition(), Fish::kPoolPosition);
}

TEST_F(FishPathTest, ZigZagOfOneLegSwimsFiveToSevenSecondsStraightToTheEnd) {
    long seed = 1;
    while (DrawAfter(seed, 4) % 6 != 1) ++seed;
    float endY = 0.1f * H() + 0.9f * H() * Uniform(DrawAfter(seed, 3));
    // The leg is a turn of up to 0.1 s followed by the move, so both count towards the arrival
    // time.
    float turn = 0.1f * Uniform(DrawAfter(seed, 7));
    float move = 5 + 2 * Uniform(DrawAfter(seed, 8));
    Fish* fish = LooseFish(0);
    srand48(seed);
    fish->PathiTweenCute(true);
    EXPECT_FLOAT_EQ(fish->getPositionX(), W() + 0.3f * W());
    Step(turn + move - 0.2f);
    EXPECT_GT(fish->getPositionX(), -0.3f * W() + 1);
    Step(0.3f);
    EXPECT_NEAR(fish->getPositionX(), -0.3f * W(), 0.01);
    EXPECT_NEAR(fish->getPositionY(), endY, 0.01);
    // By now the fish is at endY, so the second point is almost level with the first and the
    // expected heading is close to 270. A tolerance of 90 accepts whatever still points left.
    EXPECT_NEAR(
        AngleDiff(fish->getRotation(), FishHeading({W() * 1.3f, 0}, {-0.3f * W(), endY - fish->getPositionY()})),
        0, 90);
}

TEST_F(FishPathTest, ZigZagOfFiveLegsTakesOneToThreeSecondsALeg) {
    long seed = 1;
    while (DrawAfter(seed, 4) % 6 != 5) ++seed;
    Fish* fish = LooseFish(0);
    srand48(seed);
    fish->PathiTweenCute(true);
    // Legs end at x = 4W/5, 3W/5, 2W/5, W/5 and the end; each move lasts 1 + 2u seconds.
    int legsDone = 0;
    float lastX = fish->getPositionX();
    float legTime = 0, longest = 0, shortest = 1e9f;
    for (int frame = 0; frame < 60 * 20 && fish->getNumberOfRunningActions() > 0; ++frame) {
        Frames(1);
        legTime += 1.0f / 60;
        float x = fish->getPositionX();
        // Tries the next unreached target first and leaves after one hit, so a frame closes at
        // most one leg. With legsDone = 2 the search starts at k = 2, which is 2W/5.
        for (int k = 4 - legsDone; legsDone < 5 && k >= 0; --k) {
            float target = k == 0 ? -0.3f * W() : W() * k / 5;
            // lastX must still be beyond the target and x at or past it, so only the frame of
            // arrival counts. The 0.01 absorbs rounding where a leg stops exactly on its target.
            if (lastX > target + 0.01f && x <= target + 0.01f) {
                longest = std::max(longest, legTime);
                shortest = std::min(shortest, legTime);
                legTime = 0;
                ++legsDone;
                break;
            }
        }
        lastX = x;
    }
    EXPECT_EQ(legsDone, 5);
    EXPECT_GE(shortest, 1.0f - 0.05f);
    // The time runs from the previous arrival, so a leg includes its turn of up to 0.1 s; 0.05 s
    // allows for three frames of rounding.
    EXPECT_LE(longest, 3.0f + 0.1f + 0.05f);
}

TEST_F(FishPathTest, WayPointPathOfOnePointOnlyWaitsAndEnds) {
    Fish* fish = LooseFish(1);
    fish->PathBazierWithWayPoint({WayPointData({300, 200}, {0, 0}, {0, 0})}, 300, 1.0f);
    EXPECT_EQ(fish->getPosition(), eng::Vec2(300, 200));
    Step(0.9f);
    EXPECT_GT(fish->getNumberOfRunningActions(), 0u);
    Step(0.2f);
    EXPECT_EQ(fish->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(fish->getPosition(), eng::Vec2(300, 200));
}

TEST_F(FishPathTest, WayPointPathWithoutPointsStartsNothing) {
    Fish* fish = LooseFish(1);
    fish->PathBazierWithWayPoint({}, 300, 0);
    EXPECT_EQ(fish->getNumberOfRunningActions(), 0u);
}

TEST_F(FishPathTest, WayPointLegsLastTheStraightDistanceOverTheSpeed) {
    Fish* fish = LooseFish(1);
    // The leg's other two vectors lie well off the line, yet its time comes from the straight
    // distance, sqrt(300^2 + 400^2) = 500. The checks at 2.4 s and 2.6 s enclose the expected 2.5
    // s.
    std::vector<WayPointData> points = {WayPointData({0, 0}, {}, {}),
                                        WayPointData({300, 400}, {0, 400}, {300, 0})};
    fish->PathBazierWithWayPoint(points, 250, 0.5f);  // 500 units at 250 a second: 2 s after the wait
    Step(2.4f);
    EXPECT_NE(fish->getPosition(), eng::Vec2(300, 400));
    Step(0.2f);
    EXPECT_EQ(fish->getPosition(), eng::Vec2(300, 400));
}

TEST_F(FishPathTest, TweenStartsAtTheSecondWayPoint) {
    Fish* fish = LooseFish(6);
    std::vector<WayPointSt> points = {
        {{0, 0}, 0}, {{100, 50}, 1}, {{200, 80}, 0.5f}, {{300, 50}, 0.99f}, {{400, 0}, 1}};
    eng::RefPtr<myiTween> tween = myiTween::create(3, points);
    ASSERT_TRUE(tween);
    EXPECT_EQ(tween->PositionAt(0), eng::Vec2(100, 50));
    fish->runAction(tween.get());
    Frames(1);
    EXPECT_NEAR(fish->getPositionX(), 100, 2.0);
    EXPECT_NEAR(fish->getPositionY(), 50, 2.0);
    EXPECT_FALSE(myiTween::create(1, {{{0, 0}, 0}, {{1, 1}, 1}, {{2, 2}, 1}}));
}

TEST_F(FishPathTest, EveryMoverFacesWhereItSwims) {
    Fish* fish = LooseFish(6);
    fish->PathiTween();
    Fish* curve = LooseFish(1);
    curve->runAction(myBezierTo::create(4, {{600, 100}, {0, 500}, {600, 500}}).get());
    // 180 frames are 3 s, less than the curve's 4 s, so it is still moving in the last comparison;
    // a fish at rest would give no direction to compare with.
    for (int i = 0; i < 180; ++i) {
        eng::Vec2 before = fish->getPosition(), curveBefore = curve->getPosition();
        Frames(1);
        EXPECT_NEAR(AngleDiff(fish->getRotation(), FishHeading(before, fish->getPosition())), 0, 0.5) << i;
        EXPECT_NEAR(AngleDiff(curve->getRotation(), FishHeading(curveBefore, curve->getPosition())), 0, 0.5) << i;
    }
}

TEST_F(FishPathTest, TweenCrossesInItsTotalTime) {
    Fish* fish = LooseFish(6);
    srand48(3);
    fish->PathiTween();
    EXPECT_FLOAT_EQ(fish->getPositionX(), W() * 1.3f);
    EXPECT_GE(fish->getPositionY(), 30);
    Step(60);
    EXPECT_NEAR(fish->getPositionX(), -0.3f * W(), 1.0);
    EXPECT_EQ(fish->getNumberOfRunningActions(), 0u);
}

TEST_F(FishPathTest, GroupCurveFlipsThePictureWhenSwimmingRight) {
    Fish* left = LooseFish(0);
    left->PathBazier(900, {1000, 0}, {{0, 0}, {1000, 600}, {0, 600}}, 0);
    EXPECT_FALSE(left->getFishSprite()->isFlippedX());
    Fish* right = LooseFish(0);
    right->PathBazier(900, {0, 0}, {{1000, 0}, {0, 600}, {1000, 600}}, 0);
    EXPECT_TRUE(right->getFishSprite()->isFlippedX());
}

TEST_F(FishPathTest, MidGroupFishHidesUntilItsDelayThenEntersFromTheCentre) {
    Fish* fish = LooseFish(6);
    fish->PathiBazierRot(100, {568, 320}, {568, 400}, {{568, 200}, {700, 320}, {700, 320}},
                         {{568, 800}, {300, 320}, {300, 320}}, 1.0f);
    EXPECT_FALSE(fish->isVisible());
    Step(0.9f);
    EXPECT_FALSE(fish->isVisible());
    Step(0.4f);
    EXPECT_TRUE(fish->isVisible());
}

}  // namespace
