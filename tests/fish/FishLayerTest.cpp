// The spawner: its tick, formations, group waves, pool, queries, pause and leave.
#include <gtest/gtest.h>

#include <set>

#include "SeaFixture.h"
#include "data/DataDefine.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Sprite.h"
#include "items/ItemMgr.h"
#include "weapons/FishUserData.h"
#include "weapons/PhysicsMgr.h"

namespace {

// The tests share sea_ and call its spawning methods directly, or let the game clock run through
// Step and Frames. Much of the spawner is random, so tests either seed the generator or check
// ranges that hold for any draw.
class FishLayerTest : public SeaFixture {
protected:
    // The order matters: the sea is looked up only once the game is running.
    void SetUp() override {
        SeaFixture::SetUp();
        RunGame();
        sea_ = Sea();
    }
    // Original odds stand in for the kind. Kinds that share their odds, such as 0 and 1 with odds
    // 2, fall together, so a set of size 1 proves equal odds rather than one kind.
    std::set<int> KindsOfActive() {
        std::set<int> kinds;
        for (Fish* f : sea_->getFishes()) kinds.insert(f->getOriginalOdds());
        return kinds;
    }
    FishLayer* sea_ = nullptr;
};

TEST_F(FishLayerTest, ThePoolGrowsByTenWhenEmptyAndReusesFishWithOneFreshBody) {
    EXPECT_EQ(sea_->getPooledCount(), 0u);
    Fish* first = ActiveFish(0, {500, 300});
    // The empty pool was filled with ten fish and one was handed out, which leaves nine.
    EXPECT_EQ(sea_->getPooledCount(), 9u);
    EXPECT_EQ(sea_->getActiveCount(), 1u);
    eng::PhysicsBody* body = eng::PhysicsBody::of(first);
    ASSERT_TRUE(body);
    EXPECT_EQ(body->getCategoryBitmask(), 4u);
    EXPECT_EQ(body->getContactTestBitmask(), 13u);
    EXPECT_EQ(first->getAnchorPoint(), eng::Vec2(0.5f, 0.5f));
    EXPECT_EQ(PhysicsMgr::GetLiveRecordCount(), 1);

    // Back to the pool and out again, ten times over: still one body, one shape and one record.
    for (int life = 0; life < 10; ++life) {
        sea_->RemoveFishData(first);
        // The body stays attached to a pooled fish and is merely disabled, so the next life can
        // use it again.
        EXPECT_FALSE(eng::PhysicsBody::of(first)->isEnabled());
        // Odd lives take entry 18 and even ones entry 2, so the fish changes its looks each time
        // and a shape kept from the previous life would show up in the size check below.
        const FishData& data = sea_->getFishMgr().getFishData(life % 2 ? 18 : 2);
        Fish* again = sea_->GetFishFromUnUsedList(data.frameName, sea_, FISH_NORMAL, data, 0);
        // The pool is last in, first out. That is why the loop gets the same fish each time and
        // can compare its body with the first one.
        ASSERT_EQ(again, first) << "the pool hands out its last fish";
        sea_->AddFishData(again, data.boundWidth, data.boundHeight);
        EXPECT_EQ(eng::PhysicsBody::of(again), body);
        EXPECT_TRUE(body->isEnabled());
        // A shape added per life without dropping the old one would make this 2 on the first pass.
        ASSERT_EQ(body->getShapes().size(), 1u);
        EXPECT_EQ(body->getShapes()[0]->getSize(), again->getFishSprite()->getContentSize());
        EXPECT_EQ(PhysicsMgr::GetLiveRecordCount(), 1);
    }
    EXPECT_EQ(sea_->getPooledCount(), 9u);
}

TEST_F(FishLayerTest, AFishHandedBackTwiceIsPooledOnce) {
    Fish* fish = ActiveFish(0, {500, 300});
    // The second return must do nothing. If the pointer were pooled twice, two later spawns would
    // share one fish.
    sea_->RemoveFishData(fish);
    sea_->RemoveFishData(fish);
    EXPECT_EQ(sea_->getPooledCount(), 10u);
    EXPECT_EQ(sea_->getActiveCount(), 0u);
}

TEST_F(FishLayerTest, AtNoFishAFirstTickLaunchesAFormation) {
    // The first argument is the number of fish the spawner is to reckon with, the second the
    // level. Multiples of 7 launch a formation, and 0 is one of them.
    sea_->createfish(0, 1);
    ASSERT_GE(sea_->getActiveCount(), 6u);
    EXPECT_EQ(KindsOfActive().size(), 1u) << "a formation is one kind";
    for (Fish* f : sea_->getFishes()) EXPECT_LE(f->getOriginalOdds(), 3) << "formations draw kinds 1-5";
}

TEST_F(FishLayerTest, SingleFishAreMidKindsAndBigOnEveryEleventhAboveLevel4) {
    // 1 is a multiple of neither 7 nor 11, so this gives a single mid fish.
    sea_->createfish(1, 5);
    ASSERT_EQ(sea_->getActiveCount(), 1u);
    int odds = sea_->getFishes()[0]->getOriginalOdds();
    EXPECT_TRUE(odds >= 10 && odds <= 70) << odds;
    // The count is passed in, not read from the sea: 22 = 2 x 11 picks a big kind although one
    // fish is swimming. New fish go to the back of the list, so this one has index 1.
    sea_->createfish(22, 5);
    ASSERT_EQ(sea_->getActiveCount(), 2u);
    odds = sea_->getFishes()[1]->getOriginalOdds();
    EXPECT_TRUE(odds > 70 && odds <= 290) << odds;
    sea_->createfish(22, 4);
    odds = sea_->getFishes()[2]->getOriginalOdds();
    EXPECT_TRUE(odds >= 10 && odds <= 70) << "level 4 never gets big kinds";
}

// With a third skipped, about 200 of 300 calls make a fish. The spread is about 8, so the limits
// of 160 and 240 lie some five deviations away and a chance failure is very unlikely.
TEST_F(FishLayerTest, AFullSeaSkipsAThirdOfItsSingleFish) {
    int made = 0;
    for (int i = 0; i < 300; ++i) {
        size_t before = sea_->getActiveCount();
        // 57 is a multiple of neither 7 nor 11, so each call makes one single fish or none.
        sea_->createfish(57, 1);
        made += static_cast<int>(sea_->getActiveCount() - before);
    }
    EXPECT_GT(made, 160);
    EXPECT_LT(made, 240);
}

TEST_F(FishLayerTest, FortyFishGetAtMostOneMoreFishATick) {
    sea_->SetStopCreateFishes(false);
    sea_->SetSpecial(false);
    // Counts that are no multiple of 7 (those launch a formation instead).
    for (size_t count : {40u, 41u, 45u, 50u}) {
        while (sea_->getActiveCount() < count) ActiveFish(8, {-500, -500});
        // Ten fixed seeds give ten repeatable sets of draws. The surplus fish is taken out after
        // each tick, so every seed starts from exactly count fish.
        for (int seed = 1; seed <= 10; ++seed) {
            srand48(seed);
            sea_->addFish(0.6f);
            EXPECT_LE(sea_->getActiveCount(), count + 1) << count;
            while (sea_->getActiveCount() > count) sea_->RemoveFishData(sea_->getFishes().back());
        }
    }
}

TEST_F(FishLayerTest, TheGroupWaveCountsDownThenSuspendsSpawningFor15Ticks) {
    sea_->SetStopCreateFishes(false);
    // Each tick takes one off the countdown. The tick that goes from 2 to 1 spawns nothing, and
    // the one that reaches 0 launches the wave and sets the pause counter.
    sea_->SetGroupCountdown(2);
    sea_->addFish(0.6f);
    EXPECT_EQ(sea_->GetGroupCountdown(), 1);
    EXPECT_EQ(sea_->getActiveCount(), 0u);
    sea_->addFish(0.6f);
    EXPECT_EQ(sea_->GetGroupCountdown(), 0);
    EXPECT_EQ(sea_->GetPauseCounter(), 115);
    size_t wave = sea_->getActiveCount();
    // The sizes are those of creategroup (60), createMidGroup (24) and createBigGroup (6); 66 is
    // 60 + 6.
    EXPECT_TRUE(wave == 60 || wave == 24 || wave == 6 || wave == 66) << wave;
    // The counter falls by one a tick, from 115 to 100, and nothing spawns on the way. The
    // sixteenth tick starts at 100 and spawns again, so the counter does not have to reach 0 for
    // that.
    for (int tick = 0; tick < 15; ++tick) sea_->addFish(0.6f);
    EXPECT_EQ(sea_->GetPauseCounter(), 100);
    EXPECT_EQ(sea_->getActiveCount(), wave);
    sea_->addFish(0.6f);
    EXPECT_GT(sea_->getActiveCount(), wave) << "spawning again";
}

TEST_F(FishLayerTest, WavesAreArmedOnlyAboveLevel3AndWhenThePauseCounterIsDown) {
    sea_->SetStopCreateFishes(false);
    UserDataMgr::GetInstance()->setLevel(3);
    for (int tick = 0; tick < 600; ++tick) {
        sea_->addFish(0.6f);
        ASSERT_EQ(sea_->GetGroupCountdown(), 0) << "level 3 never arms a wave";
    }
    UserDataMgr::GetInstance()->setLevel(4);
    // Starting from 0 makes the first tick at level 4 already free to arm a wave.
    sea_->SetPauseCounter(0);
    bool armed = false;
    // Arming is a matter of chance, so the loop stops at the first tick that sets the countdown to
    // 5 and gives up after 3000.
    for (int tick = 0; tick < 3000 && !armed; ++tick) {
        // Read before the tick, because the tick itself changes the counter and the condition is
        // about the value it started from.
        int counter = sea_->GetPauseCounter();
        sea_->addFish(0.6f);
        if (sea_->GetGroupCountdown() == 5) {
            armed = true;
            EXPECT_LE(counter, 0);
        }
    }
    EXPECT_TRUE(armed);
    sea_->SetGroupCountdown(0);
    // Forty ticks bring the counter from 50 down to 10, so it stays above 0 for the whole loop.
    sea_->SetPauseCounter(50);
    for (int tick = 0; tick < 40; ++tick) {
        sea_->addFish(0.6f);
        ASSERT_EQ(sea_->GetGroupCountdown(), 0) << "no wave while the counter is above 0";
    }
}

TEST_F(FishLayerTest, WhileStoppedTheTickMakesNothing) {
    sea_->SetStopCreateFishes(true);
    sea_->SetGroupCountdown(1);
    sea_->SetPauseCounter(7);
    // Three seconds would hold about five ticks. Not even the countdown and the pause counter may
    // move while spawning is stopped.
    Step(3);
    EXPECT_EQ(sea_->getActiveCount(), 0u);
    EXPECT_EQ(sea_->GetGroupCountdown(), 1);
    EXPECT_EQ(sea_->GetPauseCounter(), 7);
    sea_->SetStopCreateFishes(false);
    // 0.7 s is longer than the 0.6 s interval, so at least one tick falls into it wherever the
    // timer stood.
    Step(0.7f);
    EXPECT_EQ(sea_->GetGroupCountdown(), 0) << "the tick runs every 0.6 s on the layer's clock";
}

// Each band adds to the choice, up to level 20 where types 1 to 6 all occur. The sets are compared
// for equality, so a type that never turns up fails the test just like one that is not allowed;
// 120 draws make a chance miss very unlikely.
TEST_F(FishLayerTest, SpecialFishChoiceFollowsTheLevelBand) {
    struct Band {
        int level;
        std::set<int> allowed;
    } bands[] = {{9, {FISH_MEGA, FISH_THUNDER_CHAIN, FISH_BONUS}},
                 {14, {FISH_MEGA, FISH_THUNDER_CHAIN, FISH_BONUS, FISH_THUNDER_DIFFUSION}},
                 {19, {FISH_MEGA, FISH_THUNDER_CHAIN, FISH_BONUS, FISH_THUNDER_DIFFUSION, FISH_ITEM}},
                 {20, {1, 2, 3, 4, 5, 6}}};
    for (const Band& band : bands) {
        UserDataMgr::GetInstance()->setLevel(band.level);
        std::set<int> seen;
        for (int i = 0; i < 120; ++i) {
            // ChooseSpecialFish clears the flag, so it is set again for each draw.
            sea_->SetSpecial(true);
            sea_->ChooseSpecialFish(14, band.level);
            EXPECT_FALSE(sea_->getSpecial());
            Fish* made = sea_->getFishes().back();
            seen.insert(made->getFishType());
            // Taken out at once, so the sea does not fill up over the 480 draws.
            sea_->RemoveFishData(made);
        }
        EXPECT_EQ(seen, band.allowed) << "level " << band.level;
    }
}

TEST_F(FishLayerTest, SpecialExtraOddsByMaximumCannonAndLevel) {
    UserDataMgr::GetInstance()->setLevel(5);
    std::vector<int> cannons;
    DataDefine::GetInstance()->setCannonRange(5, cannons);
    float m = DataDefine::GetInstance()->getMaxCannon() * 0.5f;
    // Half the maximum cannon, but at least 20: a maximum of 30 gives 20, one of 60 gives 30.
    int base = m < 20 ? 20 : static_cast<int>(m);
    ASSERT_EQ(base, 20) << "the seeds below are chosen for base 20";
    for (int i = 0; i < 200; ++i) {
        int extra = FishLayer::DrawSpecialExtraOdds();
        // The range is half open: with base 20 the result runs from 20 to 59.
        EXPECT_GE(extra, base);
        EXPECT_LT(extra, 3 * base);
    }
    // extra = trunc(base + 2 base u), u = draw / 2^31, in whole numbers: base + (2 base draw) >> 31. The
    // seeds after the first fifty give draws where float arithmetic would truncate one too high (the last
    // two round u itself up to 1).
    std::vector<long> seeds;
    for (long seed = 1; seed < 50; ++seed) seeds.push_back(seed);
    seeds.insert(seeds.end(), {1423061, 1539232, 1655403, 34469077, 51968190});
    for (int level : {5, 13}) {
        UserDataMgr::GetInstance()->setLevel(level);
        for (long seed : seeds) {
            // With base 20, a draw of 2^30 gives 20 + (40 x 2^30 >> 31) = 40. The product can
            // exceed 32 bits, hence the 2LL.
            long long plain = base + ((2LL * base * DrawAfter(seed, 1)) >> 31);
            // Above level 12 half as much again is added, cut to a whole number after the draw was
            // cut: 40 becomes 60, and 21 becomes 31.
            long long expected = level > 12 ? plain * 3 / 2 : plain;
            // Seeding comes right before the call, so that its first draw is the one the expected
            // value was worked out from.
            srand48(seed);
            EXPECT_EQ(FishLayer::DrawSpecialExtraOdds(), expected) << "seed " << seed << " level " << level;
        }
    }
}

TEST_F(FishLayerTest, SpecialFishCarryTheirDecorations) {
    UserDataMgr::GetInstance()->setLevel(20);
    sea_->CreateOneThunderChainFish();
    sea_->CreateOneThunderDiffusionFish();
    sea_->CreateOneBounsFish();
    sea_->CreateOneItemFish();
    sea_->createmegafish(true);
    sea_->createBlackfish(false);
    // The list keeps the order of creation, so indices 0 to 5 match the six calls above: chain,
    // diffusion, bonus, item, mega, black.
    std::vector<Fish*> fish = sea_->getFishes();
    ASSERT_EQ(fish.size(), 6u);
    EXPECT_TRUE(fish[0]->getChildByName("boundFishCycleSprite"));
    auto* diffusionRing = fish[1]->getChildByName("boundFishCycleSprite");
    ASSERT_TRUE(diffusionRing);
    ASSERT_TRUE(diffusionRing->getShaderProgram()) << "the scene's cannon layer registers the chain program";
    EXPECT_EQ(diffusionRing->getShaderProgram(), eng::ShaderCache::getInstance()->getProgram("ThunderChain"));
    auto* bonusRing = fish[2]->getChildByName("boundFishCycleSprite");
    ASSERT_TRUE(bonusRing);
    EXPECT_EQ(bonusRing->getLocalZOrder(), -1);
    // The value is cut, not rounded: a bet of 5 and odds of 7 would give 52.5 and show 52.
    auto* label = dynamic_cast<eng::LabelAtlas*>(fish[2]->getChildByName("boundFishLabel"));
    ASSERT_TRUE(label);
    // Level 20 > 12: bet x odds x 1.5.
    EXPECT_EQ(label->getString(),
              std::to_string(static_cast<int>(game_->getCurrentBet() * fish[2]->getOdds() * 1.5)));
    EXPECT_TRUE(fish[3]->getChildByName("ItemSprite"));
    EXPECT_EQ(fish[4]->getOriginalOdds(), 300);
    EXPECT_EQ(fish[5]->getOriginalOdds(), 300);
    // Here the program sits on the fish's own sprite, whereas the diffusion fish above carries its
    // program on the ring.
    EXPECT_EQ(fish[5]->getFishSprite()->getShaderProgram(),
              eng::ShaderCache::getInstance()->getProgram("fishshadow"));
    // Only the first four are drawn from the mid kinds; the mega and black fish have odds 300.
    for (int i = 0; i < 4; ++i) {
        int odds = fish[i]->getOriginalOdds();
        EXPECT_TRUE(odds >= 10 && odds <= 70) << "special fish are mid kinds";
    }
}

// Level 12 is the last with the factor 2, so a bet of 10 on odds 7 shows 140. One level higher the
// factor is 1.5.
TEST_F(FishLayerTest, ABonusFishShowsTwiceItsValueUpToLevel12) {
    UserDataMgr::GetInstance()->setLevel(12);
    sea_->CreateOneBounsFish();
    Fish* fish = sea_->getFishes()[0];
    auto* label = dynamic_cast<eng::LabelAtlas*>(fish->getChildByName("boundFishLabel"));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->getString(), std::to_string(game_->getCurrentBet() * fish->getOdds() * 2));
}

