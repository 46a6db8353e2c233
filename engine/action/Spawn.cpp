/*
 * Runs a list of actions side by side, each on its own share of a common clock. Start opens all of
 * them, and update turns overall progress into seconds and scales that to each action's duration.
 * The finished_ flags, one per action, make sure an action that has ended gets no further updates
 * and no second stop.
 */
#include "engine/action/Spawn.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace eng {

RefPtr<Spawn> Spawn::create(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    RefPtr<Spawn> a(new Spawn());
    return a->initWithActions(actions) ? a : nullptr;
}

bool Spawn::initWithActions(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    if (actions.empty()) {
        log("Spawn: no actions given");
        return false;
    }
    float longest = 0;
    for (const auto& a : actions) {
        if (!a) {
            log("Spawn: a null action in the list");
            return false;
        }
        longest = std::max(longest, a->getDuration());
    }
    actions_ = actions;
    finished_.assign(actions_.size(), 0);
    return ActionInterval::initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    std::fill(finished_.begin(), finished_.end(), 0);
    for (auto& a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    // Finished actions were stopped in update, so only those still open are stopped here.
    for (size_t i = 0; i < actions_.size(); ++i)
        if (!finished_[i]) actions_[i]->stop();
    // Marking everything finished makes a repeated stop() skip the actions.
    std::fill(finished_.begin(), finished_.end(), 1);
    ActionInterval::stop();
}

void Spawn::update(float t) {
    if (!target_) return;
    const double now = t >= 1.0f ? duration_ : std::max(0.0, static_cast<double>(t) * duration_);
    for (size_t i = 0; i < actions_.size(); ++i) {
        if (finished_[i]) continue;
        FiniteTimeAction* a = actions_[i].get();
        const double d = a->getDuration();
        // Full progress ends every remaining action whatever the rounding. In a 3 s spawn at t =
        // 0.5, now is 1.5: a 1 s action ends, a 3 s one gets 0.5. Zero-length actions end on the
        // first update, so the division below never sees d = 0.
        if (t >= 1.0f || now + kTimeTolerance >= d) {
            a->update(1);
            if (!target_) return;  // a call-back stopped the spawn (and this action with it)
            // Set before the action's stop, so a stop of the spawn from inside that call would
            // skip it.
            finished_[i] = 1;
            a->stop();
        } else {
            a->update(static_cast<float>(now / d));
            if (!target_) return;
        }
    }
}

RefPtr<Action> Spawn::clone() const {
    std::vector<RefPtr<FiniteTimeAction>> copies;
    copies.reserve(actions_.size());
    for (const auto& a : actions_) {
        RefPtr<FiniteTimeAction> c = a->cloneFinite();
        if (!c) return nullptr;
        copies.push_back(c);
    }
    return Spawn::create(copies);
}

RefPtr<Action> Spawn::reverse() const {
    std::vector<RefPtr<FiniteTimeAction>> back;
    back.reserve(actions_.size());
    for (const auto& a : actions_) {
        RefPtr<FiniteTimeAction> r = a->reverseFinite();
        if (!r) return nullptr;
        back.push_back(r);
    }
    // Reversed actions also start together: a 1 s action beside a 3 s one runs backwards in the
    // first second, not the last.
    return Spawn::create(back);
}

}  // namespace eng
