/*
 * Lets its duration pass without touching the target; with no movement to undo, its reverse is an
 * equal delay.
 */
#include "engine/action/DelayTime.h"

namespace eng {

RefPtr<DelayTime> DelayTime::create(float seconds) {
    RefPtr<DelayTime> a(new DelayTime());
    return a->initWithDuration(seconds) ? a : nullptr;
}

void DelayTime::update(float) {}

RefPtr<Action> DelayTime::clone() const { return DelayTime::create(duration_); }
RefPtr<Action> DelayTime::reverse() const { return DelayTime::create(duration_); }

}  // namespace eng
