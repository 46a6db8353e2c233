/*
 * Wraps an action and scales the time passed to it, leaving start, stop and completion to the
 * wrapped action.
 */
#include "engine/action/Speed.h"

#include "engine/base/Log.h"

namespace eng {

RefPtr<Speed> Speed::create(RefPtr<Action> inner, float speed) {
    if (!inner) {
        log("Speed: no action to run");
        return nullptr;
    }
    RefPtr<Speed> a(new Speed());
    a->inner_ = std::move(inner);
    a->speed_ = speed;
    return a;
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void Speed::stop() {
    inner_->stop();
    Action::stop();
}

// At speed 2 a frame of 0.1 s advances the inner action by 0.2 s; at speed 0 it is stepped with no
// time.
void Speed::step(float dt) { inner_->step(dt * speed_); }

bool Speed::isDone() const { return inner_->isDone(); }

RefPtr<Action> Speed::clone() const {
    RefPtr<Action> c = inner_->clone();
    return c ? Speed::create(c, speed_) : nullptr;
}

// The reverse keeps the current speed; only the inner action is turned round, and without an inner
// reverse the result is null.
RefPtr<Action> Speed::reverse() const {
    RefPtr<Action> r = inner_->reverse();
    return r ? Speed::create(r, speed_) : nullptr;
}

}  // namespace eng
