/*
 * Drives timers and per-frame callbacks from update. Each target has one TargetInfo in targets_,
 * which carries its pause flag, links its live timers and points to its update entry; the entries
 * themselves are owned by the vectors. Removing an entry only marks and unlinks it, because its
 * callback may be the one running, and compact destroys it once no walk is under way. In a walk,
 * new updates wait in pendingUpdates_ and new timers land past the bound taken at the start.
 * Update callbacks run before timers.
 */
#include "engine/sched/Scheduler.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace eng {

namespace {
// Accumulated float frame steps may fall a hair short of an interval; this keeps them from slipping a frame.
constexpr double kTimeTolerance = 1e-6;

// Moves the entries marked removed from `live` to the end of `dead`; the others close up in their order.
template <typename Entry>
void moveOutRemoved(std::vector<std::unique_ptr<Entry>>& live, std::vector<std::unique_ptr<Entry>>& dead) {
    // kept is the next free slot and advances for each survivor, whether or not it has to move.
    // With live A, B (removed), C: A stays, B goes to dead, C moves into slot 1 and kept ends at
    // 2.
    size_t kept = 0;
    for (size_t i = 0; i < live.size(); ++i) {
        if (live[i]->removed)
            dead.push_back(std::move(live[i]));
        else if (kept++ != i)
            live[kept - 1] = std::move(live[i]);
    }
    // The slots cut off here have already been moved from, so no entry is destroyed.
    live.resize(kept);
}
}  // namespace

RefPtr<Scheduler> Scheduler::create() { return RefPtr<Scheduler>(new Scheduler()); }

Scheduler::Scheduler() = default;

Scheduler::~Scheduler() {
    // The parent's callback captures a raw pointer to this scheduler, so it must go before the
    // object does. parent_ is a counted reference, so the parent is still alive here.
    if (parent_) parent_->unscheduleUpdate(this);
}

// `paused` matters only when the entry is created. Entries hold pointers to the result, which
// works because an unordered_map doesn't move its elements when it grows; only erasing the target
// ends their life.
Scheduler::TargetInfo& Scheduler::targetInfo(void* target, bool paused) {
    auto it = targets_.find(target);
    if (it != targets_.end()) return it->second;
    TargetInfo& info = targets_[target];
    info.paused = paused;
    return info;
}

// A paused target is kept even with nothing scheduled, so that whatever it schedules later starts
// paused. After this call a TargetInfo reference for the target may be dangling.
void Scheduler::forgetIfEmpty(void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    const TargetInfo& info = it->second;
    if (info.timers == 0 && info.update == nullptr && !info.paused) targets_.erase(it);
}

void Scheduler::schedule(Callback callback, void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    if (!callback || !target) {
        log("Scheduler::schedule: a timer needs a callback and a target (key '%s')", key.c_str());
        return;
    }
    // Has to precede targetInfo: removing the old timer may erase the target's entry, and a
    // reference taken earlier would dangle.
    unschedule(key, target);
    TargetInfo& info = targetInfo(target, paused);
    auto t = std::make_unique<Timer>();
    t->target = target;
    t->key = key;
    t->callback = std::move(callback);
    t->interval = std::max(0.0f, interval);
    t->delay = std::max(0.0f, delay);
    t->repeat = repeat;
    t->useDelay = delay > 0;
    t->info = &info;
    ++info.timers;
    // Linked in at the head, so the per-target list runs newest first; the order of execution
    // comes from timers_ instead.
    t->nextOfTarget = info.firstTimer;
    if (info.firstTimer) info.firstTimer->prevOfTarget = t.get();
    info.firstTimer = t.get();
    timers_.push_back(std::move(t));
}

// Marks the timer and unlinks it from its target but leaves it in timers_ until compact. That
// keeps the Timer, its key and its callback valid for callers further up the stack. Its links are
// cleared too, so a loop over the list can't step on from a removed timer.
void Scheduler::removeTimer(Timer& t) {
    if (t.removed) return;
    t.removed = true;
    needsCompact_ = true;
    --t.info->timers;
    if (t.prevOfTarget)
        t.prevOfTarget->nextOfTarget = t.nextOfTarget;
    else
        t.info->firstTimer = t.nextOfTarget;
    if (t.nextOfTarget) t.nextOfTarget->prevOfTarget = t.prevOfTarget;
    t.prevOfTarget = t.nextOfTarget = nullptr;
    void* target = t.target;
    // Cleared first because forgetIfEmpty may erase the TargetInfo it points to.
    t.info = nullptr;
    forgetIfEmpty(target);
}

void Scheduler::unschedule(const std::string& key, void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    for (Timer* t = it->second.firstTimer; t; t = t->nextOfTarget) {
        if (t->key == key) {
            // At most one live timer per key and target exists, since schedule removes the old one
            // first, so the search can stop here.
            removeTimer(*t);
            return;
        }
    }
}

