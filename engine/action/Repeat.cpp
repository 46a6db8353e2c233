/*
 * Runs an inner action repeatedly, either a fixed number of times or without end. The counted form
 * is driven by progress: update turns t into a number of rounds, finishes those that have passed
 * and passes the remainder to the current one. The endless form is driven by elapsed time: step
 * forwards dt and carries the excess into a fresh round. Both restart the inner action on the same
 * target, and both copy or reverse themselves by copying or reversing it.
 */
#include "engine/action/Repeat.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace eng {

RefPtr<Repeat> Repeat::create(RefPtr<FiniteTimeAction> inner, unsigned times) {
    RefPtr<Repeat> a(new Repeat());
    return a->initWithAction(std::move(inner), times) ? a : nullptr;
}

bool Repeat::initWithAction(RefPtr<FiniteTimeAction> inner, unsigned times) {
    if (!inner) {
        log("Repeat: no action to repeat");
        return false;
    }
    inner_ = std::move(inner);
    times_ = times;
    // Multiplied in double and narrowed once, to keep rounding small for large counts.
    return ActionInterval::initWithDuration(
        static_cast<float>(static_cast<double>(inner_->getDuration()) * times));
}

void Repeat::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    roundsDone_ = 0;
    // innerRunning_ records whether the inner action has a start without a matching stop, so that
    // stop() ends it at most once.
    innerRunning_ = times_ > 0;
    if (innerRunning_) inner_->startWithTarget(target);
}

void Repeat::stop() {
    if (innerRunning_) inner_->stop();
    innerRunning_ = false;
    ActionInterval::stop();
}

void Repeat::update(float t) {
    if (!target_ || times_ == 0) return;
    Node* target = target_;
    // Progress counted in rounds: 2.5 is half way through the third round.
    const double rounds = t >= 1.0f ? times_ : std::max(0.0, static_cast<double>(t) * times_);
    const double d = inner_->getDuration();
    // The time tolerance is divided by the inner duration because the loop compares rounds, not
    // seconds.
    const double tolerance = d > 0 ? kTimeTolerance / d : 0;  // in rounds
    // With 4 rounds and t = 0.625, rounds is 2.5: after a jump from 0, two rounds are finished
    // here and the third gets 0.5. A long frame thus still gives each passed round its end.
    while (roundsDone_ < times_ && rounds + tolerance >= roundsDone_ + 1.0) {
        inner_->update(1);
        // The repeat's own stop() has already stopped the inner action, so it must not be stopped
        // again below.
        if (!target_) return;  // a call-back stopped the repeat
        inner_->stop();
        innerRunning_ = false;
        ++roundsDone_;
        if (roundsDone_ < times_) {
            inner_->startWithTarget(target);
            innerRunning_ = true;
        }
    }
    // A zero-length inner action only ever gets its end.
    if (roundsDone_ < times_ && d > 0) inner_->update(static_cast<float>(std::min(1.0, rounds - roundsDone_)));
}

RefPtr<Action> Repeat::clone() const {
    RefPtr<FiniteTimeAction> c = inner_->cloneFinite();
    return c ? Repeat::create(c, times_) : nullptr;
}

RefPtr<Action> Repeat::reverse() const {
    RefPtr<FiniteTimeAction> r = inner_->reverseFinite();
    return r ? Repeat::create(r, times_) : nullptr;
}

RefPtr<RepeatForever> RepeatForever::create(RefPtr<ActionInterval> inner) {
    RefPtr<RepeatForever> a(new RepeatForever());
    return a->initWithAction(std::move(inner)) ? a : nullptr;
}

bool RepeatForever::initWithAction(RefPtr<ActionInterval> inner) {
    if (!inner) {
        log("RepeatForever: no action to repeat");
        return false;
    }
    // Written as a negation so that a NaN duration is refused too. A zero duration would leave a
    // round with no time to use up.
    if (!(inner->getDuration() > 0)) {
        log("RepeatForever: the repeated action must last some time");
        return false;
    }
    inner_ = std::move(inner);
    return true;
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    inner_->stop();
    Action::stop();
}

void RepeatForever::step(float dt) {
    if (!target_) return;
    inner_->step(dt);
    while (target_ && inner_->isDone()) {
        // Time beyond the round's end must be read before the restart. A 1 s action at 1.25 s
        // elapsed hands 0.25 s to the next round.
        const double over = std::max(0.0, static_cast<double>(inner_->getElapsed()) - inner_->getDuration());
        inner_->stop();
        inner_->startWithTarget(target_);
        // The first step of a fresh round applies its start, then the leftover time.
        inner_->step(static_cast<float>(over));
        // Without leftover time the new round waits for the next frame.
        if (over <= 0) break;
    }
}

RefPtr<Action> RepeatForever::clone() const {
    RefPtr<ActionInterval> c = inner_->cloneInterval();
    return c ? RepeatForever::create(c) : nullptr;
}

RefPtr<Action> RepeatForever::reverse() const {
    RefPtr<ActionInterval> r = inner_->reverseInterval();
    return r ? RepeatForever::create(r) : nullptr;
}

}  // namespace eng
