#pragma once
// Judges wins for the big-win announcement, and sums the wins of the bullets of one shot (a launcher's
// children) in one of 50 slots so that the shot is judged once, when its last bullet ends.
#include <array>
#include <cstddef>
#include <deque>
#include <set>
#include <vector>

#include "base/Singleton.h"
#include "engine/base/Types.h"

class GoldCounterLayer;

class ShowWinValueMgr : public Singleton<ShowWinValueMgr> {
public:
    static constexpr int SLOT_COUNT = 50;

    bool init() override;

    // The layer to show on (not kept: a layer that goes away is forgotten); null shows nothing. Frees every
    // slot.
    void reset(GoldCounterLayer* layer);
    GoldCounterLayer* getLayer() const { return layer_; }
    // Called by a layer as it goes.
    void ForgetLayer(GoldCounterLayer* layer);
    // The thresholds of the player's level.
    void SetBigWinRange(int level);
    const std::vector<int>& getBigWinRange() const { return bigWinRange_; }

    // Shows the big win of the highest tier whose threshold odds reaches; nothing below the lowest.
    void ShowWinValue(int amount, int odds);
    // A reward that no shot won (a sign-in day, a gift): shown as a reward, never as a win tier.
    void ShowReward(int amount, const eng::Vec2& from);

    // A slot for bulletCount pending bullets; -1 when all 50 are in use.
    int RequareShowWinID(int bulletCount);
    // False for -1 or a slot not in use.
    bool AddNewBullet(int id, int n);
    // -1 judges the win at once (and returns false); a slot in use sums it (true).
    bool AddValue(int id, int amount, int odds);
    // One pending bullet of the slot ended; the last one judges the sum and frees the slot. False for -1 or
    // a slot not in use.
    bool DestoryBullet(int id);

    bool IsInUse(int id) const { return inUse_.count(id) != 0; }
    // Every win judged so far (big or not) and the last one: what automation and tests read.
    int GetJudgedCount() const { return judged_; }
    int GetLastJudgedValue() const { return lastJudged_; }
    size_t GetFreeCount() const { return freeIds_.size(); }

private:
    GoldCounterLayer* layer_ = nullptr;
    std::array<int, SLOT_COUNT> win_{};
    std::array<int, SLOT_COUNT> odds_{};
    std::array<int, SLOT_COUNT> pending_{};
    std::deque<int> freeIds_;
    std::set<int> inUse_;
    std::vector<int> bigWinRange_;
    int judged_ = 0;
    int lastJudged_ = 0;
};