bool Scheduler::isScheduled(const std::string& key, void* target) const {
    auto it = targets_.find(target);
    if (it == targets_.end()) return false;
    for (const Timer* t = it->second.firstTimer; t; t = t->nextOfTarget)
        if (t->key == key) return true;
    return false;
}

// Goes after entries of equal priority that were scheduled earlier. With priorities 0, 0, 5 in
// place, a new 0 lands third, ahead of the 5.
void Scheduler::insertUpdate(std::unique_ptr<UpdateEntry> entry) {
    auto pos = std::upper_bound(updates_.begin(), updates_.end(), entry,
                                [](const std::unique_ptr<UpdateEntry>& a, const std::unique_ptr<UpdateEntry>& b) {
                                    if (a->priority != b->priority) return a->priority < b->priority;
                                    return a->order < b->order;
                                });
    updates_.insert(pos, std::move(entry));
}

void Scheduler::scheduleUpdate(void* target, int priority, bool paused, Callback callback) {
    if (!callback || !target) {
        log("Scheduler::scheduleUpdate: an update needs a callback and a target");
        return;
    }
    unscheduleUpdate(target);
    TargetInfo& info = targetInfo(target, paused);
    auto u = std::make_unique<UpdateEntry>();
    u->target = target;
    u->priority = priority;
    // A fresh number on each call, so scheduling a target again puts it behind others of the same
    // priority.
    u->order = nextOrder_++;
    u->callback = std::move(callback);
    u->info = &info;
    info.update = u.get();
    // Inserting into updates_ during a walk would shift the entries under the running index, so
    // the entry waits for compact to merge it.
    if (walking_ > 0) {
        pendingUpdates_.push_back(std::move(u));
        needsCompact_ = true;
    } else {
        insertUpdate(std::move(u));
    }
}

void Scheduler::removeUpdate(UpdateEntry& u) {
    if (u.removed) return;
    u.removed = true;
    needsCompact_ = true;
    u.info->update = nullptr;
    u.info = nullptr;
    forgetIfEmpty(u.target);
}

void Scheduler::unscheduleUpdate(void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end() || !it->second.update) return;
    removeUpdate(*it->second.update);
}

bool Scheduler::isUpdateScheduled(void* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second.update != nullptr;
}

void Scheduler::unscheduleAllForTarget(void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    if (it->second.update) removeUpdate(*it->second.update);
    // Looked up again because removeUpdate may have erased the target's entry.
    it = targets_.find(target);
    if (it == targets_.end()) return;
    // Removing the target's last timer may forget its entry: stop there.
    TargetInfo& info = it->second;
    while (Timer* t = info.firstTimer) {
        // Read before removeTimer, which clears the link and may free info along with the last
        // timer.
        const bool last = t->nextOfTarget == nullptr;
        removeTimer(*t);
        if (last) break;
    }
}

void Scheduler::forgetTarget(void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;  // most targets that go away never scheduled anything
    unscheduleAllForTarget(target);
    // Clears the pause flag that kept the entry alive, so that resumeTarget can erase it.
    resumeTarget(target);
}

void Scheduler::unscheduleAll() {
    // Removal only sets marks and leaves the vectors as they are, so looping over them here is
    // fine. Paused targets keep their entries.
    for (auto& t : timers_) removeTimer(*t);
    for (auto& u : updates_) removeUpdate(*u);
    for (auto& u : pendingUpdates_) removeUpdate(*u);
}

void Scheduler::pauseTarget(void* target) {
    if (!target) return;
    // Creates an entry for an unknown target, so a pause can come before anything is scheduled.
    targetInfo(target, true).paused = true;
}

void Scheduler::resumeTarget(void* target) {
    auto it = targets_.find(target);
    if (it == targets_.end()) return;
    it->second.paused = false;
    forgetIfEmpty(target);
}

bool Scheduler::isTargetPaused(void* target) const {
    auto it = targets_.find(target);
    return it != targets_.end() && it->second.paused;
}

void Scheduler::scheduleOn(Scheduler* parent, int priority) {
    // Walks up the chain of parents to refuse a loop: if A is driven by B, then B.scheduleOn(A)
    // reaches B again and leaves B's parent unchanged.
    for (Scheduler* p = parent; p; p = p->parent_.get()) {
        if (p == this) {
            log("Scheduler::scheduleOn: a scheduler cannot drive itself");
            return;
        }
    }
    RefPtr<Scheduler> keep(this);  // the old parent may hold the last outside reference to nothing but us
    if (parent_) parent_->unscheduleUpdate(this);
    parent_ = parent;
    if (parent_) parent_->scheduleUpdate(this, priority, false, [this](float dt) { update(dt); });
}

size_t Scheduler::getTimerCount() const {
    size_t n = 0;
    // Removed timers stay in the vector until compact, so its size alone would count too many.
    for (auto& t : timers_) n += t->removed ? 0 : 1;
    return n;
}

