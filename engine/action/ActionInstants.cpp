/*
 * Implements actions that take effect in a single update call, on the target node or through a
 * stored function. ActionInstant::step marks the action done and calls update with 1; the progress
 * value is ignored here, so a direct update call triggers the effect as well. The node actions do
 * nothing without a target. RemoveSelf and Place define no reverse and so inherit the base one,
 * which logs a line and returns null.
 */
#include "engine/action/ActionInstants.h"

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace eng {

RefPtr<CallFunc> CallFunc::create(std::function<void()> func) {
    RefPtr<CallFunc> a(new CallFunc());
    a->func_ = std::move(func);
    return a;
}

void CallFunc::update(float) {
    if (func_) func_();
}

// Copies the std::function, so captured values are duplicated while captured pointers and
// references still lead to the same objects.
RefPtr<Action> CallFunc::clone() const { return CallFunc::create(func_); }
RefPtr<Action> CallFunc::reverse() const { return CallFunc::create(func_); }

RefPtr<CallFuncN> CallFuncN::create(std::function<void(Node*)> func) {
    RefPtr<CallFuncN> a(new CallFuncN());
    a->func_ = std::move(func);
    return a;
}

void CallFuncN::update(float) {
    // Unlike CallFunc, this needs a target: with a null one the function is not called.
    if (func_ && target_) func_(target_);
}

RefPtr<Action> CallFuncN::clone() const { return CallFuncN::create(func_); }
RefPtr<Action> CallFuncN::reverse() const { return CallFuncN::create(func_); }

RefPtr<Show> Show::create() { return RefPtr<Show>(new Show()); }
void Show::update(float) {
    if (target_) target_->setVisible(true);
}
RefPtr<Action> Show::clone() const { return Show::create(); }
RefPtr<Action> Show::reverse() const { return Hide::create(); }

RefPtr<Hide> Hide::create() { return RefPtr<Hide>(new Hide()); }
void Hide::update(float) {
    if (target_) target_->setVisible(false);
}
RefPtr<Action> Hide::clone() const { return Hide::create(); }
RefPtr<Action> Hide::reverse() const { return Show::create(); }

RefPtr<ToggleVisibility> ToggleVisibility::create() { return RefPtr<ToggleVisibility>(new ToggleVisibility()); }
void ToggleVisibility::update(float) {
    // Reads the visibility when it runs, not when it is created, so a second toggle restores the
    // first state and the action can serve as its own reverse.
    if (target_) target_->setVisible(!target_->isVisible());
}
RefPtr<Action> ToggleVisibility::clone() const { return ToggleVisibility::create(); }
RefPtr<Action> ToggleVisibility::reverse() const { return ToggleVisibility::create(); }

RefPtr<RemoveSelf> RemoveSelf::create(bool cleanup) {
    RefPtr<RemoveSelf> a(new RemoveSelf());
    a->cleanup_ = cleanup;
    return a;
}
void RemoveSelf::update(float) {
    // Kept as the last act: step has already set done_ and reads no member after update returns.
    if (target_) target_->removeFromParentAndCleanup(cleanup_);
}
RefPtr<Action> RemoveSelf::clone() const { return RemoveSelf::create(cleanup_); }

RefPtr<Place> Place::create(const Vec2& position) {
    RefPtr<Place> a(new Place());
    a->position_ = position;
    return a;
}
void Place::update(float) {
    // The old position is not kept, so there is nothing to reverse to.
    if (target_) target_->setPosition(position_);
}
RefPtr<Action> Place::clone() const { return Place::create(position_); }

RefPtr<FlipX> FlipX::create(bool flipped) {
    RefPtr<FlipX> a(new FlipX());
    a->flipped_ = flipped;
    return a;
}
void FlipX::update(float) {
    // The cast gives null for a null target as well as for a node that is not a Sprite, so one
    // test covers both.
    if (auto* s = dynamic_cast<Sprite*>(target_)) s->setFlippedX(flipped_);
}
RefPtr<Action> FlipX::clone() const { return FlipX::create(flipped_); }
// The flip is set, not toggled: the reverse of FlipX with true sets false, even on a sprite that
// was already flipped beforehand.
RefPtr<Action> FlipX::reverse() const { return FlipX::create(!flipped_); }

RefPtr<FlipY> FlipY::create(bool flipped) {
    RefPtr<FlipY> a(new FlipY());
    a->flipped_ = flipped;
    return a;
}
void FlipY::update(float) {
    if (auto* s = dynamic_cast<Sprite*>(target_)) s->setFlippedY(flipped_);
}
RefPtr<Action> FlipY::clone() const { return FlipY::create(flipped_); }
RefPtr<Action> FlipY::reverse() const { return FlipY::create(!flipped_); }

}  // namespace eng