TEST_F(FishLayerTest, FormationsShiftAndMirrorTheirCopy) {
    // The first number is one less than the fish launched. The two 50s are the shift in x and y,
    // and the two flags allow mirroring in each direction.
    ChainsGroupData record(
        2, 0.3f, {1}, {WayPointData({100, 200}, {10, 20}, {30, 40}), WayPointData({900, 300}, {0, 0}, {0, 0})},
        300, 50, 50, true, true);
    for (long seed = 1; seed <= 8; ++seed) {
        // The second and third draws after seeding decide the mirroring in x and y, and 0 means
        // mirror. A further draw put before them in the spawner would break this test.
        long m = DrawAfter(seed, 2) % 2, k = DrawAfter(seed, 3) % 2;
        // The call rewrites the way points of its argument, so each seed needs a fresh copy.
        ChainsGroupData copy = record;
        srand48(seed);
        size_t before = sea_->getActiveCount();
        sea_->CreateChainsFishGroupFromData(copy);
        ASSERT_EQ(sea_->getActiveCount(), before + 3) << "count + 1 fish";
        // The shift is applied before the mirroring: the end point x = 100 becomes 150, or W() -
        // 150 when mirrored, while its control point goes from 10 to W() - 10.
        float x = 100 + 50, y = 200 + 50;  // the end point takes the shift, the controls do not
        if (m == 0) x = W() - x;
        if (k == 0) y = H() - y;
        EXPECT_FLOAT_EQ(copy.wayPoints[0].endPoint.x, x);
        EXPECT_FLOAT_EQ(copy.wayPoints[0].endPoint.y, y);
        EXPECT_FLOAT_EQ(copy.wayPoints[0].firstControlPoint.x, m == 0 ? W() - 10 : 10);
        EXPECT_FLOAT_EQ(copy.wayPoints[0].secondControlPoint.y, k == 0 ? H() - 40 : 40);
        // The last fish has not set off yet and stands at the first way point, after shift and
        // mirroring.
        EXPECT_EQ(sea_->getFishes().back()->getPosition(), eng::Vec2(x, y));
    }
    EXPECT_EQ(record.wayPoints[0].endPoint, eng::Vec2(100, 200)) << "the book's record never changes";
}

