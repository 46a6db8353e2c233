/*
 * Moves a node along a straight line and adds the height of its hops to y. Starting the action
 * fixes both ends of the line, and updates compute each position from them alone. JumpTo reuses
 * JumpBy's update and differs in how it finds the end point.
 */
#include "engine/action/JumpActions.h"

#include "engine/action/Easing.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace eng {

RefPtr<JumpBy> JumpBy::create(float seconds, const Vec2& delta, float height, int jumps) {
    RefPtr<JumpBy> a(new JumpBy());
    return a->initWithDuration(seconds, delta, height, jumps) ? a : nullptr;
}

bool JumpBy::initWithDuration(float seconds, const Vec2& delta, float height, int jumps) {
    if (jumps < 0) {
        log("JumpBy: the number of jumps must not be negative (%d)", jumps);
        return false;
    }
    delta_ = delta;
    height_ = height;
    jumps_ = jumps;
    return ActionInterval::initWithDuration(seconds);
}

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
    end_ = start_ + delta_;
}

void JumpBy::update(float t) {
    if (!target_) return;
    // Lands on end_ itself, free of the rounding in the interpolation below.
    if (t == 1.0f) {
        target_->setPosition(end_);
        return;
    }
    Vec2 line = start_ + (end_ - start_) * t;
    // For a move by (100, 0) with height 50 and 2 jumps, t = 0.25 puts the node 25 along and 50
    // up. Zero jumps leave the plain line.
    target_->setPosition(line.x, line.y + easing::jumpOffset(height_, jumps_, t));
}

RefPtr<Action> JumpBy::clone() const { return JumpBy::create(duration_, delta_, height_, jumps_); }
RefPtr<Action> JumpBy::reverse() const { return JumpBy::create(duration_, -delta_, height_, jumps_); }

RefPtr<JumpTo> JumpTo::create(float seconds, const Vec2& position, float height, int jumps) {
    RefPtr<JumpTo> a(new JumpTo());
    return a->initWithDuration(seconds, position, height, jumps) ? a : nullptr;
}

bool JumpTo::initWithDuration(float seconds, const Vec2& position, float height, int jumps) {
    to_ = position;
    // The delta is unknown until the start position is read, so it stays zero until then.
    return JumpBy::initWithDuration(seconds, Vec2(), height, jumps);
}

void JumpTo::startWithTarget(Node* target) {
    // Skips JumpBy's version, which would derive end_ from delta_; here delta_ follows from the
    // end.
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
    end_ = to_;
    delta_ = end_ - start_;
}

RefPtr<Action> JumpTo::clone() const { return JumpTo::create(duration_, to_, height_, jumps_); }
RefPtr<Action> JumpTo::reverse() const { return Action::reverse(); }

}  // namespace eng
