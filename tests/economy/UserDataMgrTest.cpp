/*
 * Checks the player record: the values of a new player, level-ups, the timed free coins, the daily
 * sign-in and gift marks, and what is written to disk and read back. The tests move a clock and
 * then ask the record, a singleton whose creation loads the save file if there is one. To see a
 * load, a test therefore puts the file in place, destroys the instance and asks for it again;
 * setters alone change only the record in memory. A level-up reaches LevelUpListener as event 0,
 * and the listener asks DataDefine for the lists of the new level. Save contents go through
 * DataEncode both ways, so files are built and inspected as plain JSON.
 */
#include "economy/UserDataMgr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "base/Observer.h"
#include "support/GameTestEnv.h"
#include "support/LogCapture.h"

namespace {

// A day of 24 hours. The clock change test builds its times with LocalTime instead, because a
// calendar day there can be 82800 or 90000 seconds long.
constexpr int64_t kDay = 86400;

// Plays the fishing scene's part on a level-up: the new level's bet and cannon lists.
class LevelUpListener : public Observer {
public:
    // Registering calls GetInstance, so declaring a listener first also creates the record and
    // loads any save file present. The listener is a local of the test body and unregisters when
    // the body ends, before the fixture is torn down.
    explicit LevelUpListener(int location = 1) : location_(location) {
        RegediterNotifier(UserDataMgr::GetInstance());
    }
    ~LevelUpListener() override { UnRegediterAllNotifier(); }
    void MyOnEvnet(const std::string& name, uint32_t event, const std::string&) override {
        if (name != "UserDataMgr" || event != 0) return;
        ++levelUps;
        int level = UserDataMgr::GetInstance()->getLevel();
        // Both lists are dropped after the calls. LevelCurve afterwards reads getMaxBet and
        // getMaxCannon for the level just reached and works out the expected threshold from them.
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
    // Must run while no record exists, since an instance already created does not read the file
    // again. The temporary stream is closed at the end of the statement, so the file is complete
    // when the function returns.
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
    // The first free coins are not there at once: a new player waits the same 300 seconds as after
    // each collection.
    EXPECT_EQ(u->getNextGetFreeGoldTime(), static_cast<unsigned>(kNoon + 300));
    EXPECT_FALSE(u->IsNoUseCD());
    // LevelUpListener compares the sender's name with this same string, so a different name would
    // make it ignore every level-up.
    EXPECT_EQ(u->GetName(), "UserDataMgr");
}

TEST_F(UserDataMgrTest, ExperienceBeyondTheThresholdIsNotCarried) {
    LevelUpListener listener;
    UserDataMgr* u = UserDataMgr::GetInstance();
    // The new player's threshold is 120, so 880 of these 1000 points are surplus. They are
    // dropped: one call gives one level, and the experience starts again at 0.
    u->AddExp(1000);
    EXPECT_EQ(u->getLevel(), 2);
    EXPECT_EQ(u->getExp(), 0);
    EXPECT_EQ(listener.levelUps, 1);
    // Maximum bet 2 and cannon 10 at level 2: 2 x 10 x 4 x 12.
    EXPECT_EQ(u->getPlayerNextLvExp(), 960);
    // One point short of 960. Reaching the threshold exactly is enough for a level-up, as
    // LevelCurve shows with 1 point against a threshold of 1, so 959 is the largest amount that
    // stays at level 2.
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
        // Puts the record one point below the wanted level, so every row is reached by a real
        // level-up, with its event and its new threshold, without playing through the levels
        // before it.
        u->setLevel(reached - 1);
        u->setExp(0);
        u->setPlayerNextLvExp(1);
        u->AddExp(1);
        ASSERT_EQ(u->getLevel(), reached);
        int b = d->getMaxBet(), c = d->getMaxCannon(), l = reached;
        // Three formulas by level. Up to 12 it is b * c * 4 * (l + 10), which gives b * c * 88 at
        // level 12; from 20 on it is b * c * (4 * l + 30), which gives b * c * 110 at level 20.
        // The 0 for 13 to 19 is a placeholder that the table below replaces, for example with b *
        // 100 * 106 at level 13.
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
    // Goes from 8 to 9 only, however large the amount, and must not write a file. The second call
    // reaches 10, the first level here whose level-up saves by itself.
    u->AddExp(100000);
    EXPECT_FALSE(std::filesystem::exists(SavePath("_0")));
    u->AddExp(100000);
    EXPECT_EQ(u->getLevel(), 10);
    EXPECT_TRUE(std::filesystem::exists(SavePath("_0")));
}

TEST_F(UserDataMgrTest, FreeCoinsEveryFiveMinutes) {
    UserDataMgr* u = UserDataMgr::GetInstance();
    EXPECT_FALSE(u->CheckGetFreeGold());
    // One second early is refused and exactly 300 seconds is accepted. The collection adds 1000 to
    // the starting 500 and moves the next time to 300 seconds after the moment of collecting,
    // which is why it ends at kNoon + 600 and an immediate second call gets nothing.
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
    // A day can be collected when it is the one after the count and the last reward fell on an
    // earlier date. After 7 the next day is 1. A missed day does not restart the week: with a
    // count of 5 and a last reward two days ago, day 1 is still refused.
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
    // Stores the midnight of the current day and not the moment of collecting, so the comparison
    // with later days does not depend on the hour at which the player came.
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
    // The last second of the day still counts as today, and the next second, midnight itself,
    // clears both daily marks.
    clock_->setNow(today + kDay - 1);
    EXPECT_TRUE(u->IsTodayPaidGift());
    clock_->setNow(today + kDay);
    EXPECT_FALSE(u->IsTodayPaidGift());
    EXPECT_FALSE(u->IsToDayPaidVIPGift());
    // A best gift bought in March of last year counts as this month's in March.
    clock_->setNow(kNoon);
    u->setLastPayBestGiftTimes(static_cast<unsigned>(kNoon - 365 * kDay));
    EXPECT_TRUE(u->IsCurrentMonthPaidBestGift());
    // Forty days is longer than any month, so this purchase cannot fall in the current one.
    u->setLastPayBestGiftTimes(static_cast<unsigned>(kNoon - 40 * kDay));
    EXPECT_FALSE(u->IsCurrentMonthPaidBestGift());
}

// Epoch seconds of a local time in `zone`, which becomes the zone in use.
int64_t LocalTime(const char* zone, int year, int month, int day, int hour, int minute) {
    setenv("TZ", zone, 1);
    tzset();
    struct tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    // Lets mktime find out whether summer time applies on that date. A fixed 0 would give a result
    // one hour off for every date in summer time.
    t.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&t));
}

