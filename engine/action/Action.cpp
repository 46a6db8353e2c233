/*
 * Gives the action base classes their default behaviour and turns elapsed seconds into progress. A
 * run goes startWithTarget, then step until isDone, then stop; step is what calls update, which
 * subclasses fill in. Starting an interval or instant action again resets its progress, so one
 * object can be run repeatedly.
 */
#include "engine/action/Action.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace eng {

void Action::startWithTarget(Node* target) {
    originalTarget_ = target;
    target_ = target;
}

void Action::stop() { target_ = nullptr; }

void Action::step(float) {}

void Action::update(float) {}

bool Action::isDone() const { return true; }

RefPtr<Action> Action::clone() const {
    log("Action::clone: this action cannot be copied");
    return nullptr;
}

RefPtr<Action> Action::reverse() const {
    log("Action::reverse: this action has no reverse");
    return nullptr;
}

RefPtr<FiniteTimeAction> FiniteTimeAction::cloneFinite() const {
    // The cast is unchecked, so clone() must return a FiniteTimeAction or null; null stays null.
    return RefPtr<FiniteTimeAction>(static_cast<FiniteTimeAction*>(clone().get()));
}

RefPtr<FiniteTimeAction> FiniteTimeAction::reverseFinite() const {
    return RefPtr<FiniteTimeAction>(static_cast<FiniteTimeAction*>(reverse().get()));
}

bool ActionInterval::initWithDuration(float seconds) {
    duration_ = std::max(0.0f, seconds);
    elapsed_ = 0;
    firstTick_ = true;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    elapsed_ = 0;
    firstTick_ = true;
}

void ActionInterval::step(float dt) {
    if (firstTick_) {
        firstTick_ = false;
        elapsed_ = 0;
        update(0);
    }
    elapsed_ += dt;
    float t = 1;
    // With a 2 s duration, 0.5 s elapsed gives t = 0.25, while 1.999995 s is within the tolerance
    // and gives exactly 1. A zero duration skips the division.
    if (duration_ > 0 && elapsed_ + kTimeTolerance < duration_)
        t = std::clamp(static_cast<float>(elapsed_ / duration_), 0.0f, 1.0f);
    update(t);
}

// A zero duration still needs one step, since firstTick_ holds this false until then.
bool ActionInterval::isDone() const { return !firstTick_ && elapsed_ + kTimeTolerance >= duration_; }

RefPtr<ActionInterval> ActionInterval::cloneInterval() const {
    return RefPtr<ActionInterval>(static_cast<ActionInterval*>(clone().get()));
}

RefPtr<ActionInterval> ActionInterval::reverseInterval() const {
    return RefPtr<ActionInterval>(static_cast<ActionInterval*>(reverse().get()));
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) {
    // Set before update so that isDone() is already true for code that update calls.
    done_ = true;
    update(1);
}

}  // namespace eng
