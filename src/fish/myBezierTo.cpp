/*
 * Lets the engine's curve place the node, then derives the rotation from the positions before and
 * after that step.
 */
#include "fish/myBezierTo.h"

#include "engine/scene/Node.h"
#include "fish/FishHeading.h"

eng::RefPtr<myBezierTo> myBezierTo::create(float duration, const eng::BezierConfig& config) {
    eng::RefPtr<myBezierTo> action(new myBezierTo());
    return action->initWithDuration(duration, config) ? action : nullptr;
}

void myBezierTo::update(float t) {
    if (!target_) return;
    eng::Vec2 before = target_->getPosition();
    eng::BezierTo::update(t);
    eng::Vec2 after = target_->getPosition();
    // Equal positions give no direction, so the last rotation stays.
    if (after != before) target_->setRotation(FishHeading(before, after));
}

eng::RefPtr<eng::Action> myBezierTo::clone() const { return myBezierTo::create(duration_, config_); }
