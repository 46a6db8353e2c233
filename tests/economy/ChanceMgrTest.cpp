/*
 * Checks the pools behind the game's winnings: cycle lengths and tops, the catch draw, the extra
 * charges, and the save file. Many tests set the numbers of a cycle by hand through the reference
 * that getItemCycle returns, run one step, and look at the pool, the counter and the tally.
 * ChanceMgr is one object for the process and reads its save when it is created, so a test of
 * loading writes the file first, destroys the object and asks for it again. Random results are
 * tested by range over many rounds or by rate within a margin.
 */
#include "economy/ChanceMgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <vector>

#include "support/GameTestEnv.h"
#include "support/LogCapture.h"

namespace {

class ChanceMgrTest : public GameTestEnv {
protected:
    // Puts the player at a level with that level's cannon list, as the fishing scene would.
    void AtLevel(int level) {
        // The level and the maximum cannon are held by two different objects, and the top of a
        // cycle depends on both, so they are set together.
        UserDataMgr::GetInstance()->setLevel(level);
        std::vector<int> cannons;
        DataDefine::GetInstance()->setCannonRange(level, cannons);
    }
    void WriteSave(const std::string& json) {
        // The text is scrambled in the same way as a real save. Call this while no ChanceMgr
        // exists, because the file is read at creation.
        std::ofstream(SavePath(ChanceMgr::kSaveFileName)) << DataEncode::GetInstance()->GetEncodeData(json);
    }
};

TEST_F(ChanceMgrTest, FirstStartHasAPoolOf200AndNothingElse) {
    ChanceMgr* m = ChanceMgr::GetInstance();
    EXPECT_DOUBLE_EQ(m->getItemCycle().Buffer, 200.0);
    EXPECT_DOUBLE_EQ(m->getBonusCycle().Buffer, 0.0);
    EXPECT_EQ(m->getDedicateBuffer(), 0);
    EXPECT_EQ(m->getNextLevel(), 0);
    EXPECT_EQ(m->GetName(), "ChanceMgr");
}

TEST_F(ChanceMgrTest, CycleLengthByLevel) {
    ChanceCycle& c = ChanceMgr::GetInstance()->getItemCycle();
    for (int i = 0; i < 200; ++i) {
        AtLevel(1);
        c.ResetCycle();
        EXPECT_EQ(c.Cycle, 10u);
        AtLevel(2);
        c.ResetCycle();
        EXPECT_GE(c.Cycle, 30u);
        // Level 1 has a fixed length of 10, but from level 2 the length is drawn, here between 30
        // and 45, which is why the test repeats.
        EXPECT_LE(c.Cycle, 30u + 14u + 1u);
        EXPECT_EQ(c.Counter, 0u);
    }
}

TEST_F(ChanceMgrTest, TopRangesByLevelAndMaximumCannon) {
    struct Case {
        int level, lowest, highest;
    };
    // Before any cannon list the maximum cannon is 1; then the level's own maximum counts.
    const Case cases[] = {{19, 7800, 9600}, {20, 6000, 8700}};
    ChanceCycle& c = ChanceMgr::GetInstance()->getItemCycle();
    for (const Case& k : cases) {
        AtLevel(k.level);
        // The low mark starts far above the tops expected here, so the first draw replaces it.
        int lo = 1 << 30, hi = 0;
        for (int i = 0; i < 500; ++i) {
            c.ResetTop();
            lo = std::min(lo, c.Top);
            hi = std::max(hi, c.Top);
            EXPECT_EQ(c.Top % DataDefine::GetInstance()->getMaxCannon(), 0);
        }
        // These are exact comparisons, so both ends of the range must be drawn at least once; that
        // is what the 500 rounds are for.
        EXPECT_EQ(lo, k.lowest) << "level " << k.level;
        EXPECT_EQ(hi, k.highest) << "level " << k.level;
    }
}

TEST_F(ChanceMgrTest, TopBeforeAnyCannonListUsesMaximumCannonOne) {
    UserDataMgr::GetInstance()->setLevel(5);
    // The top read below was drawn while the object was created, so the level has to be set before
    // it is made anew.
    ChanceMgr::DestroyInstance();
    ChanceMgr* m = ChanceMgr::GetInstance();
    EXPECT_GE(m->getItemCycle().Top, 25);
    EXPECT_LE(m->getItemCycle().Top, 34);
}

TEST_F(ChanceMgrTest, ItemPoolCheckOnlyWhenDue) {
    ChanceMgr* m = ChanceMgr::GetInstance();
    ChanceCycle& c = m->getItemCycle();
    c.Cycle = 10;
    c.Counter = 9;
    c.Top = 30;
    c.Buffer = 1000;
    // The pool of 1000 would cover 30 x 1, but the counter stands at 9 of 10, so the check refuses
    // and changes nothing.
    EXPECT_FALSE(m->CheckItemBuffer(1));
    EXPECT_EQ(c.Counter, 9u);
    // This brings the counter to 10 of 10. The next check is due, but a bet of 100 asks for 30 x
    // 100 = 3000 and the pool holds 1000.
    m->AddItemBufferCounter(1);
    // Due: the counter starts again even though the pool is below Top x bet.
    EXPECT_FALSE(m->CheckItemBuffer(100));
    EXPECT_EQ(c.Counter, 0u);
    EXPECT_DOUBLE_EQ(c.Buffer, 1000.0);
    // Copying Cycle makes the check due whatever length the cycle has now. A bet of 10 asks for a
    // tenth of what the bet of 100 did, which the pool covers.
    c.Counter = c.Cycle;
    EXPECT_TRUE(m->CheckItemBuffer(10));
}

TEST_F(ChanceMgrTest, PayOutEmptiesThePoolAndCountsTheTally) {
    ChanceMgr* m = ChanceMgr::GetInstance();
    m->getItemCycle().Buffer = 345.9;
    // The payout is a whole number: of 345.9 the tally gets 345, and the fraction leaves the pool
    // with the rest.
    EXPECT_EQ(m->ExecItemBuffer(1), 345);
    EXPECT_DOUBLE_EQ(m->getItemCycle().Buffer, 0.0);
    EXPECT_DOUBLE_EQ(m->getNegtiveBuffer(), 345.0);
    // A pool driven below zero by a black fish pays nothing into the tally.
    m->getItemCycle().Buffer = -50;
    // The negative amount is still handed back to the caller; it is the tally that stays at 345.
    EXPECT_EQ(m->ExecItemBuffer(1), -50);
    EXPECT_DOUBLE_EQ(m->getNegtiveBuffer(), 345.0);
}

TEST_F(ChanceMgrTest, FullBufferRaisesOnlyALowPoolButAlwaysCounts) {
    ChanceMgr* m = ChanceMgr::GetInstance();
    ChanceCycle& c = m->getItemCycle();
    c.Top = 40;
    c.Counter = 2;
    c.Buffer = 10;
    m->FullBuffer(5);
    // The pool is filled to 2 x Top x bet = 2 x 40 x 5 = 400. The 900 set below already lies above
    // that and stays.
    EXPECT_DOUBLE_EQ(c.Buffer, 400.0);
    // The counter moves by a fixed 5, not by the bet: spending a charge at a bet of 10 also takes
    // it from 3 to 8.
    EXPECT_EQ(c.Counter, 7u);
    c.Buffer = 900;
    m->FullBuffer(5);
    EXPECT_DOUBLE_EQ(c.Buffer, 900.0);
    EXPECT_EQ(c.Counter, 12u);
}

TEST_F(ChanceMgrTest, DedicatedChargesAreClamped) {
    struct Case {
        int before, amount, after;
    };
    // The total is held between 10 and 25: 0 + 6 is raised to 10, 10 + 12 stays 22, and 20 + 6 is
    // cut to 25.
    const Case cases[] = {{0, 6, 10},  {0, 30, 25}, {10, 12, 22}, {0, 9, 10},
                          {0, 10, 10}, {20, 5, 25}, {20, 6, 25}};
    ChanceMgr* m = ChanceMgr::GetInstance();
    for (const Case& k : cases) {
        m->setNewData();
        // Zero is left out, because a total below 10 is raised to 10 and the case would then not
        // start from an empty charge.
        if (k.before) m->Add_DedicateBuffer(k.before, 0);
        ASSERT_EQ(m->getDedicateBuffer(), k.before == 0 ? 0 : k.before);
        m->Add_DedicateBuffer(k.amount, 1);
        EXPECT_EQ(m->getDedicateBuffer(), k.after) << k.before << " + " << k.amount;
    }
}

TEST_F(ChanceMgrTest, SpendingAChargeFillsThePool) {
    ChanceMgr* m = ChanceMgr::GetInstance();
    ChanceCycle& c = m->getItemCycle();
    c.Counter = 3;
    c.Buffer = 0;
    // With no charge to spend, the call refuses and leaves the pool and the counter alone.
    EXPECT_FALSE(m->Check_DedicateBuffer(10));
    EXPECT_EQ(c.Counter, 3u);
    EXPECT_DOUBLE_EQ(c.Buffer, 0.0);
    m->Add_DedicateBuffer(12, 0);
    EXPECT_TRUE(m->Check_DedicateBuffer(10));
    // One charge is used up, 12 to 11, and the pool gets the same 2 x Top x bet that FullBuffer
    // gives.
    EXPECT_EQ(m->getDedicateBuffer(), 11);
    EXPECT_DOUBLE_EQ(c.Buffer, 2.0 * c.Top * 10);
    EXPECT_EQ(c.Counter, 8u);
}

TEST_F(ChanceMgrTest, CatchThresholdsAtTheExtremes) {
    ChanceMgr* m = ChanceMgr::GetInstance();
    for (int i = 0; i < 1000; ++i) {
        // p >= 1 (odds 1 at a full share) and odds 0 always catch.
        EXPECT_TRUE(m->CheckFishDead(1, 100.0f, 1, 0));
        // A share of 100 at a bet of 1 is a hundred times the bet, which lifts p past 1.
        EXPECT_TRUE(m->CheckFishDead(30, 100.0f, 1, 1));
        // p = 0 catches only on a draw of exactly 0.
        EXPECT_FALSE(m->CheckFishDead(1, 0.0f, 10, 2));
    }
}

TEST_F(ChanceMgrTest, AttemptsFeedThePoolByLevel) {
    struct Case {
        int level;
        double share;
    };
    // The levels sit on both sides of each step: a quarter of the share up to level 10, a fifth up
    // to 20, and 0.15 from 21. For a share of 40 that is 10, 8 and 6.
    const Case cases[] = {{1, 0.25}, {10, 0.25}, {11, 0.2}, {20, 0.2}, {21, 0.15}, {40, 0.15}};
    for (const Case& k : cases) {
        ChanceMgr* m = ChanceMgr::GetInstance();
        m->getItemCycle().Buffer = 0;
        // The result of the draw is ignored, since the pool must grow by the same amount whether
        // the fish is caught or not.
        m->CheckFishDead(k.level, 40.0f, 10, 5);
        EXPECT_NEAR(m->getItemCycle().Buffer, 40.0 * k.share, 1e-5) << "level " << k.level;
        EXPECT_DOUBLE_EQ(m->getBonusCycle().Buffer, 0.0);
    }
}

// Over a million attempts the catch rate stays within four standard deviations of p.
TEST_F(ChanceMgrTest, CatchRateMatchesTheOdds) {
    ChanceMgr* m = ChanceMgr::GetInstance();
    const int kAttempts = 1000000;
    struct Case {
        int level, odds;
        float share;
    };
    // share / bet x 0.72 / odds: 0.72 / 72 = 0.01 and 0.72 / 2 = 0.36.
    const Case cases[] = {{5, 72, 10.0f}, {5, 2, 10.0f}};
    for (const Case& k : cases) {
        double p = k.share / 10.0f * 0.72f / static_cast<float>(k.odds);
        int caught = 0;
        for (int i = 0; i < kAttempts; ++i) caught += m->CheckFishDead(k.level, k.share, 10, k.odds) ? 1 : 0;
        // This is the standard deviation of the measured rate, not of one draw. For p = 0.01 it is
        // about 0.0001, so the margin is about 0.0004.
        double sigma = std::sqrt(p * (1 - p) / kAttempts);
        EXPECT_NEAR(static_cast<double>(caught) / kAttempts, p, 4 * sigma) << "p = " << p;
    }
}

TEST_F(ChanceMgrTest, SaveAndLoadKeepTheStoredValues) {
    ChanceMgr* m = ChanceMgr::GetInstance();
    // Each stored value differs from its fresh one, so a load that did nothing could not pass.
    m->getItemCycle().Buffer = 1234.5;
    m->getBonusCycle().Buffer = 7.25;
    m->AddNegtiveBuffer(-88.5);
    m->Add_DedicateBuffer(15, 0);
    m->setNextLevel(9);
    m->save();
    ChanceMgr::DestroyInstance();
    ChanceMgr* again = ChanceMgr::GetInstance();
    EXPECT_DOUBLE_EQ(again->getItemCycle().Buffer, 1234.5);
    EXPECT_DOUBLE_EQ(again->getBonusCycle().Buffer, 7.25);
    EXPECT_DOUBLE_EQ(again->getNegtiveBuffer(), -88.5);
    EXPECT_EQ(again->getDedicateBuffer(), 15);
    EXPECT_EQ(again->getNextLevel(), 9);
}

TEST_F(ChanceMgrTest, MissingMembersKeepFreshValues) {
    // The keys must be spelled just as the save writes them. NextLevel is left out on purpose and
    // keeps its fresh 0.
    WriteSave("{\"ItemBuffer\":50.5,\"BounsBuffer\":1.0,\"NegtiveBuffer\":3.0,\"DedicateBuffer\":12}");
    ChanceMgr* m = ChanceMgr::GetInstance();
    EXPECT_DOUBLE_EQ(m->getItemCycle().Buffer, 50.5);
    EXPECT_EQ(m->getDedicateBuffer(), 12);
    EXPECT_EQ(m->getNextLevel(), 0);
}

TEST_F(ChanceMgrTest, BadSaveFilesGiveTheFreshState) {
    struct Case {
        const char* json;
        bool logsError;
        double itemBuffer;
        int dedicate;
    };
    // A record with a wrong type is refused whole, so even its good charge of 14 is lost; a number
    // out of range costs that one value and the 14 is kept.
    const Case cases[] = {
        {"{\"ItemBuffer\":", true, 200.0, 0},
        {"[1,2,3]", true, 200.0, 0},
        // A member of a type we never write: not our record.
        {"{\"ItemBuffer\":\"lots\",\"DedicateBuffer\":1.5}", true, 200.0, 0},
        {"{\"ItemBuffer\":{\"x\":1},\"DedicateBuffer\":14}", true, 200.0, 0},
        {"{\"ItemBuffer\":1e300,\"DedicateBuffer\":14}", false, 200.0, 14},  // out of range: that value only
    };
    for (const Case& k : cases) {
        // An object that already exists would not read the new file, so it goes first.
        ChanceMgr::DestroyInstance();
        WriteSave(k.json);
        LogCapture logs;
        ChanceMgr* m = ChanceMgr::GetInstance();
        EXPECT_EQ(logs.contains("userData load error"), k.logsError) << k.json;
        EXPECT_DOUBLE_EQ(m->getItemCycle().Buffer, k.itemBuffer) << k.json;
        EXPECT_EQ(m->getDedicateBuffer(), k.dedicate) << k.json;
    }
}

TEST_F(ChanceMgrTest, DeeplyNestedSaveDoesNotOverflowTheStack) {
    // A parser that calls itself for each bracket would need 200000 nested calls; the load must
    // instead report an error and start fresh.
    std::string deep(200000, '[');
    WriteSave(deep);
    LogCapture logs;
    ChanceMgr* m = ChanceMgr::GetInstance();
    EXPECT_TRUE(logs.contains("userData load error"));
    EXPECT_DOUBLE_EQ(m->getItemCycle().Buffer, 200.0);
}

}  // namespace