TEST_F(FishLayerTest, AFileOfFishLeavesAtItsInterval) {
    ChainsGroupData record(3, 0.5f, {2},
                           {WayPointData({1200, 300}, {}, {}), WayPointData({-200, 300}, {800, 300}, {200, 300})},
                           300, 0, 0, false, false);
    sea_->CreateChainsFishGroupFromData(record);
    std::vector<Fish*> file = sea_->getFishes();
    ASSERT_EQ(file.size(), 4u);
    // Fish leave at 0, 0.5, 1.0 and 1.5 s. At 0.75 s two are on their way and two still wait at
    // the first way point.
    Step(0.75f);
    EXPECT_NE(file[0]->getPosition(), eng::Vec2(1200, 300));
    EXPECT_NE(file[1]->getPosition(), eng::Vec2(1200, 300));
    EXPECT_EQ(file[2]->getPosition(), eng::Vec2(1200, 300));
    EXPECT_EQ(file[3]->getPosition(), eng::Vec2(1200, 300));
}

TEST_F(FishLayerTest, LeaderFormationsGiveEachFollowerItsOwnJitteredPath) {
    // A copy of the stored record, so the call below cannot change the one in the map.
    DataDefineGroupData record = DataDefine::GetInstance()->getGroupDataMap().at(1);
    sea_->CreateDataDefineGroupFromData(record);
    std::vector<Fish*> group = sea_->getFishes();
    ASSERT_EQ(group.size(), 1 + record.followList.size());
    // Index 0 is the leader. Each follower starts up to 100 to the right and above in each
    // direction, 100 itself excluded; no time has passed, so these are the starting points.
    for (size_t i = 1; i < group.size(); ++i) {
        eng::Vec2 d = group[i]->getPosition() - group[0]->getPosition();
        EXPECT_GE(d.x, 0);
        EXPECT_LT(d.x, 100);
        EXPECT_GE(d.y, 0);
        EXPECT_LT(d.y, 100);
    }
}

