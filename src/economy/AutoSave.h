#pragma once
// Saves the player record and the odds while the game runs: when either changed, at most once every
// INTERVAL_SECONDS of play (the Director's clock), through GameSaves, so that a crash or a power cut
// loses at most those seconds. Purchases save at once when they are credited (PaymentMgr).
#include "engine/base/Ref.h"

namespace eng {
class Scheduler;
}

class AutoSave {
public:
    static constexpr float INTERVAL_SECONDS = 5.0f;

    // Starts the timer on the Director's scheduler (the launch does it once); Uninstall stops it.
    static void Install();
    static void Uninstall();
    static AutoSave* GetInstance();  // null when not installed

    // The timer's work: a save when anything changed since the last save. True when it saved.
    bool Check();
    // Saves made by the timer.
    long getSaves() const { return saves_; }

private:
    AutoSave();
    ~AutoSave();

    eng::RefPtr<eng::Scheduler> scheduler_;
    long saves_ = 0;
};
