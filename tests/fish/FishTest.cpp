// A fish's life: its odds and size by level and role, the hit tint, the capture and the return to the pool.
#include <gtest/gtest.h>

#include <vector>

#include "SeaFixture.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/scene/Sprite.h"
#include "weapons/PhysicsMgr.h"

namespace {

// Adds two helpers to the sea fixture: one tells a golden fish by the shader on its sprite, the
// other looks for a seed that yields the wanted outcome.
class FishTest : public SeaFixture {
protected:
    bool IsGolden(Fish* fish) {
        eng::ShaderProgram* program = fish->getFishSprite()->getShaderProgram();
        return program && program->getName() == "fishgold";
    }
    // A fish of kind `id` reset at `level`; searches seeds for the golden outcome asked for.
    Fish* ResetAt(int id, int level, bool golden, FishType type = FISH_NORMAL, int extra = 0) {
        // The level has to be set before the resets, because the odds and the golden chance depend
        // on it.
        UserDataMgr::GetInstance()->setLevel(level);
        Fish* fish = LooseFish(id, type, extra);
        const FishData& data = fishMgr_.getFishData(id);
        // Seeds 1 to 499 are tried in order, so the result repeats from run to run. A null result
        // means that none of them gave the outcome, which is how the tests check that a fish does
        // not turn golden.
        for (long seed = 1; seed < 500; ++seed) {
            srand48(seed);
            fish->ResetFish(data.frameName, nullptr, type, data, extra);
            if (IsGolden(fish) == golden) return fish;
        }
        return nullptr;
    }
};

// The expected odds are the catalogue odds, plus any extra, times the level's factor and then the
// role's. Kind 6 with 5 extra has 5 + 10 = 15, and x20 at level 30 makes 300; the black fish of
// 300 becomes 300 x 15 x 2 = 9000 at level 25. Gold also enlarges the fish, from 1.4 to 2.1.
TEST_F(FishTest, OddsAndScaleFollowLevelAndRole) {
    RunGame();  // registers the fish programs
    struct Case {
        int id, level;
        bool golden;
        FishType type;
        int extra;
        int odds;
        float scale;
    } cases[] = {
        {0, 25, false, FISH_NORMAL, 0, 40, 1.4f},          // odds 2 at 20-29: x20
        {15, 35, false, FISH_NORMAL, 0, 750, 1.4f},        // odds 75 at 30+: x10
        {8, 15, true, FISH_NORMAL, 0, 180, 2.1f},          // golden 30: x2, then x3
        {8, 9, false, FISH_NORMAL, 0, 30, 1.4f},           // below level 10 nothing multiplies
        {0, 12, false, FISH_NORMAL, 0, 20, 1.4f},          // odds 2 at 10-19: x10
        {14, 12, false, FISH_NORMAL, 0, 210, 1.4f},        // odds 70 is mid: x3
        {6, 30, false, FISH_BONUS, 5, 300, 1.82f},         // 5 + 10 = 15 at 30+: x20, special size
        {6, 9, false, FISH_THUNDER_CHAIN, 25, 35, 1.82f},  // level 9: no multiplier
        {18, 9, false, FISH_BLACK, 0, 600, 1.5f},          // black: x2 only
        {18, 25, false, FISH_BLACK, 0, 9000, 1.5f},        // x15 then x2
        {18, 12, false, FISH_MEGA, 0, 900, 1.5f},          // x3
    };
    for (const Case& c : cases) {
        Fish* fish = ResetAt(c.id, c.level, c.golden, c.type, c.extra);
        ASSERT_TRUE(fish) << c.id;
        EXPECT_EQ(fish->getOdds(), c.odds) << "kind " << c.id << " level " << c.level;
        EXPECT_NEAR(fish->getScale(), c.scale, 1e-4) << "kind " << c.id << " level " << c.level;
        // Asked as a plain node, the fish still answers with its own scale.
        EXPECT_NEAR(static_cast<const eng::Node*>(fish)->getScale(), c.scale, 1e-4);
        EXPECT_NEAR(fish->getFishSprite()->getScaleX(), c.scale, 1e-4);
        EXPECT_EQ(fish->getOriginalOdds(), fishMgr_.getFishData(c.id).odds);
        // The order is the negated odds, so a fish worth more is drawn beneath the cheaper ones.
        EXPECT_EQ(fish->getLocalZOrder(), -c.odds);
        EXPECT_EQ(fish->getPosition(), Fish::kPoolPosition);
    }
}

TEST_F(FishTest, ASpecialFishSwimsSlowerAndNeverTurnsGolden) {
    RunGame();
    // With extra odds no seed may turn up gold, so this search has to run out. The next one asks
    // for a plain fish, which must swim at a third of the listed 600.
    Fish* fish = ResetAt(2, 25, true, FISH_BONUS, 5);  // swim speed 600
    EXPECT_FALSE(fish) << "a fish with extra odds never turns golden";
    fish = ResetAt(2, 25, false, FISH_BONUS, 5);
    ASSERT_TRUE(fish);
    EXPECT_FLOAT_EQ(fish->getSwimSpeed(), 200);
    EXPECT_NEAR(fish->getScale(), 1.82f, 1e-4);
}

TEST_F(FishTest, AGoldenFishIsDrawnGoldAndOnlyAboveOdds20FromLevel10) {
    RunGame();
    EXPECT_FALSE(ResetAt(7, 15, true)) << "odds 20 never turns golden";
    EXPECT_FALSE(ResetAt(8, 9, true)) << "below level 10 nothing turns golden";
    // Kind 16 has odds of 100, which double at level 20 and then take x5 for gold, whereas the 30
    // of kind 8 takes x3.
    Fish* fish = ResetAt(16, 20, true);
    ASSERT_TRUE(fish);
    EXPECT_EQ(fish->getOdds(), 100 * 2 * 5);
}

TEST_F(FishTest, TheMegaShowIsScheduledByLevelAndDraw) {
    // Below level 10 always; from level 10 only when the first draw is even.
    for (int level : {5, 15}) {
        UserDataMgr::GetInstance()->setLevel(level);
        for (long seed = 1; seed <= 20; ++seed) {
            Fish* fish = LooseFish(18, FISH_MEGA);
            // The first draw is read and the seed set again, so ResetFish meets that same draw.
            // Seeding comes after LooseFish, which resets the fish itself and may use up draws; a
            // show scheduled by that earlier reset must be gone when this one decides against it.
            srand48(seed);
            long r = lrand48();
            srand48(seed);
            fish->ResetFish("sh_0001.png", nullptr, FISH_MEGA, fishMgr_.getFishData(18), 0);
            bool expected = level < 10 || r % 2 == 0;
            EXPECT_EQ(fish->getIsChgToSpecialFish(), expected) << level << " " << seed;
            EXPECT_EQ(fish->isScheduled(Fish::kKeySpecial), expected);
        }
    }
}

TEST_F(FishTest, TheMegaShowStartsTwoToFourSecondsAfterTheResetAndSwimsOnToItsDestination) {
    UserDataMgr::GetInstance()->setLevel(1);
    Fish* fish = LooseFish(18, FISH_MEGA);
    srand48(11);
    // The second draw after the seed picks 2, 3 or 4 s. DrawAfter moves the generator on, so the
    // seed is set once more before the reset under test.
    long r = DrawAfter(11, 2) % 3 + 2;
    srand48(11);
    fish->ResetFish("sh_0001.png", nullptr, FISH_MEGA, fishMgr_.getFishData(18), 0);
    fish->PathMegaLinear(true);
    Step(r - 0.1f);
    EXPECT_FALSE(fish->getFishSprite()->getActionByTag(Fish::kTagSpecial));
    Step(0.2f);
    EXPECT_TRUE(fish->getFishSprite()->getActionByTag(Fish::kTagSpecial));
    EXPECT_EQ(fish->getLocalZOrder(), 0);
    eng::Vec2 held = fish->getPosition();
    Step(0.3f);
    EXPECT_EQ(fish->getPosition(), held) << "the fish stops for its show";
    EXPECT_NEAR(fish->getFishSprite()->getScaleX(), 2.2f, 1e-3);
    Step(5);
    EXPECT_TRUE(fish->getFishSprite()->getActionByTag(Fish::kTagSwim));
    EXPECT_NE(fish->getPosition(), held);
    Step(30);
    EXPECT_EQ(fish->getPosition(), fish->getDestination());
}

// Level 1 makes the show certain, and 5 s goes past its latest start at 4 s, so a missing action
// means that the capture cancelled it.
TEST_F(FishTest, AFishCaughtBeforeItsMegaShowNeverShows) {
    Fish* fish = LooseFish(18, FISH_MEGA);
    fish->PathMegaLinear(true);
    ASSERT_TRUE(fish->getIsChgToSpecialFish());
    fish->beCaught(true);
    Step(5);
    EXPECT_FALSE(fish->getFishSprite()->getActionByTag(Fish::kTagSpecial));
}

// The show comes before the death: the fish stands still and grows to 5 while getDead is false,
// and it is caught only when the frames are through. A further 1.1 s covers the capture, after
// which it has left the active list and the next special fish is allowed.
TEST_F(FishTest, TheBlackFishGrowsThroughItsShowAndEndsCaughtInBlack) {
    GameScene* game = RunGame();
    FishLayer* sea = game->getFishLayer();
    sea->createBlackfish(true);
    ASSERT_EQ(sea->getActiveCount(), 1u);
    Fish* fish = sea->getFishes()[0];
    Step(1);
    eng::Vec2 at = fish->getPosition();
    fish->ChgToBlackFishDead();
    Step(0.3f);
    EXPECT_NEAR(fish->getFishSprite()->getScaleX(), 5, 1e-3);
    EXPECT_EQ(fish->getPosition(), at) << "the fish stops for its end";
    EXPECT_FALSE(fish->getDead());
    Step(3);  // the show's frames at 0.1 s each
    EXPECT_TRUE(fish->getDead());
    EXPECT_EQ(fish->getFishSprite()->getColor(), eng::Color3B(0, 0, 0));
    Step(1.1f);
    EXPECT_EQ(sea->getActiveCount(), 0u);
    EXPECT_TRUE(sea->getSpecial());
}

// Comparing the action's address shows that the second hit started no new tint. The timing shows
// it too: 0.5 + 2.9 = 3.4 s lies before the 3.6 s mark and 3.8 s after it, while a tint restarted
// at 0.5 s would hold the clock down until 4.1 s.
TEST_F(FishTest, ASecondHitDuringTheTintChangesNothing) {
    Fish* fish = LooseFish(6);  // on-hit speed 0.15
    fish->PathLinear(true);
    fish->onHit();
    eng::Action* tint = fish->getFishSprite()->getActionByTag(Fish::kTagHitTint);
    ASSERT_TRUE(tint);
    EXPECT_FLOAT_EQ(fish->getOwnClock()->getTimeScale(), 0.15f);
    Step(0.5f);
    fish->onHit();
    EXPECT_EQ(fish->getFishSprite()->getActionByTag(Fish::kTagHitTint), tint);
    EXPECT_FLOAT_EQ(fish->getOwnClock()->getTimeScale(), 0.15f);
    // 90 % of the 0.6 s tint on a clock at 0.15: 3.6 s of real time.
    Step(2.9f);
    EXPECT_FLOAT_EQ(fish->getOwnClock()->getTimeScale(), 0.15f);
    Step(0.4f);
    EXPECT_FLOAT_EQ(fish->getOwnClock()->getTimeScale(), 1.0f);
    EXPECT_EQ(fish->getFishSprite()->getColor(), eng::Color3B(138, 168, 255));
}

TEST_F(FishTest, AHitFromAStepTintsAgainInALaterStepOrAnotherWorld) {
    Fish* fish = LooseFish(6);
    fish->PathLinear(true);
    const int worldA = 0, worldB = 0;
    fish->onHitDuringStep(&worldA, 7);
    ASSERT_TRUE(fish->getFishSprite()->getActionByTag(Fish::kTagHitTint));
    Step(4.0f);  // the tint and the slow clock are over
    ASSERT_FALSE(fish->getFishSprite()->getActionByTag(Fish::kTagHitTint));
    ASSERT_FLOAT_EQ(fish->getOwnClock()->getTimeScale(), 1.0f);
    // One case keeps the world and moves to the next step, the other repeats step number 7 in a
    // different world. Both must count as new hits, so a hit is told apart by world and step
    // together.
    struct Case {
        const void* world;
        uint64_t step;
    } cases[] = {{&worldA, 8}, {&worldB, 7}};
    for (const Case& c : cases) {
        fish->onHitDuringStep(c.world, c.step);
        EXPECT_TRUE(fish->getFishSprite()->getActionByTag(Fish::kTagHitTint)) << "step " << c.step;
        EXPECT_FLOAT_EQ(fish->getOwnClock()->getTimeScale(), 0.15f) << "step " << c.step;
        Step(4.0f);
    }
}

// At scale 20 the 0.6 s tint lasts 0.03 s, so it is long over after 0.2 s. Neither its start nor
// its end may take the clock off the leaving speed.
TEST_F(FishTest, AFishHitWhileTheSeaLeavesKeepsHurrying) {
    GameScene* game = RunGame();
    Fish* fish = ActiveFish(6, {500, 300});
    fish->PathLinear(true);
    game->getFishLayer()->FishesLeave();
    EXPECT_FLOAT_EQ(fish->getOwnClock()->getTimeScale(), Fish::kLeaveTimeScale);
    fish->onHit();
    EXPECT_FLOAT_EQ(fish->getOwnClock()->getTimeScale(), Fish::kLeaveTimeScale) << "no slow-down from 20";
    Step(0.2f);
    EXPECT_FALSE(fish->getFishSprite()->getActionByTag(Fish::kTagHitTint)) << "the tint ran on the hurried clock";
    EXPECT_FLOAT_EQ(fish->getOwnClock()->getTimeScale(), Fish::kLeaveTimeScale);
}

TEST_F(FishTest, ItemFishCyclesItsCardEveryTwoSeconds) {
    GameScene* game = RunGame();
    FishLayer* sea = game->getFishLayer();
    sea->CreateOneItemFish();
    ASSERT_EQ(sea->getActiveCount(), 1u);
    Fish* fish = sea->getFishes()[0];
    auto* card = dynamic_cast<eng::Sprite*>(fish->getChildByName("ItemSprite"));
    ASSERT_TRUE(card);
    EXPECT_EQ(fish->getItemNumber(), 1);
    const char* expected[] = {"card_2.png", "card_3.png", "card_1.png"};
    for (int i = 0; i < 3; ++i) {
        Step(2.0f);
        // Gives 2, 3 and 1 for i = 0, 1 and 2, so the third change wraps back to the first card.
        EXPECT_EQ(fish->getItemNumber(), (i + 1) % 3 + 1);
        EXPECT_TRUE(
            card->isFrameDisplayed(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(expected[i])))
            << expected[i];
    }
}

TEST_F(FishTest, ACaughtFishPulsesFadesAndReturnsToThePoolAfterASecond) {
    GameScene* game = RunGame();
    FishLayer* sea = game->getFishLayer();
    Fish* fish = ActiveFish(3, {400, 300});
    fish->PathLinear(true);
    Frames(2);
    eng::Vec2 at = fish->convertToWorldSpaceAR(eng::Vec2::ZERO);
    fish->beCaught(true);
    EXPECT_TRUE(fish->getDead());
    EXPECT_FALSE(eng::PhysicsBody::of(fish)->isEnabled());
    EXPECT_EQ(sea->getLastCaughtPosition(), at);
    EXPECT_EQ(fish->getFishSprite()->getColor(), eng::Color3B(168, 198, 255));
    Step(0.9f);
    EXPECT_EQ(sea->getActiveCount(), 1u);
    EXPECT_EQ(fish->getPosition(), at) << "a caught fish stops where it is";
    Step(0.2f);
    EXPECT_EQ(sea->getActiveCount(), 0u);
    EXPECT_EQ(fish->getPosition(), Fish::kPoolPosition);
}

TEST_F(FishTest, ARecycledFishStartsItsNewLifeClean) {
    GameScene* game = RunGame();
    FishLayer* sea = game->getFishLayer();
    Fish* fish = ActiveFish(3, {400, 300});
    fish->PathLinear(true);
    fish->beCaught(true);
    Step(1.1f);  // back in the pool while the capture pulse still runs
    ASSERT_EQ(sea->getActiveCount(), 0u);
    const FishData& data = sea->getFishMgr().getFishData(1);
    Fish* again = nullptr;
    std::vector<Fish*> taken;
    // The pool chooses which fish comes out, so fish are taken until the same object returns. They
    // are held back meanwhile, since returning them inside the loop could bring the same ones out
    // again.
    while (!again) {
        Fish* f = sea->GetFishFromUnUsedList(data.frameName, sea, FISH_NORMAL, data, 0);
        taken.push_back(f);
        if (f == fish) again = f;
    }
    EXPECT_EQ(again->getScaleX(), 1.0f);
    EXPECT_EQ(again->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(again->getDead());
    EXPECT_EQ(again->getFishSprite()->getOpacity(), 255);
    EXPECT_EQ(again->getFishSprite()->getColor(), eng::Color3B::WHITE);
    // A leftover pulse would change the scale only as frames pass, so the scale is read again
    // after 1 s of the new life.
    again->PathLinear(true);
    Step(1.0f);
    EXPECT_EQ(again->getScaleX(), 1.0f) << "no pulse from the last life";
    for (Fish* f : taken) {  // back to the pool, so the scene's end frees their records
        sea->AddFishData(f, 60, 30);
        sea->RemoveFishData(f);
    }
}

TEST_F(FishTest, ThePathEndRemovesTheDecorationsAndHandsTheFishBack) {
    GameScene* game = RunGame();
    FishLayer* sea = game->getFishLayer();
    UserDataMgr::GetInstance()->setLevel(13);
    sea->CreateOneBounsFish();
    ASSERT_EQ(sea->getActiveCount(), 1u);
    Fish* fish = sea->getFishes()[0];
    // Both decorations must be found first, or their absence after moveEnd would prove nothing.
    // Calling moveEnd directly saves swimming the whole path.
    EXPECT_TRUE(fish->getChildByName("boundFishCycleSprite"));
    EXPECT_TRUE(fish->getChildByName("boundFishLabel"));
    fish->moveEnd();
    EXPECT_FALSE(fish->getChildByName("boundFishCycleSprite"));
    EXPECT_FALSE(fish->getChildByName("boundFishLabel"));
    EXPECT_EQ(sea->getActiveCount(), 0u);
    EXPECT_TRUE(sea->getSpecial()) << "a special fish leaving allows the next";
}

}  // namespace