TEST_F(FishLayerTest, GroupWavesHaveTheirCountsAndDelays) {
    sea_->creategroup();
    EXPECT_EQ(sea_->getActiveCount(), 60u);
    // Up to three kinds may be mixed in this wave, but chance can make it fewer, so only the upper
    // limit is checked.
    EXPECT_EQ(KindsOfActive().size() <= 3, true);
    for (Fish* f : sea_->getFishes()) EXPECT_LE(f->getOriginalOdds(), 9);
    for (Fish* f : sea_->getFishes()) sea_->RemoveFishData(f);

    sea_->createMidGroup();
    EXPECT_EQ(sea_->getActiveCount(), 24u);
    EXPECT_EQ(KindsOfActive().size(), 1u) << "one mid kind for the whole wave";
    for (Fish* f : sea_->getFishes()) sea_->RemoveFishData(f);

    sea_->createBigGroup();
    std::vector<Fish*> big = sea_->getFishes();
    ASSERT_EQ(big.size(), 6u);
    for (Fish* f : big) EXPECT_TRUE(f->getOriginalOdds() == 100 || f->getOriginalOdds() == 150);
    // The big fish share one starting point, so this position also serves to check the first and
    // the third.
    eng::Vec2 start = big[1]->getPosition();
    // 5.9 s stops just short of the second fish's 6 s delay; the further 0.2 s passes it, while
    // the third is still waiting.
    Step(5.9f);
    EXPECT_EQ(big[1]->getPosition(), start) << "the second shark waits 6 s";
    EXPECT_NE(big[0]->getPosition(), start);
    Step(0.2f);
    EXPECT_NE(big[1]->getPosition(), start);
    EXPECT_EQ(big[2]->getPosition(), start);
}