// The day rules go by calendar dates: a day of 23 or 25 hours (the clock changes) is one day, in
// zones on either side of Greenwich.
TEST_F(UserDataMgrTest, DayRulesFollowTheCalendarThroughClockChanges) {
    struct Case {
        const char* what;
        const char* zone;
        int lastDay[3];  // year, month, day of the last sign-in and of the gift bought
        int now[5];      // year, month, day, hour, minute
        bool nextDay;    // the sign-in is due and the gift no longer bought today
    };
    // Counting 86400 seconds from the stored midnight would fail both ways. In Berlin, 00:30 after
    // the spring change is only 23.5 hours after the previous midnight but is the next day; 23:50
    // on the autumn change day is 24 hours 50 minutes after its midnight but is still the same
    // day.
    const Case cases[] = {
        {"Berlin, the day after the spring change", "Europe/Berlin", {2027, 3, 28}, {2027, 3, 29, 0, 30}, true},
        {"Berlin, late on the spring change day", "Europe/Berlin", {2027, 3, 28}, {2027, 3, 28, 23, 50}, false},
        {"Berlin, late on the autumn change day", "Europe/Berlin", {2027, 10, 31}, {2027, 10, 31, 23, 50}, false},
        {"Berlin, the day after the autumn change", "Europe/Berlin", {2027, 10, 31}, {2027, 11, 1, 0, 10}, true},
        {"Sydney, the day after the spring change", "Australia/Sydney", {2027, 10, 3}, {2027, 10, 4, 0, 30}, true},
        {"Sydney, late on the autumn change day", "Australia/Sydney", {2027, 4, 4}, {2027, 4, 4, 23, 50}, false},
        {"Sydney, the day after the autumn change", "Australia/Sydney", {2027, 4, 4}, {2027, 4, 5, 0, 5}, true},
        {"New York, the day after the spring change",
         "America/New_York",
         {2027, 3, 14},
         {2027, 3, 15, 0, 30},
         true},
    };
    UserDataMgr* u = UserDataMgr::GetInstance();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Collected at noon of that day, as the game stores it: that day's midnight.
        clock_->setNow(LocalTime(k.zone, k.lastDay[0], k.lastDay[1], k.lastDay[2], 12, 0));
        // The count goes back to 2 in each case, so day 3 is the one collected at noon and day 4
        // the one asked for later. LocalTime has already switched the zone, so the stored midnight
        // belongs to the zone of the case.
        u->setDailySignInCount(2);
        u->GetSignInReward(3);
        u->SetTodayPaidGift();
        u->SetTodayPaidVIPGift();
        clock_->setNow(LocalTime(k.zone, k.now[0], k.now[1], k.now[2], k.now[3], k.now[4]));
        EXPECT_EQ(u->CheckSignInReward(4), k.nextDay);
        EXPECT_EQ(u->IsTodayPaidGift(), !k.nextDay);
        EXPECT_EQ(u->IsToDayPaidVIPGift(), !k.nextDay);
    }
}

