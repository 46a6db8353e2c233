#pragma once
// The odds engine: decides each netted fish's catch, and runs the item pool, the dedicated charges
// and the tally of coins handed out beside the plain odds. Its state lives in the file "_1".
#include <rapidjson/document.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/Notifier.h"
#include "base/Singleton.h"

struct ChanceCycle {
    double Buffer = 0;
    int Top = 0;
    int TopRange = 10;
    int TopDefault = 20;
    unsigned int Cycle = 0;
    int CycleRange = 15;
    int CycleDefault = 30;
    unsigned int Counter = 0;

    ChanceCycle();
    void ResetTop();
    void ResetCycle();
    // Raises the pool to twice the pay-out line when it is below it; always counts five shots.
    bool FullBuffer(int bet);
    // Counts one; returns what the count pays (nothing yet).
    int AddCounter_CheckCycle(int n);
    // When the count is due: starts a new count and tells whether the pool reached Top x bet.
    bool CheckCounter_CheckCycle(int bet);
    // Empties the pool, draws a new top and returns the pool's whole value.
    int ExecCounter_CheckCycle(int n);
};

class ChanceMgr : public Singleton<ChanceMgr>, public Notifier {
public:
    bool init() override;
    virtual int getNextLevel() { return NextLevel; }
    virtual void setNextLevel(int level) { NextLevel = level; }

    // The rates of a player level: the share of each attempt put into the item pool, and the return factor of
    // the draws (a fish of odds n is caught with chance share / bet x factor / n).
    // Written here so that the draw of every fish under a net reads them without a call.
    static float PoolShare(int playerLevel) {
        return playerLevel >= 21 ? 0.15f : playerLevel >= 11 ? 0.2f : 0.25f;
    }
    static float ReturnFactor(int playerLevel) { return playerLevel >= 21 ? 0.77f : 0.72f; }
    // `share` is this attempt's part of the shot's cost; fish odds of 0 always catch. Inline: a net's
    // settlement draws once for every step each fish spent under it.
    bool CheckFishDead(int playerLevel, float share, int bet, int fishOdds);
    void AddItemBufferCounter(int bet);
    bool CheckItemBuffer(int bet);
    int ExecItemBuffer(int bet);
    bool Check_DedicateBuffer(int bet);
    void Add_DedicateBuffer(int amount, int unused);
    void FullBuffer(int bet);
    void AddBounsBufferCounter(int bet);
    void AddNegtiveBuffer(double amount);
    void setNewData();
    // Saves the odds together with the player record (GameSaves::SaveAll).
    void save();
    void load();
    // The odds as they are saved.
    void WriteDocument(rapidjson::Document& doc);

    ChanceCycle& getItemCycle() { return itemCycle_; }
    ChanceCycle& getBonusCycle() { return bonusCycle_; }
    double getNegtiveBuffer() const { return NegtiveBuffer; }
    int getDedicateBuffer() const { return DedicateBuffer; }

    static constexpr const char* kSaveFileName = "_1";
    // What a saved state may hold: the charges' clamp, and pools far beyond any play.
    static constexpr int kMaxDedicateBuffer = 25;
    static constexpr double kMaxBuffer = 1e15;

private:
    ChanceCycle itemCycle_;
    ChanceCycle bonusCycle_;
    double NegtiveBuffer = 0;
    int DedicateBuffer = 0;
    int NextLevel = 0;
};

inline bool ChanceMgr::CheckFishDead(int playerLevel, float share, int bet, int fishOdds) {
    const float poolShare = PoolShare(playerLevel), returnFactor = ReturnFactor(playerLevel);
    itemCycle_.Buffer += static_cast<double>(share * poolShare);
    long r = lrand48();
    float p = share / static_cast<float>(bet) * returnFactor / static_cast<float>(fishOdds);
    double scaled = static_cast<double>(p) * 2147483648.0;
    uint32_t threshold = 0;
    if (scaled >= 4294967295.0)
        threshold = UINT32_MAX;
    else if (scaled > 0)  // false for NaN as well
        threshold = static_cast<uint32_t>(scaled);
    return threshold >= static_cast<uint32_t>(r);
}