// Starts and lengths are shares of the window, so the checks hold for any window size. The first
// wave starts below the window and stretches over 3 x 0.8 = 2.4 widths.
TEST_F(FishLayerTest, GroupPointsByScreenSize) {
    sea_->LoadGroupPoint(1);
    EXPECT_EQ(sea_->GetGroupPoint().start, eng::Vec2(0.1f * W(), -0.4f * H()));
    EXPECT_FLOAT_EQ(sea_->GetGroupPoint().length, 3 * 0.8f * W());
    sea_->LoadMidGroupPoint(2);
    // The vertical offset from the middle is a share of the width, not of the height, and the
    // length is twice that offset.
    EXPECT_EQ(sea_->GetGroupPoint().start, eng::Vec2(0.5f * W(), 0.5f * H() - 0.15f * W()));
    EXPECT_FLOAT_EQ(sea_->GetGroupPoint().length, 2 * 0.15f * W());
    sea_->LoadBigGroupPoint(7);
    EXPECT_EQ(sea_->GetGroupPoint().start, eng::Vec2(1.1f * W(), -0.2f * H()));
}

TEST_F(FishLayerTest, ATouchOnOverlappingFishLocksTheLowerOdds) {
    Fish* shark = ActiveFish(16, {500, 300});
    Fish* small = ActiveFish(0, {510, 305});
    Frames(1);
    std::vector<Fish*> out;
    // Both fish lie under the point but just one is returned, the one with the lower odds,
    // although the shark was added first.
    EXPECT_EQ(sea_->getTouchedFishList({505, 302}, out), 1);
    EXPECT_EQ(out[0], small);
    eng::Size size = small->getFishSprite()->getContentSize();
    // Half the scaled width of the sprite, so the next touch lands half a unit beyond the small
    // fish's right edge and still on the shark.
    float half = size.width * small->getFishSprite()->getScaleX() / 2;
    EXPECT_EQ(sea_->getTouchedFishList({510 + half + 0.5f, 305}, out), 1);
    EXPECT_EQ(out[0], shark) << "just outside the small fish's box";
    // A miss also empties the list, so nothing from the previous query is left in it.
    EXPECT_EQ(sea_->getTouchedFishList({2000, 2000}, out), 0);
    EXPECT_TRUE(out.empty());
}