// A clock set years ahead once (a flat battery, a wrong setting) and then put right: the times it left
// are taken as now, each logged once, so the player is not locked out until that date.
TEST_F(UserDataMgrTest, TimesLeftByAClockSetAheadAreTakenAsNow) {
    UserDataMgr* u = UserDataMgr::GetInstance();
    const int64_t wrong = kNoon + 4 * 365 * kDay;  // 2030
    clock_->setNow(wrong);
    u->GetSignInReward(1);
    // The first free coins were due at kNoon + 300, long past on the wrong clock. Collecting now
    // leaves a next time 300 seconds after this moment, so that time too lies years ahead once the
    // clock is put right.
    clock_->advance(600);
    ASSERT_TRUE(u->CheckGetFreeGold());
    u->SetTodayPaidGift();
    u->SetTodayPaidVIPGift();
    u->SetCurrentMonthPaidBestGift();
    u->setLastSpecialPay_Time(wrong);
    u->save();
    DestroyManagers();

    clock_->setNow(kNoon);
    // Starts before the record is created, so that messages written during the load are counted as
    // well.
    LogCapture logs;
    u = UserDataMgr::GetInstance();
    EXPECT_TRUE(u->CheckSignInReward(2)) << "the next sign-in is due";
    EXPECT_EQ(u->getNextGetFreeGoldTime(), kNoon + 300) << "the free-coin countdown starts again";
    EXPECT_TRUE(u->IsTodayPaidGift());
    u->GetSignInReward(2);
    EXPECT_FALSE(u->CheckSignInReward(3));
    clock_->advance(kDay);
    EXPECT_TRUE(u->CheckSignInReward(3)) << "and the days go on from today";
    EXPECT_FALSE(u->IsTodayPaidGift());
    EXPECT_FALSE(u->IsToDayPaidVIPGift());
    EXPECT_TRUE(u->IsNoUseCD());
    // 24 and 7 hours make 31 since kNoon, past the 30-hour window. The check just before, at 24
    // hours, was still inside it.
    clock_->advance(7 * 3600);
    EXPECT_FALSE(u->IsNoUseCD()) << "30 hours from the moment the clock was put right";
    long told = std::count_if(logs.lines.begin(), logs.lines.end(), [](const std::string& l) {
        return l.find("more than a day ahead") != std::string::npos;
    });
    // The six are the next free coins, the last sign-in, the special payment and the daily, VIP
    // and best gift times. A count above six would mean that a settled time was found ahead again
    // by a later check.
    EXPECT_EQ(told, 6) << "each time once";

    // Within a day ahead (a trip across time zones) nothing changes.
    u->setLastGetSignInRewardTime(eng::Clock::get().localMidnight(kNoon + 2 * kDay));
    EXPECT_FALSE(u->SettleFutureTimes());
}

