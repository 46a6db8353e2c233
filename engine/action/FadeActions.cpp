/*
 * Blends a node's opacity from the value read at the start to a fixed target. FadeIn and FadeOut
 * only fix that target at 255 or 0 and reverse into each other, so a reversed fade ends at full or
 * zero opacity, not at the opacity the node had before.
 */
#include "engine/action/FadeActions.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace eng {

RefPtr<FadeTo> FadeTo::create(float seconds, uint8_t opacity) {
    RefPtr<FadeTo> a(new FadeTo());
    return a->initWithDuration(seconds, opacity) ? a : nullptr;
}

bool FadeTo::initWithDuration(float seconds, uint8_t opacity) {
    to_ = opacity;
    return ActionInterval::initWithDuration(seconds);
}

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getOpacity();
}

void FadeTo::update(float t) {
    if (!target_) return;
    float v = from_ + (static_cast<float>(to_) - from_) * t;
    // Clamped before narrowing, since a t beyond 0..1 could otherwise wrap around in uint8_t.
    // Fading 255 to 0 at t = 0.5 gives 127.5, which lround takes to 128.
    target_->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
}

RefPtr<Action> FadeTo::clone() const { return FadeTo::create(duration_, to_); }

RefPtr<FadeIn> FadeIn::create(float seconds) {
    RefPtr<FadeIn> a(new FadeIn());
    return a->initWithDuration(seconds, 255) ? a : nullptr;
}
RefPtr<Action> FadeIn::clone() const { return FadeIn::create(duration_); }
RefPtr<Action> FadeIn::reverse() const { return FadeOut::create(duration_); }

RefPtr<FadeOut> FadeOut::create(float seconds) {
    RefPtr<FadeOut> a(new FadeOut());
    return a->initWithDuration(seconds, 0) ? a : nullptr;
}
RefPtr<Action> FadeOut::clone() const { return FadeOut::create(duration_); }
RefPtr<Action> FadeOut::reverse() const { return FadeIn::create(duration_); }

}  // namespace eng