// A fish costs its odds times the bet of 10. With a value of 50, green and yellow take 20 each;
// butterfly's 30 would make 70, so the chain ends at 40. The fish are not added in group order, so
// the result cannot come from the order of the list.
TEST_F(FishLayerTest, AChainTakesFishInGroupOrderUntilItsValueRunsOut) {
    Fish* clown = ActiveFish(5, {300, 300});      // odds 7, group 5: 70 > 50
    Fish* butterfly = ActiveFish(3, {400, 300});  // odds 3, group 3
    Fish* green = ActiveFish(0, {500, 300});      // odds 2, group 0
    Fish* yellow = ActiveFish(1, {600, 300});     // odds 2, group 1
    // It is of the same kind as green and would come before yellow if fish outside the window
    // counted.
    Fish* far = ActiveFish(0, {-500, 300});       // outside the window
    (void)clown;
    (void)far;
    Frames(1);
    std::vector<Fish*> out;
    int total = 0;
    EXPECT_EQ(sea_->CoughtFishByItemValue(50, 10, 10, out, total), 2);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], green);
    EXPECT_EQ(out[1], yellow);
    EXPECT_EQ(total, 40);
    // The list is emptied by the caller before each query here; total is not, and the last check
    // shows that it is set afresh rather than added to.
    out.clear();
    EXPECT_EQ(sea_->CoughtFishByItemValue(1000, 3, 10, out, total), 3) << "at most maxCount";
    out.clear();
    // Without green, yellow and butterfly come to 20 + 30 = 50: a sum that exactly meets the value
    // is still allowed.
    green->setCanBeBeaten(false);
    sea_->CoughtFishByItemValue(50, 10, 10, out, total);
    EXPECT_EQ(out[0], yellow);
    EXPECT_EQ(out[1], butterfly);
    EXPECT_EQ(total, 50);
}

