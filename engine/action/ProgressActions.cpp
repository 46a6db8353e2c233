/*
 * Animates the percentage of a progress timer by linear interpolation. On start the node is cast
 * to the timer type and the result kept in timer_, which update then writes through. One action
 * reads its starting percentage from the timer, the other is given both ends and can therefore be
 * reversed.
 */
#include "engine/action/ProgressActions.h"

#include "engine/base/Log.h"
#include "engine/scene/ProgressTimer.h"

namespace eng {

namespace {
// Returns null after logging when the cast fails, which turns the later updates into no-ops.
ProgressTimer* asTimer(Node* target, const char* who) {
    auto* timer = dynamic_cast<ProgressTimer*>(target);
    if (!timer) log("%s: the target is not a progress timer", who);
    return timer;
}
// Returns b itself at t == 1, since a + (b - a) can miss it by rounding. Other values of t are not
// clamped: from 0 to 100, t = 1.1 gives 110.
float lerpExact(float a, float b, float t) { return t == 1.0f ? b : a + (b - a) * t; }
}  // namespace

RefPtr<ProgressTo> ProgressTo::create(float seconds, float percent) {
    RefPtr<ProgressTo> a(new ProgressTo());
    return a->initWithDuration(seconds, percent) ? a : nullptr;
}

bool ProgressTo::initWithDuration(float seconds, float percent) {
    to_ = percent;
    return ActionInterval::initWithDuration(seconds);
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    timer_ = asTimer(target, "ProgressTo");
    // Read at every start, so a repeated run begins from the percentage the timer has by then.
    from_ = timer_ ? timer_->getPercentage() : 0;
}

void ProgressTo::update(float t) {
    if (timer_) timer_->setPercentage(lerpExact(from_, to_, t));
}

RefPtr<Action> ProgressTo::clone() const { return ProgressTo::create(duration_, to_); }

RefPtr<ProgressFromTo> ProgressFromTo::create(float seconds, float fromPercent, float toPercent) {
    RefPtr<ProgressFromTo> a(new ProgressFromTo());
    return a->initWithDuration(seconds, fromPercent, toPercent) ? a : nullptr;
}

bool ProgressFromTo::initWithDuration(float seconds, float fromPercent, float toPercent) {
    from_ = fromPercent;
    to_ = toPercent;
    return ActionInterval::initWithDuration(seconds);
}

void ProgressFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    timer_ = asTimer(target, "ProgressFromTo");
}

void ProgressFromTo::update(float t) {
    if (timer_) timer_->setPercentage(lerpExact(from_, to_, t));
}

RefPtr<Action> ProgressFromTo::clone() const { return ProgressFromTo::create(duration_, from_, to_); }
RefPtr<Action> ProgressFromTo::reverse() const { return ProgressFromTo::create(duration_, to_, from_); }

}  // namespace eng
