#include "economy/UserDataMgr.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <vector>

#include "base/Observer.h"
#include "support/GameTestEnv.h"
#include "support/LogCapture.h"

namespace {

constexpr int64_t kDay = 86400;

// Plays the fishing scene's part on a level-up: the new level's bet and cannon lists.
class LevelUpListener : public Observer {
public:
    explicit LevelUpListener(int location = 1) : location_(location) {
        RegediterNotifier(UserDataMgr::GetInstance());
    }
    ~LevelUpListener() override { UnRegediterAllNotifier(); }
    void MyOnEvnet(const std::string& name, uint32_t event, const std::string&) override {
        if (name != "UserDataMgr" || event != 0) return;
        ++levelUps;
        int level = UserDataMgr::GetInstance()->getLevel();
        std::vector<int> bets, cannons;
        DataDefine::GetInstance()->setBetRange(level, location_, bets);
        DataDefine::GetInstance()->setCannonRange(level, cannons);
    }
    int levelUps = 0;

private:
    int location_;
};

class UserDataMgrTest : public GameTestEnv {
protected:
    void WriteSave(const std::string& json) {
        std::ofstream(SavePath(UserDataMgr::kSaveFileName)) << DataEncode::GetInstance()->GetEncodeData(json);
    }
};

TEST_F(UserDataMgrTest, NewPlayer) {
    UserDataMgr* u = UserDataMgr::GetInstance();
    EXPECT_EQ(u->getLevel(), 1);
    EXPECT_EQ(u->getGold(), 500);
    EXPECT_EQ(u->getExp(), 0);
    EXPECT_EQ(u->getPlayerNextLvExp(), 120);
    EXPECT_EQ(u->getNextGetFreeGoldTime(), static_cast<unsigned>(kNoon + 300));
    EXPECT_FALSE(u->IsNoUseCD());
    EXPECT_EQ(u->GetName(), "UserDataMgr");
}

TEST_F(UserDataMgrTest, ExperienceBeyondTheThresholdIsNotCarried) {
    LevelUpListener listener;
    UserDataMgr* u = UserDataMgr::GetInstance();
    u->AddExp(1000);
    EXPECT_EQ(u->getLevel(), 2);
    EXPECT_EQ(u->getExp(), 0);
    EXPECT_EQ(listener.levelUps, 1);
    // Maximum bet 2 and cannon 10 at level 2: 2 x 10 x 4 x 12.
    EXPECT_EQ(u->getPlayerNextLvExp(), 960);
    u->AddExp(959);
    EXPECT_EQ(u->getLevel(), 2);
    EXPECT_NEAR(u->GetExpProgress(), 959.0f / 960.0f * 100.0f, 1e-3);
}

TEST_F(UserDataMgrTest, LevelCurve) {
    LevelUpListener listener;
    UserDataMgr* u = UserDataMgr::GetInstance();
    DataDefine* d = DataDefine::GetInstance();
    // Each row: the level reached and its threshold from the maxima of that level.
    for (int reached = 2; reached <= 32; ++reached) {
        u->setLevel(reached - 1);
        u->setExp(0);
        u->setPlayerNextLvExp(1);
        u->AddExp(1);
        ASSERT_EQ(u->getLevel(), reached);
        int b = d->getMaxBet(), c = d->getMaxCannon(), l = reached;
        int expected = l <= 12 ? b * c * 4 * (l + 10) : l <= 19 ? 0 : b * c * (4 * l + 30);
        if (l >= 13 && l <= 19) {
            const int k[] = {106, 110, 114, 117, 121, 124, 128};
            expected = b * 100 * k[l - 13];
        }
        EXPECT_EQ(u->getPlayerNextLvExp(), expected) << "level " << l;
    }
}

TEST_F(UserDataMgrTest, LevelUpsFromTenOnSave) {
    LevelUpListener listener;
    UserDataMgr* u = UserDataMgr::GetInstance();
    u->setLevel(8);
    u->AddExp(100000);
    EXPECT_FALSE(std::filesystem::exists(SavePath("_0")));
    u->AddExp(100000);
    EXPECT_EQ(u->getLevel(), 10);
    EXPECT_TRUE(std::filesystem::exists(SavePath("_0")));
}

TEST_F(UserDataMgrTest, FreeCoinsEveryFiveMinutes) {
    UserDataMgr* u = UserDataMgr::GetInstance();
    EXPECT_FALSE(u->CheckGetFreeGold());
    clock_->advance(299);
    EXPECT_FALSE(u->CheckGetFreeGold());
    clock_->advance(1);
    EXPECT_TRUE(u->CheckGetFreeGold());
    EXPECT_EQ(u->getGold(), 1500);
    EXPECT_FALSE(u->CheckGetFreeGold());
    EXPECT_EQ(u->getGold(), 1500);
    EXPECT_EQ(u->getNextGetFreeGoldTime(), static_cast<unsigned>(kNoon + 600));
}

TEST_F(UserDataMgrTest, SignInDayRules) {
    UserDataMgr* u = UserDataMgr::GetInstance();
    int64_t today = eng::Clock::get().localMidnight(kNoon);
    struct Case {
        int count;
        int64_t lastReward;
        int day;
        bool expected;
    };
    const Case cases[] = {
        {0, 0, 1, true},
        {3, today - kDay, 4, true},
        {3, today + 3600, 4, false},             // collected earlier today
        {3, today - kDay + 23 * 3600, 4, true},  // late yesterday
        {3, today - kDay, 6, false},
        {7, today - kDay, 1, true},
        {7, today, 1, false},
        {5, today - 2 * kDay, 1, false},
    };
    for (const Case& k : cases) {
        u->setDailySignInCount(k.count);
        u->setLastGetSignInRewardTime(static_cast<unsigned>(k.lastReward));
        EXPECT_EQ(u->CheckSignInReward(k.day), k.expected) << "count " << k.count << " day " << k.day;
    }
    u->setDailySignInCount(3);
    u->setLastGetSignInRewardTime(static_cast<unsigned>(today - kDay));
    u->GetSignInReward(4);
    EXPECT_EQ(u->getDailySignInCount(), 4);
    EXPECT_EQ(u->getLastGetSignInRewardTime(), static_cast<unsigned>(today));
    EXPECT_FALSE(u->CheckSignInReward(5));
    clock_->setNow(today + kDay);  // just past midnight
    EXPECT_TRUE(u->CheckSignInReward(5));
}

TEST_F(UserDataMgrTest, GiftMarksByDayAndMonth) {
    UserDataMgr* u = UserDataMgr::GetInstance();
    EXPECT_FALSE(u->IsTodayPaidGift());
    EXPECT_FALSE(u->IsCurrentMonthPaidBestGift());
    u->SetTodayPaidGift();
    u->SetTodayPaidVIPGift();
    EXPECT_TRUE(u->IsTodayPaidGift());
    EXPECT_TRUE(u->IsToDayPaidVIPGift());
    int64_t today = eng::Clock::get().localMidnight(kNoon);
    clock_->setNow(today + kDay - 1);
    EXPECT_TRUE(u->IsTodayPaidGift());
    clock_->setNow(today + kDay);
    EXPECT_FALSE(u->IsTodayPaidGift());
    EXPECT_FALSE(u->IsToDayPaidVIPGift());
    // A best gift bought in March of last year counts as this month's in March.
    clock_->setNow(kNoon);
    u->setLastPayBestGiftTimes(static_cast<unsigned>(kNoon - 365 * kDay));
    EXPECT_TRUE(u->IsCurrentMonthPaidBestGift());
    u->setLastPayBestGiftTimes(static_cast<unsigned>(kNoon - 40 * kDay));
    EXPECT_FALSE(u->IsCurrentMonthPaidBestGift());
}

TEST_F(UserDataMgrTest, NoCooldownForThirtyHoursAfterTheBigPack) {
    UserDataMgr* u = UserDataMgr::GetInstance();
    u->setLastSpecialPay_Time(static_cast<unsigned>(kNoon - 108000));
    EXPECT_TRUE(u->IsNoUseCD());
    u->setLastSpecialPay_Time(static_cast<unsigned>(kNoon - 108001));
    EXPECT_FALSE(u->IsNoUseCD());
    u->setLastSpecialPay_Time(static_cast<unsigned>(kNoon + 50));
    EXPECT_TRUE(u->IsNoUseCD());
}

TEST_F(UserDataMgrTest, SaveAndLoadRoundTrip) {
    UserDataMgr* u = UserDataMgr::GetInstance();
    u->setLevel(17);
    u->setExp(321);
    u->setPlayerNextLvExp(12345);
    u->setGold(987654);
    u->setPoint(3);
    u->setDailySignInCount(4);
    u->setPayTimes(2);
    u->setSkill_Pause_UseCDTime(12.5);
    u->setSkill_Lock_UseCDTime(0.25);
    u->setSkill_Fast_UseCDTime(3);
    u->setLastPayBestGiftTimes(1000);
    u->save();
    UserDataMgr::DestroyInstance();
    UserDataMgr* v = UserDataMgr::GetInstance();
    EXPECT_EQ(v->getLevel(), 17);
    EXPECT_EQ(v->getExp(), 321);
    EXPECT_EQ(v->getPlayerNextLvExp(), 12345);
    EXPECT_EQ(v->getGold(), 987654);
    EXPECT_EQ(v->getPoint(), 3);
    EXPECT_EQ(v->getDailySignInCount(), 4);
    EXPECT_EQ(v->getPayTimes(), 2);
    EXPECT_DOUBLE_EQ(v->getSkill_Pause_UseCDTime(), 12.5);
    EXPECT_DOUBLE_EQ(v->getSkill_Lock_UseCDTime(), 0.25);
    EXPECT_DOUBLE_EQ(v->getSkill_Fast_UseCDTime(), 3.0);
    EXPECT_EQ(v->getLastPayBestGiftTimes(), 1000);
}

TEST_F(UserDataMgrTest, SaveFileIsOneScrambledWordInTheWrittenOrder) {
    UserDataMgr::GetInstance()->save();
    std::ifstream in(SavePath("_0"));
    std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(raw.find('\n'), std::string::npos);
    std::string json = DataEncode::GetInstance()->GetDecodeData(raw);
    const char* keys[] = {"PlayerLevel",     "PlayerExp",        "PlayerNextLvExp",     "Gold",
                          "Point",           "NextFreeGoldTime", "DailySignInCount",    "LastGetSignInRewardTime",
                          "Pause_UseCDTime", "Lock_UseCDTime",   "Fast_UseCDTime",      "LastSpecialPayTime",
                          "PayTimes",        "LastPayGiftTimes", "LastPayVIPGiftTimes", "LastPayBestGiftTimes",
                          "ownitems"};
    size_t at = 0;
    for (const char* key : keys) {
        size_t pos = json.find(std::string("\"") + key + "\"");
        ASSERT_NE(pos, std::string::npos) << key;
        EXPECT_GT(pos, at) << key;
        at = pos;
    }
    EXPECT_NE(json.find("\"Gold\":500"), std::string::npos);
}

TEST_F(UserDataMgrTest, PartialSaveKeepsNewPlayerValuesForTheRest) {
    WriteSave("{\"Gold\":4321}");
    UserDataMgr* u = UserDataMgr::GetInstance();
    EXPECT_EQ(u->getGold(), 4321);
    EXPECT_EQ(u->getLevel(), 1);
    EXPECT_EQ(u->getPlayerNextLvExp(), 120);
}

TEST_F(UserDataMgrTest, WeekCompletedStartsAgainOnLoad) {
    WriteSave("{\"DailySignInCount\":7}");
    EXPECT_EQ(UserDataMgr::GetInstance()->getDailySignInCount(), 0);
}

TEST_F(UserDataMgrTest, MalformedSavesGiveTheNewPlayer) {
    struct Case {
        std::string content;
        bool scrambled;
        bool logsError;
        int gold;
    };
    const Case cases[] = {
        {"{\"Gold\":77", true, true, 500},                            // truncated
        {"", false, false, 500},                                      // empty file
        {"   \n\t ", false, false, 500},                              // only white space
        {"\"just a string\"", true, true, 500},                       // not an object
        {"{\"Gold\":\"lots\",\"PlayerLevel\":3}", true, false, 500},  // wrong type keeps the fresh value
        {"{\"Gold\":1e99,\"PlayerLevel\":[1]}", true, false, 500},
        {"{\"Gold\":-20,\"ownitems\":{\"a\":1}}", true, false, -20},
        {std::string(300000, '['), true, true, 500},  // nesting beyond any stack
        {"\xff\xfe\x01garbage", false, true, 500},
    };
    for (const Case& k : cases) {
        UserDataMgr::DestroyInstance();
        ItemMgr::DestroyInstance();
        if (k.scrambled)
            WriteSave(k.content);
        else
            std::ofstream(SavePath("_0"), std::ios::binary) << k.content;
        LogCapture logs;
        UserDataMgr* u = UserDataMgr::GetInstance();
        EXPECT_EQ(logs.contains("userData load error"), k.logsError) << k.content.substr(0, 40);
        EXPECT_EQ(u->getGold(), k.gold) << k.content.substr(0, 40);
    }
}

TEST_F(UserDataMgrTest, OversizedSaveIsRefusedBeforeDecoding) {
    std::ofstream(SavePath("_0")) << std::string(2u << 20, 'a');
    LogCapture logs;
    EXPECT_EQ(UserDataMgr::GetInstance()->getGold(), 500);
    EXPECT_TRUE(logs.contains("too large"));
}

// A crash after the temporary file was written but before it replaced the save leaves the old save.
TEST_F(UserDataMgrTest, InterruptedSaveKeepsTheOldRecord) {
    UserDataMgr* u = UserDataMgr::GetInstance();
    u->setGold(2500);
    u->save();
    std::ofstream(SavePath("_0.tmp")) << "half-writ";
    UserDataMgr::DestroyInstance();
    EXPECT_EQ(UserDataMgr::GetInstance()->getGold(), 2500);
    UserDataMgr::GetInstance()->setGold(2600);
    UserDataMgr::GetInstance()->save();
    UserDataMgr::DestroyInstance();
    EXPECT_EQ(UserDataMgr::GetInstance()->getGold(), 2600);
}

TEST_F(UserDataMgrTest, FailedSaveLeavesTheOldFileAndLogs) {
    UserDataMgr* u = UserDataMgr::GetInstance();
    u->setGold(2500);
    u->save();
    // A value that JSON cannot hold stops the writer half-way.
    u->setGold(1);
    u->setSkill_Pause_UseCDTime(std::nan(""));
    LogCapture logs;
    u->save();
    EXPECT_TRUE(logs.contains("save failed"));
    UserDataMgr::DestroyInstance();
    EXPECT_EQ(UserDataMgr::GetInstance()->getGold(), 2500);
}

}  // namespace

namespace {

// With a player file the item manager comes up inside the player record's creation (it takes the owned
// items), so it exists before the odds engine; without one it waits for its own turn.
TEST_F(UserDataMgrTest, ItemManagerComesWithAPlayerFile) {
    UserDataMgr::GetInstance();
    EXPECT_FALSE(ItemMgr::HasInstance());
    UserDataMgr::GetInstance()->save();
    DestroyManagers();
    UserDataMgr::GetInstance();
    EXPECT_TRUE(ItemMgr::HasInstance());
}

}  // namespace
