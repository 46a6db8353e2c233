/*
 * Interpolates a node's x and y scale from the values read at start to a pair of end values. The
 * relative form reuses the absolute form's update and only replaces the end values on start, once
 * the node's current scale is known.
 */
#include "engine/action/ScaleActions.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace eng {

namespace {
// The end value is returned as it is at t == 1, free of rounding.
float lerpExact(float a, float b, float t) { return t == 1.0f ? b : a + (b - a) * t; }
}  // namespace

RefPtr<ScaleTo> ScaleTo::create(float seconds, float scaleX, float scaleY) {
    RefPtr<ScaleTo> a(new ScaleTo());
    return a->initWithDuration(seconds, scaleX, scaleY) ? a : nullptr;
}

bool ScaleTo::initWithDuration(float seconds, float scaleX, float scaleY) {
    endX_ = scaleX;
    endY_ = scaleY;
    return ActionInterval::initWithDuration(seconds);
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    startX_ = target->getScaleX();
    startY_ = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!target_) return;
    target_->setScaleX(lerpExact(startX_, endX_, t));
    target_->setScaleY(lerpExact(startY_, endY_, t));
}

RefPtr<Action> ScaleTo::clone() const { return ScaleTo::create(duration_, endX_, endY_); }

RefPtr<ScaleBy> ScaleBy::create(float seconds, float factorX, float factorY) {
    RefPtr<ScaleBy> a(new ScaleBy());
    if (!a->initWithDuration(seconds, factorX, factorY)) return nullptr;
    // Factors are kept apart from endX_ and endY_ because each start overwrites those with
    // products.
    a->factorX_ = factorX;
    a->factorY_ = factorY;
    return a;
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // Needs the start scale the base call has just read: scale 2 with factor 1.5 ends at 3, and a
    // second run ends at 4.5.
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

RefPtr<Action> ScaleBy::clone() const { return ScaleBy::create(duration_, factorX_, factorY_); }

RefPtr<Action> ScaleBy::reverse() const {
    // The inverse factor would be a division by zero, so one zero axis rules out the whole
    // reverse.
    if (factorX_ == 0 || factorY_ == 0) {
        log("ScaleBy::reverse: a scale by 0 cannot be undone");
        return nullptr;
    }
    return ScaleBy::create(duration_, 1.0f / factorX_, 1.0f / factorY_);
}

}  // namespace eng