TEST_F(FishLayerTest, PauseStopsFishAndSpawningUntilResumed) {
    Fish* fish = ActiveFish(6, {500, 300});
    fish->PathLinear(true);
    Frames(2);
    sea_->SetStopCreateFishes(false);
    sea_->PauseFishes();
    eng::Vec2 at = fish->getPosition();
    size_t count = sea_->getActiveCount();
    // Two seconds hold at least three spawn ticks, so an unchanged count shows that the spawner is
    // held too.
    Step(2);
    EXPECT_EQ(fish->getPosition(), at);
    EXPECT_EQ(sea_->getActiveCount(), count);
    // This call is a toggle; it resumes here because the sea is paused.
    sea_->PauseOrResumeFishes();
    EXPECT_FALSE(sea_->IsFishesPaused());
    Step(1);
    EXPECT_NE(fish->getPosition(), at);
    EXPECT_GT(sea_->getActiveCount(), count);
}

TEST_F(FishLayerTest, LeavingHurriesEveryFishAwayAndResumingSpawnsOnTheNextTick) {
    Fish* fish = ActiveFish(16, {500, 300});
    fish->PathLinear(true);
    sea_->SetStopCreateFishes(false);
    // Leaving stops the spawner as well: at least two ticks fit into the next 1.5 s, yet the sea
    // must end up empty.
    sea_->FishesLeave();
    Step(1.5f);  // a 40 s crossing at 20 times the pace
    EXPECT_EQ(sea_->getActiveCount(), 0u);
    sea_->ResumeCreateFishes();
    // Just over one interval of 0.6 s, so spawning has to come back with the next tick and not
    // later.
    Step(0.61f);
    EXPECT_GT(sea_->getActiveCount(), 0u);
}

