/*
 * Checks the easing curves, the cubic Bezier and the jump arc as plain functions of progress t
 * from 0 to 1, with no scene or action involved. The curves are tested from three sides: shared
 * end points through one table, known middle values, and the symmetry between in and out forms. A
 * new curve belongs in the table, so that its ends are checked too. Tolerances are tight where a
 * value must be exact and wider where float arithmetic or a slope needs room.
 */
#include "engine/action/Easing.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace eng;
namespace ez = eng::easing;

namespace {
struct Curve {
    std::string name;
    std::function<float(float)> f;
};

// Wraps plain functions and lambdas in one callable type, so that one loop can test them; the
// lambdas for the rate curves fix their exponent.
std::vector<Curve> allCurves() {
    return {
        {"linear", ez::linear},
        {"rateIn2", [](float t) { return ez::rateIn(t, 2); }},
        {"rateOut3", [](float t) { return ez::rateOut(t, 3); }},
        {"rateInOut2", [](float t) { return ez::rateInOut(t, 2); }},
        {"quadraticIn", ez::quadraticIn},
        {"quadraticOut", ez::quadraticOut},
        {"quadraticInOut", ez::quadraticInOut},
        {"cubicIn", ez::cubicIn},
        {"cubicOut", ez::cubicOut},
        {"cubicInOut", ez::cubicInOut},
        {"quarticIn", ez::quarticIn},
        {"quarticOut", ez::quarticOut},
        {"quarticInOut", ez::quarticInOut},
        {"quinticIn", ez::quinticIn},
        {"quinticOut", ez::quinticOut},
        {"quinticInOut", ez::quinticInOut},
        {"sineIn", ez::sineIn},
        {"sineOut", ez::sineOut},
        {"sineInOut", ez::sineInOut},
        {"exponentialIn", ez::exponentialIn},
        {"exponentialOut", ez::exponentialOut},
        {"exponentialInOut", ez::exponentialInOut},
        {"circularIn", ez::circularIn},
        {"circularOut", ez::circularOut},
        {"circularInOut", ez::circularInOut},
        {"backIn", [](float t) { return ez::backIn(t); }},
        {"backOut", [](float t) { return ez::backOut(t); }},
        {"backInOut", [](float t) { return ez::backInOut(t); }},
        {"bounceIn", ez::bounceIn},
        {"bounceOut", ez::bounceOut},
        {"bounceInOut", ez::bounceInOut},
        {"elasticIn", [](float t) { return ez::elasticIn(t); }},
        {"elasticOut", [](float t) { return ez::elasticOut(t); }},
        {"elasticInOut", [](float t) { return ez::elasticInOut(t); }},
    };
}
}  // namespace

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
    for (const auto& c : allCurves()) {
        // The ends need care in the exponential curves: 2^(10(t - 1)) gives about 0.00098 at t =
        // 0, far outside this tolerance, so the bare formula is not enough there.
        EXPECT_NEAR(c.f(0.0f), 0.0f, 1e-6f) << c.name;
        EXPECT_NEAR(c.f(1.0f), 1.0f, 1e-6f) << c.name;
    }
}

TEST(Easing, MiddleValuesFollowTheStandardFormulas) {
    struct Case {
        const char* name;
        float got, want;
    };
    // Samples are picked to reach different branches. The in-out curves are read at 0.25 and 0.75
    // because they change formula at the middle: 0.5 * (2 * 0.25)^2 = 0.125, and 1 - 0.125 =
    // 0.875. The bounceOut samples 0.2, 0.5, 0.8 and 0.95 fall in its four arcs, the first giving
    // 7.5625 * 0.2^2 = 0.3025. Back and elastic curves may leave the range 0 to 1, so callers must
    // not clamp the result.
    const Case cases[] = {
        {"rateIn(0.5, 2)", ez::rateIn(0.5f, 2), 0.25f},
        {"rateOut(0.25, 2)", ez::rateOut(0.25f, 2), 0.5f},
        {"rateInOut(0.25, 2)", ez::rateInOut(0.25f, 2), 0.125f},
        {"rateInOut(0.75, 2)", ez::rateInOut(0.75f, 2), 0.875f},
        {"quinticIn(0.5)", ez::quinticIn(0.5f), 0.03125f},
        {"quinticOut(0.5)", ez::quinticOut(0.5f), 0.96875f},
        {"quinticInOut(0.25)", ez::quinticInOut(0.25f), 0.015625f},
        {"cubicIn(0.5)", ez::cubicIn(0.5f), 0.125f},
        {"quadraticOut(0.5)", ez::quadraticOut(0.5f), 0.75f},
        {"sineIn(0.5)", ez::sineIn(0.5f), 0.2928932f},
        {"sineOut(0.5)", ez::sineOut(0.5f), 0.7071068f},
        {"sineInOut(0.5)", ez::sineInOut(0.5f), 0.5f},
        {"exponentialIn(0.5)", ez::exponentialIn(0.5f), 0.03125f},
        {"exponentialOut(0.5)", ez::exponentialOut(0.5f), 0.96875f},
        {"backIn(0.5)", ez::backIn(0.5f), -0.0876975f},
        {"backOut(0.5)", ez::backOut(0.5f), 1.0876975f},
        {"backInOut(0.25)", ez::backInOut(0.25f), -0.0996818f},
        {"bounceOut(0.2)", ez::bounceOut(0.2f), 0.3025f},
        {"bounceOut(0.5)", ez::bounceOut(0.5f), 0.765625f},
        {"bounceOut(0.8)", ez::bounceOut(0.8f), 0.94f},
        {"bounceOut(0.95)", ez::bounceOut(0.95f), 0.9845313f},
        {"bounceIn(0.5)", ez::bounceIn(0.5f), 0.234375f},
        {"elasticOut(0.5)", ez::elasticOut(0.5f), 1.015625f},
        {"elasticIn(0.5)", ez::elasticIn(0.5f), -0.015625f},
    };
    for (const auto& c : cases) EXPECT_NEAR(c.got, c.want, 1e-5f) << c.name;
}