// Times past 2106 do not fit 32 bits: they are kept and compared whole, and the files of earlier
// versions, with their 32-bit numbers, load as they were.
TEST_F(UserDataMgrTest, TimesBeyondThirtyTwoBitsStayWhole) {
    UserDataMgr* u = UserDataMgr::GetInstance();
    const int64_t noon2107 = LocalTime("Asia/Shanghai", 2107, 1, 1, 12, 0);
    ASSERT_GT(noon2107, int64_t{UINT32_MAX});
    clock_->setNow(noon2107);
    EXPECT_TRUE(u->CheckSignInReward(1));
    u->GetSignInReward(1);
    // Cut to 32 bits, a midnight in January 2107 would read as a time in late 1970. The last
    // sign-in would then look decades old and day 2 would be offered again on the same day.
    for (int minutes = 0; minutes < 60; minutes += 20) {
        clock_->advance(20 * 60);
        EXPECT_FALSE(u->CheckSignInReward(2)) << "once a day, after " << minutes + 20 << " minutes";
    }
    // Goes back to five minutes after noon to give the collection an exact moment. The next time
    // counts from there, hence noon2107 + 600, and not from the due time that passed long ago.
    clock_->setNow(noon2107 + 300);
    EXPECT_TRUE(u->CheckGetFreeGold());
    EXPECT_FALSE(u->CheckGetFreeGold());
    u->save();
    DestroyManagers();
    u = UserDataMgr::GetInstance();
    EXPECT_EQ(u->getLastGetSignInRewardTime(), eng::Clock::get().localMidnight(noon2107));
    EXPECT_EQ(u->getNextGetFreeGoldTime(), noon2107 + 600);
    EXPECT_FALSE(u->CheckSignInReward(2));

    DestroyManagers();
    clock_->setNow(kNoon);
    const std::string old =
        "{\"NextFreeGoldTime\":1773115400,\"LastGetSignInRewardTime\":1773072000,"
        "\"LastSpecialPayTime\":1773000000,\"LastPayGiftTimes\":1772985600,"
        "\"LastPayBestGiftTimes\":1773100000}";
    WriteSave(old);
    u = UserDataMgr::GetInstance();
    EXPECT_EQ(u->getNextGetFreeGoldTime(), 1773115400);
    EXPECT_EQ(u->getLastGetSignInRewardTime(), 1773072000);
    EXPECT_EQ(u->getLastSpecialPay_Time(), 1773000000);
    EXPECT_EQ(u->getLastPayGiftTimes(), 1772985600);
    EXPECT_EQ(u->getLastPayBestGiftTimes(), 1773100000);
    u->save();
    std::ifstream in(SavePath("_0"));
    std::string written = DataEncode::GetInstance()->GetDecodeData(
        std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()));
    // The comma ends the number in the pattern, so a value written with a decimal point or with
    // more digits would not match.
    EXPECT_NE(written.find("\"NextFreeGoldTime\":1773115400,"), std::string::npos) << written;
    EXPECT_NE(written.find("\"LastPayGiftTimes\":1772985600,"), std::string::npos) << written;
}

TEST_F(UserDataMgrTest, NoCooldownForThirtyHoursAfterTheBigPack) {
    UserDataMgr* u = UserDataMgr::GetInstance();
    // 108000 seconds are 30 hours. The limit itself still counts, one second more does not, and a
    // payment time slightly ahead of the clock counts as just made.
    u->setLastSpecialPay_Time(static_cast<unsigned>(kNoon - 108000));
    EXPECT_TRUE(u->IsNoUseCD());
    u->setLastSpecialPay_Time(static_cast<unsigned>(kNoon - 108001));
    EXPECT_FALSE(u->IsNoUseCD());
    u->setLastSpecialPay_Time(static_cast<unsigned>(kNoon + 50));
    EXPECT_TRUE(u->IsNoUseCD());
}

