/*
 * Checks how the win manager turns coins and odds into a big-win animation on the counter layer. A
 * win either goes in with id -1 and is judged at once by its own odds, or is summed in a slot
 * reserved for a group of bullets and judged when the last of them ends. The tests follow a slot
 * from reservation through added values and bullet ends to its release, and read the result off
 * the layer. The manager is a shared instance, so each test starts by resetting it with the
 * fixture's layer.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CounterFixture.h"
#include "economy/ShowWinValueMgr.h"
#include "engine/scene/LabelBMFont.h"

namespace {

class ShowWinValueMgrTest : public CounterFixture {
protected:
    void SetUp() override {
        CounterFixture::SetUp();
        mgr_ = ShowWinValueMgr::GetInstance();
        mgr_->reset(layer_);
        // Level 5 lies in the lowest band, so tests that set no other level work with thresholds
        // 75, 151 and 301.
        mgr_->SetBigWinRange(5);
    }
    // The animation the big win plays, "" when none shows.
    std::string Shown() const {
        if (!layer_->isShowingBigWin()) return "";
        return layer_->getBigWinArmature()->getAnimation()->getCurrentMovementID();
    }
    // Ends the playing win by calling the layer's callback directly, so a test need not wait for
    // the animation.
    void EndBigWin() { layer_->money_big_CallFunc(); }

    ShowWinValueMgr* mgr_ = nullptr;
};

TEST_F(ShowWinValueMgrTest, CreationForgetsAnyLayer) {
    ShowWinValueMgr::DestroyInstance();
    ShowWinValueMgr* fresh = ShowWinValueMgr::GetInstance();
    EXPECT_EQ(fresh->getLayer(), nullptr);
    EXPECT_EQ(fresh->GetFreeCount(), 50u);
    fresh->SetBigWinRange(5);
    // Odds of 1000 are far past the top threshold of 301, so only the missing layer can keep this
    // win from showing.
    fresh->ShowWinValue(1000, 1000);  // before a reset with a layer nothing shows
    EXPECT_FALSE(layer_->isShowingBigWin());
}

TEST_F(ShowWinValueMgrTest, ThresholdsFollowThePlayersLevel) {
    struct Case {
        int level;
        std::vector<int> range;
    };
    // The levels sit on both sides of each change of band: 9 and 10, then 19 and 20.
    for (const Case& c :
         {Case{1, {75, 151, 301}}, Case{9, {75, 151, 301}}, Case{10, {201, 500, 1000}}, Case{19, {201, 500, 1000}},
          Case{20, {1000, 3000, 6000}}, Case{45, {1000, 3000, 6000}}}) {
        mgr_->SetBigWinRange(c.level);
        EXPECT_EQ(mgr_->getBigWinRange(), c.range) << c.level;
    }
}

TEST_F(ShowWinValueMgrTest, TheHighestThresholdReachedPicksTheTier) {
    struct Case {
        int odds;
        const char* shown;
    };
    const Case cases[] = {{0, ""},      {74, ""},     {75, "small"}, {150, "small"},
                          {151, "mid"}, {300, "mid"}, {301, "big"},  {5000, "big"}};
    for (const Case& c : cases) {
        mgr_->ShowWinValue(999, c.odds);
        EXPECT_EQ(Shown(), c.shown) << "odds " << c.odds;
        // Without this the next case's win would be dropped, because one is still playing.
        EndBigWin();
    }
}

TEST_F(ShowWinValueMgrTest, AWinJudgedAtOnceShowsItsAmount) {
    // Odds 150 are one short of the middle tier at 151, hence "small".
    EXPECT_FALSE(mgr_->AddValue(-1, 4500, 150));  // shown, though not reported as summed
    EXPECT_EQ(Shown(), "small");
    EXPECT_EQ(layer_->getBigWinLabel()->getString(), "4,500");
    // A second one while the first plays is dropped.
    mgr_->AddValue(-1, 30000, 400);
    EXPECT_EQ(Shown(), "small");
    EXPECT_EQ(layer_->getBigWinLabel()->getString(), "4,500");
}

TEST_F(ShowWinValueMgrTest, NoLayerShowsNothing) {
    mgr_->reset(nullptr);
    mgr_->ShowWinValue(1000, 1000);
    EXPECT_FALSE(layer_->isShowingBigWin());
}

TEST_F(ShowWinValueMgrTest, ALayerThatGoesIsForgotten) {
    GoldCounterLayer* second = AddLayer();
    mgr_->reset(second);
    second->removeFromParent();  // the scene held the only reference
    EXPECT_EQ(mgr_->getLayer(), nullptr);
    mgr_->ShowWinValue(1000, 1000);  // no crash, nothing shown
    EXPECT_FALSE(layer_->isShowingBigWin());
}

TEST_F(ShowWinValueMgrTest, SlotsAreTakenFromTheBackOfTheFreeQueueUntilNoneIsLeft) {
    std::vector<int> ids;
    for (int i = 0; i < 50; ++i) ids.push_back(mgr_->RequareShowWinID(2));
    // A new queue hands out 49 first and 0 last.
    for (int i = 0; i < 50; ++i) EXPECT_EQ(ids[i], 49 - i);
    EXPECT_EQ(mgr_->GetFreeCount(), 0u);
    EXPECT_EQ(mgr_->RequareShowWinID(2), -1);  // the 51st shot's wins show net by net

    // A freed slot goes to the back of the queue and is the next one taken.
    EXPECT_TRUE(mgr_->DestoryBullet(17));
    // Slot 17 was reserved for two bullets, so the first end leaves it in use and the second frees
    // it.
    EXPECT_TRUE(mgr_->IsInUse(17));
    EXPECT_TRUE(mgr_->DestoryBullet(17));
    EXPECT_FALSE(mgr_->IsInUse(17));
    EXPECT_EQ(mgr_->RequareShowWinID(1), 17);
    EXPECT_EQ(mgr_->RequareShowWinID(1), -1);

    mgr_->reset(layer_);
    EXPECT_EQ(mgr_->GetFreeCount(), 50u);
    EXPECT_FALSE(mgr_->IsInUse(17));
    // Reset also restores the queue's order, so 49 comes first again rather than the recently used
    // 17.
    EXPECT_EQ(mgr_->RequareShowWinID(1), 49);
}

TEST_F(ShowWinValueMgrTest, OperationsOnFreeOrUngroupedIdsAreRefused) {
    // 0 and 49 are valid slots that nobody has reserved; 50 and -7 lie outside the range.
    for (int id : {-1, 0, 49, 50, -7}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(mgr_->AddNewBullet(id, 3));
        EXPECT_FALSE(mgr_->DestoryBullet(id));
        // With -1 the win is judged at once, and odds of 500 would show it and break the check
        // after the loop.
        if (id != -1) {
            EXPECT_FALSE(mgr_->AddValue(id, 100, 500));
        }
    }
    EXPECT_FALSE(layer_->isShowingBigWin());  // nothing was summed or shown for free slots
}

TEST_F(ShowWinValueMgrTest, ALauncherOfEightShowsOneGroupedWinWhenTheEighthEnds) {
    // Coins and odds of each child's net; a miss is a bullet that ends without a net.
    struct Child {
        bool net;
        int coins;
        int odds;
    };
    const Child children[] = {{true, 10, 50}, {true, 0, 0},  {true, 30, 100}, {false, 0, 0},
                              {false, 0, 0},  {false, 0, 0}, {false, 0, 0},   {false, 0, 0}};
    const int id = mgr_->RequareShowWinID(8);
    ASSERT_NE(id, -1);
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        if (children[i].net) {
            // The value must go in before the bullet's end, since the last end frees the slot and
            // a free slot refuses values.
            EXPECT_TRUE(mgr_->AddValue(id, children[i].coins, children[i].odds));
        }
        EXPECT_TRUE(mgr_->DestoryBullet(id));
        if (i < 7) {
            EXPECT_FALSE(layer_->isShowingBigWin());
            EXPECT_TRUE(mgr_->IsInUse(id));
        }
    }
    // The sums are 10 + 0 + 30 = 40 coins and 50 + 0 + 100 = 150 odds.
    EXPECT_EQ(Shown(), "small");  // odds 150 at level 5
    EXPECT_EQ(layer_->getBigWinLabel()->getString(), "40");
    EXPECT_FALSE(mgr_->IsInUse(id));
    EXPECT_FALSE(mgr_->DestoryBullet(id));
}

TEST_F(ShowWinValueMgrTest, AddedBulletsKeepTheSlotOpenAndSmallGroupsShowNothing) {
    const int id = mgr_->RequareShowWinID(2);
    // Two reserved plus three added makes five ends: four leave the slot open and the fifth closes
    // it.
    EXPECT_TRUE(mgr_->AddNewBullet(id, 3));
    EXPECT_TRUE(mgr_->AddValue(id, 20, 20));
    EXPECT_TRUE(mgr_->AddValue(id, 20, 20));
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(mgr_->DestoryBullet(id));
    EXPECT_TRUE(mgr_->IsInUse(id));
    EXPECT_TRUE(mgr_->DestoryBullet(id));
    EXPECT_FALSE(mgr_->IsInUse(id));
    EXPECT_FALSE(layer_->isShowingBigWin());  // odds 40 < 75

    // A reused slot starts from nothing.
    EXPECT_EQ(mgr_->RequareShowWinID(1), id);
    EXPECT_TRUE(mgr_->AddValue(id, 5, 80));
    EXPECT_TRUE(mgr_->DestoryBullet(id));
    EXPECT_EQ(Shown(), "small");
    // Had the earlier 40 coins stayed in the slot, this would read 45.
    EXPECT_EQ(layer_->getBigWinLabel()->getString(), "5");
}

TEST_F(ShowWinValueMgrTest, ASlotReservedForNoBulletIsFreedByItsFirstEnd) {
    // A count of zero still takes a slot, which stays in use until an end is reported.
    const int id = mgr_->RequareShowWinID(0);
    EXPECT_TRUE(mgr_->DestoryBullet(id));
    EXPECT_FALSE(mgr_->IsInUse(id));
}

}  // namespace
