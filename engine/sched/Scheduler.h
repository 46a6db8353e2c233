#pragma once
// Timers and per-frame update callbacks, keyed by an owner pointer. A scheduler multiplies the time it is
// given by its time scale; it can itself be driven by another scheduler, so a time scale of 0 pauses just
// what it drives. Unscheduling or scheduling anything from inside a callback is safe: removals take effect
// at once (a removed callback is never called again), additions start on the next update.
#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class Scheduler : public Ref {
public:
    using Callback = std::function<void(float)>;

    // Repeat count meaning "until unscheduled".
    static constexpr unsigned kRepeatForever = UINT_MAX - 1;
    // Update priorities: the action managers run before everything else.
    static constexpr int kPrioritySystem = INT_MIN;
    static constexpr int kPriorityNonSystemMin = INT_MIN + 1;

    static RefPtr<Scheduler> create();
    Scheduler();
    ~Scheduler() override;

    // Multiplies the dt passed to update (0 stops everything this scheduler drives; 1 is normal).
    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    // Advances by dt seconds (before the time scale).
    void update(float dt);

    // A keyed timer on `target`. interval in seconds (0: every update); the callback runs repeat + 1 times
    // (kRepeatForever: until unscheduled), the first time after `delay` seconds (or after one interval
    // when delay is 0). A timer shorter than a frame runs as many times as its interval fits into the
    // elapsed time, the remainder carried over; it is passed its interval as dt (0-interval timers get the
    // frame's scaled dt). Scheduling an existing key on the same target replaces that timer.
    // `paused` applies only when the target is new to this scheduler; a known target keeps its state.
    void schedule(Callback callback, void* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    void schedule(Callback callback, void* target, float interval, bool paused, const std::string& key) {
        schedule(std::move(callback), target, interval, kRepeatForever, 0, paused, key);
    }
    void unschedule(const std::string& key, void* target);
    bool isScheduled(const std::string& key, void* target) const;

    // One update callback per target, called every update with the scaled dt. Lower priority values run
    // first; equal priorities in the order they were scheduled. Scheduling again changes the callback
    // and priority.
    void scheduleUpdate(void* target, int priority, bool paused, Callback callback);
    void unscheduleUpdate(void* target);
    bool isUpdateScheduled(void* target) const;

    // Removes every timer and the update callback of the target (its paused state stays until resumed).
    void unscheduleAllForTarget(void* target);
    // Removes everything of the target, its paused state too (a target that goes away).
    void forgetTarget(void* target);
    // Removes everything from everyone.
    void unscheduleAll();

    void pauseTarget(void* target);
    // Resumes the target and forgets it when it has nothing scheduled.
    void resumeTarget(void* target);
    bool isTargetPaused(void* target) const;
    // Whether the scheduler holds anything for the target: a timer, an update callback or a pause.
    bool hasTarget(void* target) const { return targets_.find(target) != targets_.end(); }

    // Drives this scheduler from `parent`'s update (with `priority` there); null detaches it. The scheduler
    // keeps its parent alive while attached and detaches itself when destroyed.
    void scheduleOn(Scheduler* parent, int priority = 0);
    Scheduler* getParentScheduler() const { return parent_.get(); }

    // Live (not removed) timers and update callbacks, for tests and diagnostics.
    size_t getTimerCount() const;
    size_t getUpdateCount() const;

private:
    struct TargetInfo;
    struct Timer {
        void* target = nullptr;
        std::string key;
        Callback callback;
        double interval = 0, delay = 0, elapsed = 0;
        unsigned repeat = 0, executed = 0;
        bool useDelay = false;
        bool removed = false;
        TargetInfo* info = nullptr;     // valid while not removed
        Timer* prevOfTarget = nullptr;  // the target's live timers, linked
        Timer* nextOfTarget = nullptr;
    };
    struct UpdateEntry {
        void* target = nullptr;
        int priority = 0;
        uint64_t order = 0;
        Callback callback;
        bool removed = false;
        TargetInfo* info = nullptr;  // valid while not removed
    };
    struct TargetInfo {
        bool paused = false;
        int timers = 0;
        Timer* firstTimer = nullptr;
        UpdateEntry* update = nullptr;
    };

    TargetInfo& targetInfo(void* target, bool paused);
    void forgetIfEmpty(void* target);
    void removeTimer(Timer& t);
    void removeUpdate(UpdateEntry& u);
    void insertUpdate(std::unique_ptr<UpdateEntry> entry);
    void compact();
    void runTimer(Timer& t, float dt);

    float timeScale_ = 1.0f;
    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<std::unique_ptr<UpdateEntry>> updates_;         // sorted by (priority, order)
    std::vector<std::unique_ptr<UpdateEntry>> pendingUpdates_;  // scheduled during a walk
    // compact's scratch, kept for its capacity
    std::vector<std::unique_ptr<Timer>> deadTimersBuffer_;
    std::vector<std::unique_ptr<UpdateEntry>> deadUpdatesBuffer_;
    std::unordered_map<void*, TargetInfo> targets_;
    uint64_t nextOrder_ = 0;
    int walking_ = 0;
    bool needsCompact_ = false;
    RefPtr<Scheduler> parent_;
};

}  // namespace eng
