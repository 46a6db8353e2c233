/*
 * Adds up what several bullets win under one id and turns each finished sum, or a win without an
 * id, into at most one big-win display. RequareShowWinID hands out an id, AddValue and
 * AddNewBullet work on it, and DestoryBullet counts it down, then judges and returns it. An id is
 * either in freeIds_ or in inUse_, and calls with one that is not in use change nothing.
 */
#include "economy/ShowWinValueMgr.h"

#include "data/DataDefine.h"
#include "economy/GoldCounterLayer.h"

bool ShowWinValueMgr::init() {
    reset(nullptr);
    return true;
}

void ShowWinValueMgr::reset(GoldCounterLayer* layer) {
    layer_ = layer;
    freeIds_.clear();
    for (int id = 0; id < SLOT_COUNT; ++id) freeIds_.push_back(id);
    inUse_.clear();
    win_.fill(0);
    odds_.fill(0);
    pending_.fill(0);
}

void ShowWinValueMgr::ForgetLayer(GoldCounterLayer* layer) {
    if (layer_ == layer) layer_ = nullptr;
}

void ShowWinValueMgr::SetBigWinRange(int level) { DataDefine::GetInstance()->setBigWinRange(level, bigWinRange_); }

void ShowWinValueMgr::ShowWinValue(int amount, int odds) {
    // Counted before the layer is looked at, so wins are recorded with nothing to show them on.
    ++judged_;
    lastJudged_ = amount;
    if (!layer_) return;
    // Runs from the highest tier down: with thresholds 50, 100, 200, odds of 120 stop at index 1
    // and show tier 2.
    for (size_t i = bigWinRange_.size(); i-- > 0;) {
        if (odds >= bigWinRange_[i]) {
            layer_->showBigWin(amount, 0, static_cast<int>(i) + 1);
            return;
        }
    }
}

void ShowWinValueMgr::ShowReward(int amount, const eng::Vec2& from) {
    if (layer_) layer_->showReward(amount, from);
}

int ShowWinValueMgr::RequareShowWinID(int bulletCount) {
    if (freeIds_.empty()) return -1;
    int id = freeIds_.back();
    freeIds_.pop_back();
    inUse_.insert(id);
    pending_[id] = bulletCount;
    // A returned slot still holds its old sums, so they are cleared here.
    win_[id] = 0;
    odds_[id] = 0;
    return id;
}

bool ShowWinValueMgr::AddNewBullet(int id, int n) {
    if (id == -1 || !IsInUse(id)) return false;
    pending_[id] += n;
    return true;
}

bool ShowWinValueMgr::AddValue(int id, int amount, int odds) {
    if (id == -1) {
        ShowWinValue(amount, odds);
        return false;
    }
    if (!IsInUse(id)) return false;
    win_[id] += amount;
    odds_[id] += odds;
    return true;
}

bool ShowWinValueMgr::DestoryBullet(int id) {
    if (id == -1 || !IsInUse(id)) return false;
    // A slot whose count is already used up (reserved for no bullet) ends here too, so it cannot stay
    // taken for ever.
    if (pending_[id]-- > 1) return true;
    ShowWinValue(win_[id], odds_[id]);
    freeIds_.push_back(id);
    inUse_.erase(id);
    return true;
}