size_t Scheduler::getUpdateCount() const {
    size_t n = 0;
    for (auto& u : updates_) n += u->removed ? 0 : 1;
    for (auto& u : pendingUpdates_) n += u->removed ? 0 : 1;
    return n;
}

void Scheduler::runTimer(Timer& t, float dt) {
    // Each call may unschedule this timer, pause its target or replace it; check after every call.
    auto live = [&t] { return !t.removed && !t.info->paused; };
    auto finishedOne = [this, &t] {
        ++t.executed;
        // executed has already been raised, so repeat 2 removes the timer after its third call.
        if (t.repeat != kRepeatForever && t.executed > t.repeat && !t.removed) removeTimer(t);
    };
    t.elapsed += dt;
    if (t.useDelay) {
        if (t.elapsed + kTimeTolerance < t.delay) return;
        // Time beyond the delay counts towards the first interval: a delay of 1.0 reached at 1.2
        // leaves 0.2. The clamp covers a delay that fired slightly early through the tolerance.
        t.elapsed = std::max(0.0, t.elapsed - t.delay);
        t.useDelay = false;
        t.callback(static_cast<float>(t.delay));
        finishedOne();
        if (!live()) return;
        // A zero-interval timer has had its call for this update; going on would call it twice.
        if (t.interval <= 0) {
            t.elapsed = 0;
            return;
        }
    }
    if (t.interval <= 0) {
        t.elapsed = 0;
        t.callback(dt);
        finishedOne();
        return;
    }
    // With interval 0.1 and 0.35 elapsed the callback runs three times, passed 0.1 each time, and
    // 0.05 carries over.
    while (t.elapsed + kTimeTolerance >= t.interval) {
        t.elapsed = std::max(0.0, t.elapsed - t.interval);
        t.callback(static_cast<float>(t.interval));
        finishedOne();
        if (!live()) return;
    }
}

void Scheduler::update(float dt) {
    if (walking_ > 0) {
        log("Scheduler::update: called from inside its own update; ignored");
        return;
    }
    // A callback may drop the last reference to this scheduler (its node goes away).
    RefPtr<Scheduler> keep(getReferenceCount() > 0 ? this : nullptr);
    dt *= timeScale_;
    // Drops what was removed since the last update, before any bound or index is taken.
    if (needsCompact_) compact();
    // A stopped clock stops everything it drives: no update, no timer, not even a zero-length one.
    if (timeScale_ == 0) return;
    ++walking_;
    // Both bounds are taken now: whatever a callback schedules waits for the next update.
    const size_t updateCount = updates_.size();
    const size_t timerCount = timers_.size();
    for (size_t i = 0; i < updateCount; ++i) {
        UpdateEntry& u = *updates_[i];
        if (u.removed || u.info->paused) continue;
        u.callback(dt);
    }
    for (size_t i = 0; i < timerCount; ++i) {
        // Refers to the Timer, not to its slot: a callback that schedules a timer may make the
        // vector reallocate, but the Timer itself stays put.
        Timer& t = *timers_[i];
        if (t.removed || t.info->paused) continue;
        runTimer(t, dt);
    }
    --walking_;
    if (needsCompact_) compact();
}

void Scheduler::compact() {
    // Reset at the start, so that removals made by callback destructors below can ask for another
    // pass.
    needsCompact_ = false;
    // Callbacks are destroyed outside the containers: their captures may reach back into this scheduler.
    // The scratch vectors are kept between frames for their capacity.
    std::vector<std::unique_ptr<Timer>> deadTimers;
    std::vector<std::unique_ptr<UpdateEntry>> deadUpdates;
    deadTimers.swap(deadTimersBuffer_);
    deadUpdates.swap(deadUpdatesBuffer_);
    moveOutRemoved(timers_, deadTimers);
    moveOutRemoved(updates_, deadUpdates);
    std::vector<std::unique_ptr<UpdateEntry>> pending;
    pending.swap(pendingUpdates_);
    // An update scheduled and removed within the same walk goes straight to the dead list and
    // never runs.
    for (auto& u : pending) {
        if (u->removed)
            deadUpdates.push_back(std::move(u));
        else
            insertUpdate(std::move(u));
    }
    pending.clear();
    if (pendingUpdates_.empty()) pendingUpdates_.swap(pending);
    deadUpdates.clear();
    deadTimers.clear();
    // The members gave up their storage in the swaps above, so the scratch normally goes back to
    // them. If a destructor re-entered compact and left a larger buffer, that one is kept.
    if (deadUpdatesBuffer_.capacity() < deadUpdates.capacity()) deadUpdatesBuffer_.swap(deadUpdates);
    if (deadTimersBuffer_.capacity() < deadTimers.capacity()) deadTimersBuffer_.swap(deadTimers);
}

}  // namespace eng
