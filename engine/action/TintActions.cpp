/*
 * Fades a node's colour channel by channel, towards a given colour or by signed amounts. Each
 * update computes the colour afresh from the one read at start, so rounding to whole channel
 * values does not add up over frames.
 */
#include "engine/action/TintActions.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace eng {

namespace {
// Clamps before narrowing: 250 + 100 * 0.5 is 300 and becomes 255, where a bare cast would wrap to
// 44. This also covers t outside 0 to 1.
uint8_t channel(float from, float delta, float t) {
    return static_cast<uint8_t>(std::clamp(std::lround(from + delta * t), 0L, 255L));
}
}  // namespace

RefPtr<TintTo> TintTo::create(float seconds, const Color3B& color) {
    RefPtr<TintTo> a(new TintTo());
    return a->initWithDuration(seconds, color) ? a : nullptr;
}

bool TintTo::initWithDuration(float seconds, const Color3B& color) {
    to_ = color;
    return ActionInterval::initWithDuration(seconds);
}

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintTo::update(float t) {
    if (!target_) return;
    // The differences are taken in float and may be negative, as when a channel fades from 200 to
    // 50.
    target_->setColor(Color3B(channel(from_.r, static_cast<float>(to_.r) - from_.r, t),
                              channel(from_.g, static_cast<float>(to_.g) - from_.g, t),
                              channel(from_.b, static_cast<float>(to_.b) - from_.b, t)));
}

RefPtr<Action> TintTo::clone() const { return TintTo::create(duration_, to_); }

RefPtr<TintBy> TintBy::create(float seconds, int16_t dr, int16_t dg, int16_t db) {
    RefPtr<TintBy> a(new TintBy());
    return a->initWithDuration(seconds, dr, dg, db) ? a : nullptr;
}

bool TintBy::initWithDuration(float seconds, int16_t dr, int16_t dg, int16_t db) {
    dr_ = dr;
    dg_ = dg;
    db_ = db;
    return ActionInterval::initWithDuration(seconds);
}

void TintBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target->getColor();
}

void TintBy::update(float t) {
    if (!target_) return;
    target_->setColor(Color3B(channel(from_.r, dr_, t), channel(from_.g, dg_, t), channel(from_.b, db_, t)));
}

RefPtr<Action> TintBy::clone() const { return TintBy::create(duration_, dr_, dg_, db_); }
RefPtr<Action> TintBy::reverse() const {
    // Negating an int16_t yields an int, hence the casts. The reverse negates the amounts asked
    // for, not the change seen: 200 + 100 stops at 255, and taking 100 off again gives 155.
    return TintBy::create(duration_, static_cast<int16_t>(-dr_), static_cast<int16_t>(-dg_),
                          static_cast<int16_t>(-db_));
}

}  // namespace eng
