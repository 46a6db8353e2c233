/*
 * Declares interval actions that wrap another interval action and change the pace at which it
 * progresses. ActionEase holds the inner action and sends it ease(t), and three families supply
 * ease. Fixed curves are chosen by a template argument, while the rate and elastic families keep a
 * positive parameter in a field. Objects come from the static create functions, which return null
 * if the inner action is null or the parameter is refused. As a wrapper is itself an
 * ActionInterval, it can be wrapped again.
 */
#pragma once
// Easings: wrap an interval action and bend its progress through a curve of engine/action/Easing.h.
#include "engine/action/Action.h"
#include "engine/action/Easing.h"

namespace eng {

// The wrapper: same duration as the inner action, which it drives with ease(t).
class ActionEase : public ActionInterval {
public:
    // Starts the wrapper first and then the inner action on the same target. Both are needed, as
    // update does nothing while the wrapper's target_ is null.
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;

    ActionInterval* getInnerAction() const { return inner_.get(); }

protected:
    ActionEase() = default;
    // False (and a log line) for a null inner action.
    bool initWithAction(RefPtr<ActionInterval> inner);
    // Called by update only for t strictly between 0 and 1, so a curve need not be exact at its
    // ends. The result goes to the inner action as it is and may lie outside 0 to 1.
    virtual float ease(float t) const = 0;

    // Set by initWithAction and not null in an object that create returned; start, stop, update,
    // clone and reverse rely on that.
    RefPtr<ActionInterval> inner_;
};

// The fixed curves. Reversing runs the reversed inner action under the mirrored curve (in <-> out).
enum class EaseCurve {
    // A new curve also needs a case in applyEaseCurve, or it runs linearly, and a pair of cases in
    // mirroredEaseCurve unless it is its own mirror, or it reverses into itself.
    SineIn,
    SineOut,
    SineInOut,
    ExponentialIn,
    ExponentialOut,
    ExponentialInOut,
    QuadraticIn,
    QuadraticOut,
    QuadraticInOut,
    CubicIn,
    CubicOut,
    CubicInOut,
    QuarticIn,
    QuarticOut,
    QuarticInOut,
    QuinticIn,
    QuinticOut,
    QuinticInOut,
    CircleIn,
    CircleOut,
    CircleInOut,
    BackIn,
    BackOut,
    BackInOut,
    BounceIn,
    BounceOut,
    BounceInOut,
};

float applyEaseCurve(EaseCurve curve, float t);
// In <-> out; the in-out curves are their own mirror.
constexpr EaseCurve mirroredEaseCurve(EaseCurve c) {
    // This must stay usable at compile time, because EaseCurveAction::reverse takes the result as
    // a template argument.
    switch (c) {
        case EaseCurve::SineIn: return EaseCurve::SineOut;
        case EaseCurve::SineOut: return EaseCurve::SineIn;
        case EaseCurve::ExponentialIn: return EaseCurve::ExponentialOut;
        case EaseCurve::ExponentialOut: return EaseCurve::ExponentialIn;
        case EaseCurve::QuadraticIn: return EaseCurve::QuadraticOut;
        case EaseCurve::QuadraticOut: return EaseCurve::QuadraticIn;
        case EaseCurve::CubicIn: return EaseCurve::CubicOut;
        case EaseCurve::CubicOut: return EaseCurve::CubicIn;
        case EaseCurve::QuarticIn: return EaseCurve::QuarticOut;
        case EaseCurve::QuarticOut: return EaseCurve::QuarticIn;
        case EaseCurve::QuinticIn: return EaseCurve::QuinticOut;
        case EaseCurve::QuinticOut: return EaseCurve::QuinticIn;
        case EaseCurve::CircleIn: return EaseCurve::CircleOut;
        case EaseCurve::CircleOut: return EaseCurve::CircleIn;
        case EaseCurve::BackIn: return EaseCurve::BackOut;
        case EaseCurve::BackOut: return EaseCurve::BackIn;
        case EaseCurve::BounceIn: return EaseCurve::BounceOut;
        case EaseCurve::BounceOut: return EaseCurve::BounceIn;
        default: return c;  // the in-out curves are their own mirror
    }
}

// The curve is part of the type, so each alias below names a class of its own and its objects
// store no curve field. EaseSineIn and EaseSineOut share only their base classes, so code that
// holds a reversed action needs a base type such as ActionInterval.
template <EaseCurve C>
class EaseCurveAction : public ActionEase {
public:
    static RefPtr<EaseCurveAction> create(RefPtr<ActionInterval> inner) {
        RefPtr<EaseCurveAction> a(new EaseCurveAction());
        return a->initWithAction(std::move(inner)) ? a : nullptr;
    }
    RefPtr<Action> clone() const override {
        // An inner action that cannot be copied makes the whole ease uncopyable.
        RefPtr<ActionInterval> c = inner_->cloneInterval();
        return c ? create(c) : nullptr;
    }
    RefPtr<Action> reverse() const override {
        RefPtr<ActionInterval> r = inner_->reverseInterval();
        if (!r) return nullptr;
        // For C = BackIn this creates the BackOut class; for C = BackInOut the mirror switch takes
        // its default and the class stays the same.
        return EaseCurveAction<mirroredEaseCurve(C)>::create(r);
    }

protected:
    EaseCurveAction() = default;
    float ease(float t) const override { return applyEaseCurve(C, t); }
};

using EaseSineIn = EaseCurveAction<EaseCurve::SineIn>;
using EaseSineOut = EaseCurveAction<EaseCurve::SineOut>;
using EaseSineInOut = EaseCurveAction<EaseCurve::SineInOut>;
using EaseExponentialIn = EaseCurveAction<EaseCurve::ExponentialIn>;
using EaseExponentialOut = EaseCurveAction<EaseCurve::ExponentialOut>;
using EaseExponentialInOut = EaseCurveAction<EaseCurve::ExponentialInOut>;
using EaseQuadraticActionIn = EaseCurveAction<EaseCurve::QuadraticIn>;
using EaseQuadraticActionOut = EaseCurveAction<EaseCurve::QuadraticOut>;
using EaseQuadraticActionInOut = EaseCurveAction<EaseCurve::QuadraticInOut>;
using EaseCubicActionIn = EaseCurveAction<EaseCurve::CubicIn>;
using EaseCubicActionOut = EaseCurveAction<EaseCurve::CubicOut>;
using EaseCubicActionInOut = EaseCurveAction<EaseCurve::CubicInOut>;
using EaseQuarticActionIn = EaseCurveAction<EaseCurve::QuarticIn>;
using EaseQuarticActionOut = EaseCurveAction<EaseCurve::QuarticOut>;
using EaseQuarticActionInOut = EaseCurveAction<EaseCurve::QuarticInOut>;
using EaseQuinticActionIn = EaseCurveAction<EaseCurve::QuinticIn>;
using EaseQuinticActionOut = EaseCurveAction<EaseCurve::QuinticOut>;
using EaseQuinticActionInOut = EaseCurveAction<EaseCurve::QuinticInOut>;
using EaseCircleActionIn = EaseCurveAction<EaseCurve::CircleIn>;
using EaseCircleActionOut = EaseCurveAction<EaseCurve::CircleOut>;
using EaseCircleActionInOut = EaseCurveAction<EaseCurve::CircleInOut>;
using EaseBackIn = EaseCurveAction<EaseCurve::BackIn>;
using EaseBackOut = EaseCurveAction<EaseCurve::BackOut>;
using EaseBackInOut = EaseCurveAction<EaseCurve::BackInOut>;
using EaseBounceIn = EaseCurveAction<EaseCurve::BounceIn>;
using EaseBounceOut = EaseCurveAction<EaseCurve::BounceOut>;
using EaseBounceInOut = EaseCurveAction<EaseCurve::BounceInOut>;

// Power easings: t^rate (EaseIn), t^(1/rate) (EaseOut), both halves (EaseInOut).
class EaseRateAction : public ActionEase {
public:
    float getRate() const { return rate_; }

protected:
    EaseRateAction() = default;
    // False for a null inner action or a rate that is not positive.
    bool initWithAction(RefPtr<ActionInterval> inner, float rate);

