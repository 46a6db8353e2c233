/*
 * Drives a wrapped interval action along a curve instead of straight time. The wrapper keeps the
 * clock: ActionInterval::step works out t from the wrapper's own elapsed time, update bends it
 * with ease(), and the inner action receives the result through update, so its own step and
 * elapsed time stay unused. The create functions return null when the inner action or the
 * parameter is refused. clone and reverse first copy or reverse the inner action, then wrap the
 * result with the same rate or period.
 */
#include "engine/action/ActionEase.h"

#include "engine/base/Log.h"

namespace eng {

bool ActionEase::initWithAction(RefPtr<ActionInterval> inner) {
    if (!inner) {
        log("ActionEase: no action to ease");
        return false;
    }
    inner_ = std::move(inner);
    // The duration is read from inner_ because the parameter has just been moved from. It is
    // copied once, so a later setDuration on the inner action does not change the wrapper.
    return ActionInterval::initWithDuration(inner_->getDuration());
}

// inner_ is used unchecked here and in stop, update, clone and reverse: create hands out no object
// whose init failed.
void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    inner_->startWithTarget(target);
}

void ActionEase::stop() {
    // The inner action was started with a target of its own, so it must be stopped too or it would
    // keep that target.
    inner_->stop();
    ActionInterval::stop();
}

void ActionEase::update(float t) {
    if (!target_) return;
    // The ends stay exact whatever rounding the curve has.
    inner_->update(t <= 0.0f ? 0.0f : t >= 1.0f ? 1.0f : ease(t));
}

// There is no default case, so a compiler that warns about unhandled enumerators can point at a
// forgotten curve. A value without a case falls through to plain t, which is linear progress.
float applyEaseCurve(EaseCurve curve, float t) {
    switch (curve) {
        case EaseCurve::SineIn: return easing::sineIn(t);
        case EaseCurve::SineOut: return easing::sineOut(t);
        case EaseCurve::SineInOut: return easing::sineInOut(t);
        case EaseCurve::ExponentialIn: return easing::exponentialIn(t);
        case EaseCurve::ExponentialOut: return easing::exponentialOut(t);
        case EaseCurve::ExponentialInOut: return easing::exponentialInOut(t);
        case EaseCurve::QuadraticIn: return easing::quadraticIn(t);
        case EaseCurve::QuadraticOut: return easing::quadraticOut(t);
        case EaseCurve::QuadraticInOut: return easing::quadraticInOut(t);
        case EaseCurve::CubicIn: return easing::cubicIn(t);
        case EaseCurve::CubicOut: return easing::cubicOut(t);
        case EaseCurve::CubicInOut: return easing::cubicInOut(t);
        case EaseCurve::QuarticIn: return easing::quarticIn(t);
        case EaseCurve::QuarticOut: return easing::quarticOut(t);
        case EaseCurve::QuarticInOut: return easing::quarticInOut(t);
        case EaseCurve::QuinticIn: return easing::quinticIn(t);
        case EaseCurve::QuinticOut: return easing::quinticOut(t);
        case EaseCurve::QuinticInOut: return easing::quinticInOut(t);
        case EaseCurve::CircleIn: return easing::circularIn(t);
        case EaseCurve::CircleOut: return easing::circularOut(t);
        case EaseCurve::CircleInOut: return easing::circularInOut(t);
        case EaseCurve::BackIn: return easing::backIn(t);
        case EaseCurve::BackOut: return easing::backOut(t);
        case EaseCurve::BackInOut: return easing::backInOut(t);
        case EaseCurve::BounceIn: return easing::bounceIn(t);
        case EaseCurve::BounceOut: return easing::bounceOut(t);
        case EaseCurve::BounceInOut: return easing::bounceInOut(t);
    }
    return t;
}

bool EaseRateAction::initWithAction(RefPtr<ActionInterval> inner, float rate) {
    // Written as a negation so that NaN is refused along with zero and negative rates.
    if (!(rate > 0)) {
        log("EaseRateAction: the rate must be positive (%g)", rate);
        return false;
    }
    rate_ = rate;
    return ActionEase::initWithAction(std::move(inner));
}

