/*
 * Runs one repeating timer on the Director's scheduler, whose callback asks GameSaves to save
 * changes and counts the saves made.
 */
#include "economy/AutoSave.h"

#include "economy/GameSaves.h"
#include "engine/platform/Director.h"
#include "engine/sched/Scheduler.h"

namespace {
AutoSave* gAutoSave = nullptr;
constexpr const char* kTimerKey = "autosave";
}  // namespace

void AutoSave::Install() {
    if (!gAutoSave) gAutoSave = new AutoSave();
}

void AutoSave::Uninstall() {
    delete gAutoSave;
    gAutoSave = nullptr;
}

AutoSave* AutoSave::GetInstance() { return gAutoSave; }

AutoSave::AutoSave() : scheduler_(eng::Director::getInstance()->getScheduler()) {
    scheduler_->schedule([this](float) { Check(); }, this, INTERVAL_SECONDS, false, kTimerKey);
}

// The callback captures this, so it must be unscheduled, with the same key and target, before the
// object goes.
AutoSave::~AutoSave() { scheduler_->unschedule(kTimerKey, this); }

bool AutoSave::Check() {
    if (!GameSaves::SaveIfChanged()) return false;
    ++saves_;
    return true;
}
