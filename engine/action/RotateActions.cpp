#include "engine/action/RotateActions.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace eng {

RefPtr<RotateTo> RotateTo::create(float seconds, float degrees) {
    RefPtr<RotateTo> a(new RotateTo());
    return a->initWithDuration(seconds, degrees) ? a : nullptr;
}

bool RotateTo::initWithDuration(float seconds, float degrees) {
    to_ = degrees;
    return ActionInterval::initWithDuration(seconds);
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The start is taken within one turn and the way is shortened by one turn at most, so that a target
    // several turns away spins there (a wheel turned to -1080 degrees makes two full turns).
    start_ = std::fmod(target->getRotation(), 360.0f);
    delta_ = to_ - start_;
    if (delta_ > 180) delta_ -= 360;
    if (delta_ < -180) delta_ += 360;
}

void RotateTo::update(float t) {
    if (!target_) return;
    // The end is the angle asked for, the same direction as start + delta.
    target_->setRotation(t == 1.0f ? to_ : start_ + delta_ * t);
}

RefPtr<Action> RotateTo::clone() const { return RotateTo::create(duration_, to_); }

RefPtr<RotateBy> RotateBy::create(float seconds, float degrees) {
    RefPtr<RotateBy> a(new RotateBy());
    return a->initWithDuration(seconds, degrees) ? a : nullptr;
}

bool RotateBy::initWithDuration(float seconds, float degrees) {
    delta_ = degrees;
    return ActionInterval::initWithDuration(seconds);
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getRotation();
    end_ = start_ + delta_;
}

void RotateBy::update(float t) {
    if (!target_) return;
    target_->setRotation(t == 1.0f ? end_ : start_ + delta_ * t);
}

RefPtr<Action> RotateBy::clone() const { return RotateBy::create(duration_, delta_); }
RefPtr<Action> RotateBy::reverse() const { return RotateBy::create(duration_, -delta_); }

}  // namespace eng