RefPtr<EaseIn> EaseIn::create(RefPtr<ActionInterval> inner, float rate) {
    RefPtr<EaseIn> a(new EaseIn());
    return a->initWithAction(std::move(inner), rate) ? a : nullptr;
}
RefPtr<Action> EaseIn::clone() const {
    RefPtr<ActionInterval> c = inner_->cloneInterval();
    // A null copy is passed on here; handing it to create would also give null, but with an extra
    // log line about a missing action.
    return c ? EaseIn::create(c, rate_) : nullptr;
}
RefPtr<Action> EaseIn::reverse() const {
    RefPtr<ActionInterval> r = inner_->reverseInterval();
    // The reversed inner action runs under the opposite curve with the same rate: EaseIn with rate
    // 2 gives EaseOut with rate 2.
    return r ? EaseOut::create(r, rate_) : nullptr;
}

RefPtr<EaseOut> EaseOut::create(RefPtr<ActionInterval> inner, float rate) {
    RefPtr<EaseOut> a(new EaseOut());
    return a->initWithAction(std::move(inner), rate) ? a : nullptr;
}
RefPtr<Action> EaseOut::clone() const {
    RefPtr<ActionInterval> c = inner_->cloneInterval();
    return c ? EaseOut::create(c, rate_) : nullptr;
}
RefPtr<Action> EaseOut::reverse() const {
    RefPtr<ActionInterval> r = inner_->reverseInterval();
    return r ? EaseIn::create(r, rate_) : nullptr;
}

RefPtr<EaseInOut> EaseInOut::create(RefPtr<ActionInterval> inner, float rate) {
    RefPtr<EaseInOut> a(new EaseInOut());
    return a->initWithAction(std::move(inner), rate) ? a : nullptr;
}
RefPtr<Action> EaseInOut::clone() const {
    RefPtr<ActionInterval> c = inner_->cloneInterval();
    return c ? EaseInOut::create(c, rate_) : nullptr;
}
RefPtr<Action> EaseInOut::reverse() const {
    RefPtr<ActionInterval> r = inner_->reverseInterval();
    return r ? EaseInOut::create(r, rate_) : nullptr;
}

bool EaseElastic::initWithAction(RefPtr<ActionInterval> inner, float period) {
    // NaN fails this test as well, and a refused period leaves period_ and inner_ untouched.
    if (!(period > 0)) {
        log("EaseElastic: the period must be positive (%g)", period);
        return false;
    }
    period_ = period;
    return ActionEase::initWithAction(std::move(inner));
}

RefPtr<EaseElasticIn> EaseElasticIn::create(RefPtr<ActionInterval> inner, float period) {
    RefPtr<EaseElasticIn> a(new EaseElasticIn());
    return a->initWithAction(std::move(inner), period) ? a : nullptr;
}
RefPtr<Action> EaseElasticIn::clone() const {
    RefPtr<ActionInterval> c = inner_->cloneInterval();
    return c ? EaseElasticIn::create(c, period_) : nullptr;
}
RefPtr<Action> EaseElasticIn::reverse() const {
    RefPtr<ActionInterval> r = inner_->reverseInterval();
    // The period is handed over explicitly, since create would otherwise fall back to its default.
    return r ? EaseElasticOut::create(r, period_) : nullptr;
}

RefPtr<EaseElasticOut> EaseElasticOut::create(RefPtr<ActionInterval> inner, float period) {
    RefPtr<EaseElasticOut> a(new EaseElasticOut());
    return a->initWithAction(std::move(inner), period) ? a : nullptr;
}
RefPtr<Action> EaseElasticOut::clone() const {
    RefPtr<ActionInterval> c = inner_->cloneInterval();
    return c ? EaseElasticOut::create(c, period_) : nullptr;
}
RefPtr<Action> EaseElasticOut::reverse() const {
    RefPtr<ActionInterval> r = inner_->reverseInterval();
    return r ? EaseElasticIn::create(r, period_) : nullptr;
}

RefPtr<EaseElasticInOut> EaseElasticInOut::create(RefPtr<ActionInterval> inner, float period) {
    RefPtr<EaseElasticInOut> a(new EaseElasticInOut());
    return a->initWithAction(std::move(inner), period) ? a : nullptr;
}
RefPtr<Action> EaseElasticInOut::clone() const {
    RefPtr<ActionInterval> c = inner_->cloneInterval();
    return c ? EaseElasticInOut::create(c, period_) : nullptr;
}
RefPtr<Action> EaseElasticInOut::reverse() const {
    RefPtr<ActionInterval> r = inner_->reverseInterval();
    return r ? EaseElasticInOut::create(r, period_) : nullptr;
}

}  // namespace eng