    // The initial 1 lasts only until initWithAction stores a rate above zero. There is no setter,
    // so clone and reverse pass on the rate given to create.
    float rate_ = 1;
};

// EaseIn and EaseOut create each other in reverse, so those bodies sit in the .cpp, where both
// classes are complete.
class EaseIn : public EaseRateAction {
public:
    static RefPtr<EaseIn> create(RefPtr<ActionInterval> inner, float rate);
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;  // EaseOut of the reversed inner action, same rate

protected:
    EaseIn() = default;
    float ease(float t) const override { return easing::rateIn(t, rate_); }
};

class EaseOut : public EaseRateAction {
public:
    static RefPtr<EaseOut> create(RefPtr<ActionInterval> inner, float rate);
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;  // EaseIn of the reversed inner action, same rate

protected:
    EaseOut() = default;
    float ease(float t) const override { return easing::rateOut(t, rate_); }
};

class EaseInOut : public EaseRateAction {
public:
    static RefPtr<EaseInOut> create(RefPtr<ActionInterval> inner, float rate);
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

protected:
    EaseInOut() = default;
    float ease(float t) const override { return easing::rateInOut(t, rate_); }
};

// Elastic easings with a period (fraction of the duration).
class EaseElastic : public ActionEase {
public:
    float getPeriod() const { return period_; }

protected:
    EaseElastic() = default;
    // False for a null inner action or a period that is not positive.
    bool initWithAction(RefPtr<ActionInterval> inner, float period);

    float period_ = easing::kElasticPeriod;
};

// Reverses into EaseElasticOut with the same period, and reversing that leads back to this class.
class EaseElasticIn : public EaseElastic {
public:
    static RefPtr<EaseElasticIn> create(RefPtr<ActionInterval> inner, float period = easing::kElasticPeriod);
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

protected:
    EaseElasticIn() = default;
    float ease(float t) const override { return easing::elasticIn(t, period_); }
};

class EaseElasticOut : public EaseElastic {
public:
    static RefPtr<EaseElasticOut> create(RefPtr<ActionInterval> inner, float period = easing::kElasticPeriod);
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

protected:
    EaseElasticOut() = default;
    float ease(float t) const override { return easing::elasticOut(t, period_); }
};

class EaseElasticInOut : public EaseElastic {
public:
    // The default period is 1.5 times that of the in and out forms. clone and reverse pass period_
    // on, so a custom period is not replaced by this default.
    static RefPtr<EaseElasticInOut> create(RefPtr<ActionInterval> inner,
                                           float period = easing::kElasticPeriod * 1.5f);
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

protected:
    EaseElasticInOut() = default;
    float ease(float t) const override { return easing::elasticInOut(t, period_); }
};

}  // namespace eng