// Checks out(t) = 1 - in(1 - t). The rate curves are left out because rateOut is the inverse power
// instead: rateOut(0.25, 2) = 0.25^(1/2) = 0.5, while the mirror would give 1 - 0.75^2 = 0.4375.
TEST(Easing, OutCurvesMirrorTheirInCurves) {
    struct Pair {
        const char* name;
        float (*in)(float);
        float (*out)(float);
    };
    const Pair pairs[] = {
        {"quadratic", ez::quadraticIn, ez::quadraticOut}, {"cubic", ez::cubicIn, ez::cubicOut},
        {"quartic", ez::quarticIn, ez::quarticOut},       {"quintic", ez::quinticIn, ez::quinticOut},
        {"bounce", ez::bounceIn, ez::bounceOut},          {"sine", ez::sineIn, ez::sineOut},
        {"circular", ez::circularIn, ez::circularOut}};
    for (const auto& p : pairs)
        for (float t : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f})
            EXPECT_NEAR(p.out(t), 1.0f - p.in(1.0f - t), 1e-5f) << p.name << " at " << t;
    for (float t : {0.1f, 0.5f, 0.9f})
        EXPECT_NEAR(ez::backOut(t), 1.0f - ez::backIn(1.0f - t), 1e-5f) << "back at " << t;
}

TEST(Easing, BounceOutIsContinuousAtItsJoints) {
    // The curve peaks in a corner at a joint, so values 1e-4 to either side differ slightly by
    // slope; 2e-3 allows for that but still catches a wrong arc offset.
    for (float joint : {1 / 2.75f, 2 / 2.75f, 2.5f / 2.75f})
        EXPECT_NEAR(ez::bounceOut(joint - 1e-4f), ez::bounceOut(joint + 1e-4f), 2e-3f) << joint;
}

TEST(Easing, CubicBezierPoints) {
    // At t = 0.5 the weights are 1/8, 3/8, 3/8 and 1/8, so 0, 1, 2, 3 gives 0.375 + 0.75 + 0.375 =
    // 1.5.
    EXPECT_FLOAT_EQ(ez::bezierAt(0, 1, 2, 3, 0.5f), 1.5f);
    EXPECT_FLOAT_EQ(ez::bezierAt(0, 0, 1, 1, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(ez::bezierAt(0, 1, 1, 0, 0.5f), 0.75f);
    Vec2 a{10, 20}, b{0, 100}, c{200, 100}, d{300, 0};
    EXPECT_EQ(ez::bezierAt(a, b, c, d, 0), a);
    EXPECT_EQ(ez::bezierAt(a, b, c, d, 1), d);
    Vec2 mid = ez::bezierAt(a, b, c, d, 0.25f);
    // Weights at t = 0.25: 0.75^3, 3 * 0.75^2 * 0.25, 3 * 0.75 * 0.25^2 and 0.25^3. The y line has
    // no fourth term because d.y is 0.
    EXPECT_NEAR(mid.x, 0.421875f * 10 + 0.421875f * 0 + 0.140625f * 200 + 0.015625f * 300, 1e-4f);
    EXPECT_NEAR(mid.y, 0.421875f * 20 + 0.421875f * 100 + 0.140625f * 100, 1e-4f);
}

TEST(Easing, JumpHopsAreParabolas) {
    struct Case {
        float height;
        int jumps;
        float t, want;
    };
    // With p the fraction of the current hop, the offset is height * 4p(1 - p): 100 * 4 * 0.25 *
    // 0.75 = 75. Two jumps at t = 0.5 are between hops, so the offset is 0, and a negative height
    // turns the arc over.
    const Case cases[] = {{50, 1, 0, 0},      {50, 1, 0.5f, 50}, {50, 1, 1, 0},      {100, 1, 0.25f, 75},
                          {50, 2, 0.25f, 50}, {50, 2, 0.5f, 0},  {50, 2, 0.75f, 50}, {-40, 1, 0.5f, -40}};
    for (const auto& c : cases)
        EXPECT_NEAR(ez::jumpOffset(c.height, c.jumps, c.t), c.want, 1e-4f)
            << c.height << " x" << c.jumps << " at " << c.t;
}
