/*
 * Moves a node along a cubic curve, computing each position afresh from the start point captured
 * when the action starts, so rounding does not build up between updates. BezierBy evaluates the
 * curve from the origin and adds the start; BezierTo inherits the capture but uses the start as
 * the curve's first point.
 */
#include "engine/action/BezierActions.h"

#include "engine/action/Easing.h"
#include "engine/scene/Node.h"

namespace eng {

RefPtr<BezierBy> BezierBy::create(float seconds, const BezierConfig& config) {
    RefPtr<BezierBy> a(new BezierBy());
    return a->initWithDuration(seconds, config) ? a : nullptr;
}

bool BezierBy::initWithDuration(float seconds, const BezierConfig& config) {
    config_ = config;
    return ActionInterval::initWithDuration(seconds);
}

void BezierBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
}

void BezierBy::update(float t) {
    if (!target_) return;
    Vec2 offset = easing::bezierAt(Vec2(), config_.controlPoint1, config_.controlPoint2, config_.endPosition, t);
    target_->setPosition(start_ + offset);
}

RefPtr<Action> BezierBy::clone() const { return BezierBy::create(duration_, config_); }

RefPtr<Action> BezierBy::reverse() const {
    // The control points swap and are measured from the old end: end (100, 0) with controls (20,
    // 50) and (80, 50) becomes end (-100, 0) with controls (-20, 50) and (-80, 50).
    BezierConfig back;
    back.endPosition = -config_.endPosition;
    back.controlPoint1 = config_.controlPoint2 - config_.endPosition;
    back.controlPoint2 = config_.controlPoint1 - config_.endPosition;
    return BezierBy::create(duration_, back);
}

RefPtr<BezierTo> BezierTo::create(float seconds, const BezierConfig& config) {
    RefPtr<BezierTo> a(new BezierTo());
    return a->initWithDuration(seconds, config) ? a : nullptr;
}

void BezierTo::update(float t) {
    if (!target_) return;
    // At t = 1 the polynomial gives the end point exactly.
    target_->setPosition(
        easing::bezierAt(start_, config_.controlPoint1, config_.controlPoint2, config_.endPosition, t));
}

RefPtr<Action> BezierTo::clone() const { return BezierTo::create(duration_, config_); }

}  // namespace eng