TEST_F(UserDataMgrTest, SaveAndLoadRoundTrip) {
    UserDataMgr* u = UserDataMgr::GetInstance();
    // The values differ from those of a new player, so a field that was not saved or not loaded
    // shows up as its default. The sign-in count stays below 7 because a completed week is loaded
    // as 0.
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
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. The stream iterators copy every character, line breaks included, which the next
    // check depends on.
    std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(raw.find('\n'), std::string::npos);
    std::string json = DataEncode::GetInstance()->GetDecodeData(raw);
    const char* keys[] = {"PlayerLevel",     "PlayerExp",        "PlayerNextLvExp",     "Gold",
                          "Point",           "NextFreeGoldTime", "DailySignInCount",    "LastGetSignInRewardTime",
                          "Pause_UseCDTime", "Lock_UseCDTime",   "Fast_UseCDTime",      "LastSpecialPayTime",
                          "PayTimes",        "LastPayGiftTimes", "LastPayVIPGiftTimes", "LastPayBestGiftTimes",
                          "ownitems"};
    // Each key must stand after the one before it. The opening brace takes position 0, so even the
    // first key is found at a position above 0. Searching with the quotes keeps Gold from matching
    // inside NextFreeGoldTime.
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
    // A count of 7 is turned into 0 while loading, so day 1 is the next one due.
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
    // There are three outcomes. A file that is empty or blank gives a new player without an error.
    // A broken record, or one with a member of the wrong type, is refused whole: the gold of -20
    // beside a bad ownitems is not kept. A number out of range costs only its own member.
    const Case cases[] = {
        {"{\"Gold\":77", true, true, 500},       // truncated
        {"", false, false, 500},                 // empty file
        {"   \n\t ", false, false, 500},         // only white space
        {"\"just a string\"", true, true, 500},  // not an object
        // A member of a type we never write: not our record.
        {"{\"Gold\":\"lots\",\"PlayerLevel\":3}", true, true, 500},
        {"{\"Gold\":1e99,\"PlayerLevel\":[1]}", true, true, 500},
        {"{\"Gold\":-20,\"ownitems\":{\"a\":1}}", true, true, 500},
        {"{\"Gold\":-20,\"PlayerLevel\":100000}", true, false, -20},  // out of range: that value only
        {std::string(300000, '['), true, true, 500},                  // nesting beyond any stack
        {"\xff\xfe\x01garbage", false, true, 500},
    };
    for (const Case& k : cases) {
        // Both managers must go, because loading a player file also brings up the item manager;
        // one left from the previous case would carry its state into this one.
        UserDataMgr::DestroyInstance();
        ItemMgr::DestroyInstance();
        if (k.scrambled)
            WriteSave(k.content);
        else
            std::ofstream(SavePath("_0"), std::ios::binary) << k.content;
        LogCapture logs;
        UserDataMgr* u = UserDataMgr::GetInstance();
        // Only the first 40 characters go into the failure message, since one of the cases is
        // 300000 characters long.
        EXPECT_EQ(logs.contains("userData load error"), k.logsError) << k.content.substr(0, 40);
        EXPECT_EQ(u->getGold(), k.gold) << k.content.substr(0, 40);
    }
}

TEST_F(UserDataMgrTest, OversizedSaveIsRefusedBeforeDecoding) {
    // 2u << 20 is 2 MiB. The separate log text tells this refusal from the load error of a record
    // that was read and found bad.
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
    // The leftover file must neither be loaded in place of the save nor stop the next save, which
    // is why the test saves and loads once more after it.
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
    // The gold of 1 set just before is the marker: if the failed save had replaced the file, the
    // next load could not return 2500.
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
    // Clears any item manager that came up during the save, so the one found at the end can only
    // come from the load.
    DestroyManagers();
    UserDataMgr::GetInstance();
    EXPECT_TRUE(ItemMgr::HasInstance());
}

}  // namespace