TEST_F(FishLayerTest, TheFocusMarkFollowsOneFishAndLeavesWithIt) {
    Fish* a = ActiveFish(6, {500, 300});
    Fish* b = ActiveFish(7, {600, 300});
    // There is one mark, and it moves from fish to fish. It starts at scale 5 and has shrunk to 2
    // after 0.4 s.
    sea_->attachFocusEffect(a);
    EXPECT_EQ(sea_->GetFocusMark()->getParent(), a);
    EXPECT_FLOAT_EQ(sea_->GetFocusMark()->getScaleX(), 5);
    Step(0.4f);
    EXPECT_NEAR(sea_->GetFocusMark()->getScaleX(), 2, 1e-3);
    sea_->attachFocusEffect(b);
    EXPECT_EQ(sea_->GetFocusMark()->getParent(), b);
    EXPECT_FALSE(a->getChildByName("focus"));
    // Removal must take the mark off, or the pooled fish would wear it in its next life.
    sea_->RemoveFishData(b);
    EXPECT_FALSE(sea_->GetFocusMark()->getParent());
}

TEST_F(FishLayerTest, OnlyWeaponItemsDropACard) {
    sea_->setLastCaughtPosition({300, 200});
    int weapon = 0, coins = 0;
    for (int id = 0; id < 40; ++id) {
        CommonItemInfo* info = ItemMgr::GetInstance()->getItemInfo(id);
        // Not every id needs to have an item, so gaps are skipped.
        if (!info) continue;
        DropItem drop;
        drop.itemid = id;
        eng::Node* card = sea_->CreateDropItemFlyToCard(drop);
        // This relies on the order of the category values: the weapon items must lie together from
        // the chain to the torpedo.
        bool isWeapon = info->category >= CATEGORY_THUNDER_CHAIN && info->category <= CATEGORY_TORPEDO;
        EXPECT_EQ(card != nullptr, isWeapon) << id;
        if (card) {
            ++weapon;
            EXPECT_EQ(card->getPosition(), eng::Vec2(300, 200));
            EXPECT_EQ(card->getParent(), sea_);
            // Counted with the card still attached, so that ending the flight must lower it by
            // exactly one. The card must not be used after that call.
            size_t children = sea_->getChildrenCount();
            sea_->DropItemFlyToCardEnd(card);  // the card is gone
            EXPECT_EQ(sea_->getChildrenCount(), children - 1);
        } else {
            ++coins;
        }
    }
    // Both groups must have turned up, or the loop would have proved nothing about one of them.
    EXPECT_GT(weapon, 0);
    EXPECT_GT(coins, 0);
    DropItem none;
    none.itemid = 9999;
    EXPECT_FALSE(sea_->CreateDropItemFlyToCard(none));
}

TEST_F(FishLayerTest, LeavingTheSceneTearsEveryFishDown) {
    ActiveFish(6, {500, 300});
    ActiveFish(7, {600, 300});
    // Two records although the pool was filled with ten fish: those never handed out have none
    // yet.
    EXPECT_EQ(PhysicsMgr::GetLiveRecordCount(), 2);
    eng::Director::getInstance()->replaceScene(eng::Scene::create().get());
    // The scene is swapped while frames run, so the teardown is checked after them. It has to
    // empty the pool as well as the sea.
    Frames(2);
    EXPECT_EQ(PhysicsMgr::GetLiveRecordCount(), 0);
    EXPECT_EQ(sea_->getActiveCount(), 0u);
    EXPECT_EQ(sea_->getPooledCount(), 0u);
}

}  // namespace