namespace {

TEST_F(ChanceMgrTest, OddsFileIsOneScrambledWordInTheWrittenOrder) {
    ChanceMgr* m = ChanceMgr::GetInstance();
    m->Add_DedicateBuffer(12, 0);
    m->setNextLevel(4);
    m->save();
    std::ifstream in(SavePath(ChanceMgr::kSaveFileName));
    // The extra parentheses round the first iterator keep this from being read as the declaration
    // of a function.
    std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(raw.find('\n'), std::string::npos);
    // The whole text is compared, so the order of the keys, their spelling and the form 200.0
    // instead of 200 are all part of the format.
    EXPECT_EQ(
        DataEncode::GetInstance()->GetDecodeData(raw),
        "{\"ItemBuffer\":200.0,\"BounsBuffer\":0.0,\"NegtiveBuffer\":0.0,\"DedicateBuffer\":12,\"NextLevel\":4}");
}

// A value JSON cannot hold must not cut the save short: the last good save stays.
TEST_F(ChanceMgrTest, UnwritableValueKeepsTheLastGoodSave) {
    ChanceMgr* m = ChanceMgr::GetInstance();
    m->Add_DedicateBuffer(15, 0);
    m->save();
    m->AddNegtiveBuffer(std::numeric_limits<double>::infinity());
    // The charge now stands at 20 in memory, so a file replaced by the failed save would not give
    // the 15 expected below.
    m->Add_DedicateBuffer(5, 0);
    LogCapture logs;
    m->save();
    EXPECT_TRUE(logs.contains("save failed"));
    ChanceMgr::DestroyInstance();
    EXPECT_EQ(ChanceMgr::GetInstance()->getDedicateBuffer(), 15);
    EXPECT_DOUBLE_EQ(ChanceMgr::GetInstance()->getNegtiveBuffer(), 0.0);
}

TEST_F(ChanceMgrTest, BonusCycleCountsSettlementsAndPaysNothing) {
    ChanceMgr* m = ChanceMgr::GetInstance();
    unsigned before = m->getBonusCycle().Counter;
    for (int i = 0; i < 500; ++i) m->AddBounsBufferCounter(10);
    // Each call counts one settlement, whatever the bet of 10. The start value is read first
    // instead of being taken as zero.
    EXPECT_EQ(m->getBonusCycle().Counter, before + 500);
    EXPECT_DOUBLE_EQ(m->getNegtiveBuffer(), 0.0);
    EXPECT_DOUBLE_EQ(m->getBonusCycle().Buffer, 0.0);
}

}  // namespace
