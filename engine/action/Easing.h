#pragma once
// Easing curves as pure functions of the progress t in [0, 1]; every curve maps 0 to 0 and 1 to 1.
// Also the two path formulas the move actions share: the cubic Bezier point and the jump height.
#include "engine/base/Types.h"

namespace eng::easing {

constexpr float kBackOvershoot = 1.70158f;
constexpr float kElasticPeriod = 0.3f;

float linear(float t);

// Power curves: t^rate, t^(1/rate), and the two halves joined at 0.5.
float rateIn(float t, float rate);
float rateOut(float t, float rate);
float rateInOut(float t, float rate);

float quadraticIn(float t);
float quadraticOut(float t);
float quadraticInOut(float t);
float cubicIn(float t);
float cubicOut(float t);
float cubicInOut(float t);
float quarticIn(float t);
float quarticOut(float t);
float quarticInOut(float t);
float quinticIn(float t);
float quinticOut(float t);
float quinticInOut(float t);

float sineIn(float t);
float sineOut(float t);
float sineInOut(float t);

float exponentialIn(float t);
float exponentialOut(float t);
float exponentialInOut(float t);

float circularIn(float t);
float circularOut(float t);
float circularInOut(float t);

// Overshoots (back-out) or pulls back first (back-in) by `overshoot`.
float backIn(float t, float overshoot = kBackOvershoot);
float backOut(float t, float overshoot = kBackOvershoot);
float backInOut(float t, float overshoot = kBackOvershoot);

float bounceIn(float t);
float bounceOut(float t);
float bounceInOut(float t);

// `period` is the oscillation period as a fraction of the duration.
float elasticIn(float t, float period = kElasticPeriod);
float elasticOut(float t, float period = kElasticPeriod);
float elasticInOut(float t, float period = kElasticPeriod * 1.5f);

// Cubic Bezier from a through control points b and c to d, at t.
float bezierAt(float a, float b, float c, float d, float t);
Vec2 bezierAt(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, float t);

// Height above the straight line of `jumps` equal parabolic hops of peak `height`, at t.
float jumpOffset(float height, int jumps, float t);

}  // namespace eng::easing
