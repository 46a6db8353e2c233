/*
 * Computes easing values without keeping any state. Many out forms mirror the in form as 1 - in(1
 * - t), and the in-out forms squeeze both into halves that meet at 0.5. Ends are returned outright
 * in several curves whose formula or float rounding could miss 0 or 1. The last functions give
 * path positions instead, for the move actions.
 */
#include "engine/action/Easing.h"

#include <cmath>

namespace eng::easing {

float linear(float t) { return t; }

float rateIn(float t, float rate) { return std::pow(t, rate); }
// The inverse of rateIn, not its mirror image: with rate 2, t = 0.25 gives 0.5 here, while 1 -
// rateIn(0.75, 2) would give 0.4375. The rate must not be 0.
float rateOut(float t, float rate) { return std::pow(t, 1.0f / rate); }
float rateInOut(float t, float rate) {
    t *= 2;
    if (t < 1) return 0.5f * std::pow(t, rate);
    return 1.0f - 0.5f * std::pow(2.0f - t, rate);
}

namespace {
// In/out/in-out of t^n built from one power, so the polynomial families share one shape.
float powIn(float t, int n) {
    float r = 1;
    for (int i = 0; i < n; ++i) r *= t;
    return r;
}
float powOut(float t, int n) { return 1.0f - powIn(1.0f - t, n); }
float powInOut(float t, int n) {
    if (t < 0.5f) return 0.5f * powIn(2 * t, n);
    // For n = 3 and t = 0.75 this is 1 - 0.5 * 0.5^3 = 0.9375.
    return 1.0f - 0.5f * powIn(2.0f - 2 * t, n);
}
}  // namespace

float quadraticIn(float t) { return powIn(t, 2); }
float quadraticOut(float t) { return powOut(t, 2); }
float quadraticInOut(float t) { return powInOut(t, 2); }
float cubicIn(float t) { return powIn(t, 3); }
float cubicOut(float t) { return powOut(t, 3); }
float cubicInOut(float t) { return powInOut(t, 3); }
float quarticIn(float t) { return powIn(t, 4); }
float quarticOut(float t) { return powOut(t, 4); }
float quarticInOut(float t) { return powInOut(t, 4); }
float quinticIn(float t) { return powIn(t, 5); }
float quinticOut(float t) { return powOut(t, 5); }
float quinticInOut(float t) { return powInOut(t, 5); }

float sineIn(float t) { return t >= 1 ? 1.0f : 1.0f - std::cos(t * kPi / 2); }
float sineOut(float t) { return std::sin(t * kPi / 2); }
float sineInOut(float t) { return t >= 1 ? 1.0f : -0.5f * (std::cos(kPi * t) - 1.0f); }

// At t = 0 the power alone would give 2^-10, about 0.001, hence the explicit ends.
float exponentialIn(float t) { return t <= 0 ? 0.0f : t >= 1 ? 1.0f : std::pow(2.0f, 10.0f * (t - 1.0f)); }
float exponentialOut(float t) { return t >= 1 ? 1.0f : t <= 0 ? 0.0f : 1.0f - std::pow(2.0f, -10.0f * t); }
float exponentialInOut(float t) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
    if (t < 0.5f) return 0.5f * std::pow(2.0f, 20.0f * t - 10.0f);
    return 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
}

// fmax keeps the square root's argument from going negative, and the result from becoming NaN, if
// t strays past 1.
float circularIn(float t) { return 1.0f - std::sqrt(std::fmax(0.0f, 1.0f - t * t)); }
float circularOut(float t) {
    t -= 1;
    return std::sqrt(std::fmax(0.0f, 1.0f - t * t));
}
float circularInOut(float t) {
    if (t < 0.5f) return 0.5f * circularIn(2 * t);
    return 0.5f + 0.5f * circularOut(2 * t - 1);
}

// Negative while t < s / (s + 1), about 0.63 for the default overshoot, with a lowest value near
// -0.1.
float backIn(float t, float s) { return t * t * ((s + 1) * t - s); }
float backOut(float t, float s) {
    t -= 1;
    return t * t * ((s + 1) * t + s) + 1;
}
float backInOut(float t, float s) {
    // Each half is scaled by 0.5, which would halve the pullback too. At the default overshoot the
    // larger s deepens it to about 0.2 before scaling, so about 0.1 remains, as in backIn.
    s *= 1.525f;
    t *= 2;
    if (t < 1) return 0.5f * (t * t * ((s + 1) * t - s));
    t -= 2;
    return 0.5f * (t * t * ((s + 1) * t + s)) + 1;
}

// Four parabolas of equal steepness that meet at 1. As 7.5625 is 2.75 squared, the second one,
// centred on 1.5 / 2.75, gives 0.25 + 0.75 = 1 at both its edges.
float bounceOut(float t) {
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}
float bounceIn(float t) { return 1.0f - bounceOut(1.0f - t); }
float bounceInOut(float t) {
    if (t < 0.5f) return 0.5f * bounceIn(2 * t);
    return 0.5f * bounceOut(2 * t - 1) + 0.5f;
}

float elasticIn(float t, float period) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
    // The quarter-period shift puts the sine at -1 as t reaches 1, so the curve arrives at 1
    // without a jump.
    float s = period / 4;
    t -= 1;
    return -std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / period);
}
float elasticOut(float t, float period) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
    float s = period / 4;
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period) + 1;
}
float elasticInOut(float t, float period) {
    if (t <= 0 || t >= 1) return t <= 0 ? 0.0f : 1.0f;
    float s = period / 4;
    t = t * 2 - 1;
    if (t < 0) return -0.5f * std::pow(2.0f, 10 * t) * std::sin((t - s) * 2 * kPi / period);
    return std::pow(2.0f, -10 * t) * std::sin((t - s) * 2 * kPi / period) * 0.5f + 1;
}

float bezierAt(float a, float b, float c, float d, float t) {
    float u = 1.0f - t;
    // The four weights sum to 1; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
    return u * u * u * a + 3 * t * u * u * b + 3 * t * t * u * c + t * t * t * d;
}
Vec2 bezierAt(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d, float t) {
    return {bezierAt(a.x, b.x, c.x, d.x, t), bezierAt(a.y, b.y, c.y, d.y, t)};
}

float jumpOffset(float height, int jumps, float t) {
    // The fraction is the progress within the current hop: 2 jumps at t = 0.25 give 0.5, the peak,
    // where 4 * 0.5 * 0.5 = 1 times the height. At t = 1 it wraps to 0, back on the line.
    float frac = std::fmod(t * jumps, 1.0f);
    return height * 4 * frac * (1 - frac);
}

}  // namespace eng::easing
