#pragma once
// The game's read-only data book: cannons, bullets, ranges by level, skill timings, fish formations,
// locations, sign-in rewards, tips and the string table. Built once, on first use.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "base/Singleton.h"
#include "data/Item.h"
#include "data/LocationData.h"
#include "data/WayPointData.h"
#include "engine/base/Value.h"

class DataDefine : public Singleton<DataDefine> {
public:
    static constexpr float CANNON_SPEEDUP_RATE = 0.6f;
    static const CannonData NULL_CANNON_DATA;
    static const BulletData NULL_BULLET_DATA;
    static constexpr float DESIGN_WIDTH = 1136.0f;
    static constexpr const char* STRING_TABLE_FILE = "Data/StringTable.xml";

    // Visible width / design width, applied to way points and follow offsets when the book is built.
    // Set it before the first GetInstance (default 1).
    static void SetScreenScale(float scale) { screenScale_ = scale; }
    static float GetScreenScale() { return screenScale_; }

    bool init() override;

    // Missing ids give NULL_CANNON_DATA / NULL_BULLET_DATA.
    const CannonData& getCannonData(int id) const;
    const BulletData& getBulletData(int id) const;
    const std::map<int, CannonData>& getCannonDataMap() const { return cannons_; }
    const std::map<int, BulletData>& getBulletDataMap() const { return bullets_; }

    // Fill the caller's list (sorted ascending) for the player's level and remember the maxima.
    void setCannonRange(int level, std::vector<int>& list);
    // location is the location number 1..4; 2 keeps bets from 20, 3 and 4 bets from 100.
    void setBetRange(int level, int location, std::vector<int>& list);
    void setBigWinRange(int level, std::vector<int>& list);
    // Barrels of a launcher whose level is 0: 1, 3 from level 10, 5 from level 20.
    static int getCannonStagebyUserLV(int level);
    int getMaxBet() const { return maxBet_; }
    int getMaxCannon() const { return maxCannon_; }

    // Skill timings, seconds.
    int getPuase_CDTime() const { return pauseCDTime_; }
    int getPause_UseCDTime() const { return pauseUseCDTime_; }
    int getLock_CDTime() const { return lockCDTime_; }
    int getLock_UseCDTime() const { return lockUseCDTime_; }
    int getFast_CDTime() const { return fastCDTime_; }
    int getFast_UseCDTime() const { return fastUseCDTime_; }

    // Formations by key 0..5; the spawner copies the record it uses.
    const std::map<int, DataDefineGroupData>& getGroupDataMap() const { return groups_; }
    const std::map<int, ChainsGroupData>& getChainsGroupDataMap() const { return chains_; }
    // Locations keyed by player level 1, 10, 20, 30; getLocationData gives null for another key.
    const std::map<int, LocationData>& getLocationDataMap() const { return locations_; }
    const LocationData* getLocationData(int level) const;
    // Day 1 is index 0.
    const std::array<SignInData, 7>& getSignInData() const { return signIn_; }
    const std::vector<TipsData>& getTipsList() const { return tips_; }

    // The string-table text under key; "" when the key (or the whole file) is missing.
    std::string getString(const std::string& key) const;
    // Formats a string-table format holding one integer conversion (%d, %i, %u with flags/width) with value.
    // Any other conversion makes the text unsafe to format: it is logged and returned unformatted.
    static std::string FormatIntText(const std::string& format, int value);

private:
    void initCannonData();
    void initBulletData();
    void initFishScripts();
    void initTips();
    void initSignIn();
    void initLocations();

    static inline float screenScale_ = 1.0f;

    std::map<int, CannonData> cannons_;
    std::map<int, BulletData> bullets_;
    std::vector<TipsData> tips_;
    std::array<SignInData, 7> signIn_;
    int pauseCDTime_ = 0, pauseUseCDTime_ = 0, lockCDTime_ = 0, lockUseCDTime_ = 0, fastCDTime_ = 0,
        fastUseCDTime_ = 0;
    std::map<int, DataDefineGroupData> groups_;
    std::map<int, ChainsGroupData> chains_;
    std::map<int, LocationData> locations_;
    eng::ValueMap strings_;
    int maxBet_ = 1;
    int maxCannon_ = 1;
};
