/*
 * Moves a node along a straight line by interpolating its position between two points fixed at
 * start. The create functions store a delta or a destination, startWithTarget reads the node's
 * position and derives both end points, and the shared update sets the position for progress t. An
 * update without a target does nothing.
 */
#include "engine/action/MoveActions.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace eng {

RefPtr<MoveBy> MoveBy::create(float seconds, const Vec2& delta) {
    RefPtr<MoveBy> a(new MoveBy());
    return a->initWithDuration(seconds, delta) ? a : nullptr;
}

bool MoveBy::initWithDuration(float seconds, const Vec2& delta) {
    delta_ = delta;
    return ActionInterval::initWithDuration(seconds);
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
    end_ = start_ + delta_;
}

void MoveBy::update(float t) {
    if (!target_) return;
    // The last step lands exactly on the end, free of rounding in start + delta * t.
    target_->setPosition(t == 1.0f ? end_ : start_ + (end_ - start_) * t);
}

RefPtr<Action> MoveBy::clone() const { return MoveBy::create(duration_, delta_); }
RefPtr<Action> MoveBy::reverse() const { return MoveBy::create(duration_, -delta_); }

RefPtr<MoveTo> MoveTo::create(float seconds, const Vec2& position) {
    RefPtr<MoveTo> a(new MoveTo());
    return a->initWithDuration(seconds, position) ? a : nullptr;
}

bool MoveTo::initWithDuration(float seconds, const Vec2& position) {
    to_ = position;
    // The zero delta is a placeholder; the real one is known only once startWithTarget has read
    // the node's position.
    return MoveBy::initWithDuration(seconds, Vec2());
}

void MoveTo::startWithTarget(Node* target) {
    // Calls the grandparent's start directly, because MoveBy's would compute the end from delta_
    // instead of to_.
    ActionInterval::startWithTarget(target);
    start_ = target->getPosition();
    end_ = to_;
    delta_ = end_ - start_;
}

RefPtr<Action> MoveTo::clone() const { return MoveTo::create(duration_, to_); }
// Bypasses MoveBy::reverse, which would build a move from whatever delta_ the last start left
// behind.
RefPtr<Action> MoveTo::reverse() const { return Action::reverse(); }

}  // namespace eng
