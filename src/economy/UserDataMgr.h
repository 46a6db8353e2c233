#pragma once
// The player's record: level, experience, coins, timers, sign-in progress, skill waiting times and gift
// marks. Saved with the owned items into the scrambled file "_0"; raises event 0 on a level-up.
#include <rapidjson/document.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/Notifier.h"
#include "base/Singleton.h"

class UserDataMgr : public Singleton<UserDataMgr>, public Notifier {
public:
    bool init() override;

    virtual int getLevel() { return level_; }
    virtual void setLevel(int v) { level_ = v; }
    virtual int getExp() { return experience_; }
    virtual void setExp(int v) { experience_ = v; }
    virtual int getPoint() { return point_; }
    virtual void setPoint(int v) { point_ = v; }
    // Times are epoch seconds in 64 bits (a 32-bit count runs out in 2106); day marks are local midnights.
    virtual int64_t getNextGetFreeGoldTime() { return nextFreeGoldTime_; }
    virtual void setNextGetFreeGoldTime(int64_t v) { nextFreeGoldTime_ = v; }
    virtual int getPlayerNextLvExp() { return nextLevelExp_; }
    virtual void setPlayerNextLvExp(int v) { nextLevelExp_ = v; }
    virtual int getDailySignInCount() { return dailySignInCount_; }
    virtual void setDailySignInCount(int v) { dailySignInCount_ = v; }
    virtual int64_t getLastGetSignInRewardTime() { return lastSignInRewardTime_; }
    virtual void setLastGetSignInRewardTime(int64_t v) { lastSignInRewardTime_ = v; }
    virtual int getPayTimes() { return payTimes_; }
    virtual void setPayTimes(int v) { payTimes_ = v; }
    virtual int64_t getLastPayGiftTimes() { return lastPayGiftTime_; }
    virtual void setLastPayGiftTimes(int64_t v) { lastPayGiftTime_ = v; }
    // The location number being played (1..4); not saved.
    virtual int getCurrentLevel() { return currentLocation_; }
    virtual void setCurrentLevel(int v) { currentLocation_ = v; }
    virtual int64_t getLastPayVIPGiftTimes() { return lastPayVipGiftTime_; }
    virtual void setLastPayVIPGiftTimes(int64_t v) { lastPayVipGiftTime_ = v; }
    virtual int64_t getLastPayBestGiftTimes() { return lastPayBestGiftTime_; }
    virtual void setLastPayBestGiftTimes(int64_t v) { lastPayBestGiftTime_ = v; }
    virtual int64_t getLastSpecialPay_Time() { return lastSpecialPayTime_; }
    virtual void setLastSpecialPay_Time(int64_t v) { lastSpecialPayTime_ = v; }

    // Coins: callers check what the player can afford. Sums stop at the ends of an int, never wrap.
    void AddGold(int delta);
    void setGold(int n);
    int getGold() const;

    void AddExp(int n);
    bool CheckLevelUp();
    // Experience as a percentage of the next level's threshold.
    float GetExpProgress();
    void SetUserNewData();

    bool CheckGetFreeGold();
    void SetGetFreeGoldTimeToNow() {}
    bool CheckSignInReward(int day);
    void GetSignInReward(int day);

    bool IsTodayPaidGift();
    bool IsToDayPaidVIPGift();
    bool IsCurrentMonthPaidBestGift();
    void SetTodayPaidGift();
    void SetTodayPaidVIPGift();
    void SetCurrentMonthPaidBestGift();
    bool IsNoUseCD();

    double getSkill_Pause_UseCDTime() const { return pauseCd_; }
    double getSkill_Lock_UseCDTime() const { return lockCd_; }
    double getSkill_Fast_UseCDTime() const { return fastCd_; }
    void setSkill_Pause_UseCDTime(double v) { pauseCd_ = v; }
    void setSkill_Lock_UseCDTime(double v) { lockCd_ = v; }
    void setSkill_Fast_UseCDTime(double v) { fastCd_ = v; }

    // Saves the record together with the odds engine's file (GameSaves::SaveAll).
    void save();
    void load();
    // The record as it is saved: the player's members, the owned items and the open purchases.
    void WriteDocument(rapidjson::Document& doc);

    // A purchase sent to the store and not yet credited. Kept in the player file, so that an answer
    // arriving after a restart is still credited, once. paid: the store's answer came and was checked,
    // and the purchase waits for a scene to credit it.
    struct OpenPurchase {
        int payMode, itemId, amount, price;
        bool paid;
    };
    std::vector<OpenPurchase>& GetOpenPurchases() { return openPurchases_; }
    void AddOpenPurchase(const OpenPurchase& purchase);

    static constexpr const char* kSaveFileName = "_0";
    static constexpr int kFreeGoldInterval = 300;
    static constexpr int kFreeGoldAmount = 1000;
    // What a saved record may hold: more than any play reaches.
    static constexpr int kMaxLevel = 9999;
    static constexpr double kMaxCooldownSeconds = 3600;
    // The latest time a saved record may hold: the last second of the year 9999.
    static constexpr int64_t kMaxTime = 253402300799;
    // A stored time further ahead of the clock than this was made under a wrong clock.
    static constexpr int64_t kMostAhead = 86400;

    // Times that lie more than a day ahead of the clock (a clock that was once set wrong and is right
    // again) are taken as now, each logged once: the free-coin countdown restarts, the next sign-in is
    // due today, a gift counts as bought today. True when any was changed.
    bool SettleFutureTimes();

private:
    void readOpenPurchases(const rapidjson::Value& doc);

    int level_ = 0;
    int experience_ = 0;
    int point_ = 0;
    int64_t nextFreeGoldTime_ = 0;
    int nextLevelExp_ = 0;
    int dailySignInCount_ = 0;
    int64_t lastSignInRewardTime_ = 0;
    int payTimes_ = 0;
    int64_t lastPayGiftTime_ = 0;
    int currentLocation_ = 0;
    int64_t lastPayVipGiftTime_ = 0;
    int64_t lastPayBestGiftTime_ = 0;
    double pauseCd_ = 0;
    double lockCd_ = 0;
    double fastCd_ = 0;
    int64_t lastSpecialPayTime_ = 0;
    // The coins plus a mask, so that the count does not stand in memory as it is shown.
    uint32_t maskedGold_ = 0;
    std::vector<OpenPurchase> openPurchases_;
};
