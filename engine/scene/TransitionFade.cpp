/*
 * Fades from one scene to the next through a coloured overlay. onEnter starts the incoming scene
 * and the clock, update advances it and finally replaces the transition with the incoming scene,
 * and visit draws one scene at a time under the overlay. The outgoing scene may be absent; it
 * exits in onExit and is released in cleanup.
 */
#include "engine/scene/TransitionFade.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/Runtime.h"

namespace eng {

RefPtr<TransitionFade> TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    if (!scene) {
        log("TransitionFade::create: scene is null");
        return nullptr;
    }
    RefPtr<TransitionFade> t(new TransitionFade());
    if (!t->init()) return nullptr;
    t->duration_ = std::max(0.0f, duration);
    t->inScene_ = scene;
    t->overlay_ = LayerColor::create(Color4B(color, 0));
    return t;
}

void TransitionFade::onEnter() {
    Scene::onEnter();
    elapsed_ = 0;
    finished_ = false;
    if (outScene_) outScene_->onExitTransitionDidStart();
    inScene_->onEnter();
    scheduleUpdate();
}

void TransitionFade::update(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    // The small margin absorbs rounding in the summed frame times; a duration of 0 ends on the
    // first update.
    if (elapsed_ + 1e-5 >= duration_) {
        finished_ = true;
        unscheduleUpdate();
        overlay_->setOpacity(0);
        Runtime::get().replaceScene(inScene_);
    }
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentToWorld, uint32_t parentFlags) {
    const double half = duration_ / 2;
    const bool showIn = !outScene_ || elapsed_ >= half;
    double alpha = 0;
    // With a duration of 2 the overlay is half opaque at 0.5, full at 1, where the scenes swap,
    // and half again at 1.5.
    if (half > 0 && !finished_) alpha = showIn ? 1 - (elapsed_ - half) / half : elapsed_ / half;
    // With no outgoing scene the overlay starts full and clears over the whole duration.
    if (!outScene_ && !finished_ && half > 0) alpha = 1 - elapsed_ / duration_;
    overlay_->setOpacity(static_cast<uint8_t>(std::clamp(alpha, 0.0, 1.0) * 255 + 0.5));
    Scene* shown = showIn ? inScene_.get() : outScene_.get();
    if (shown) shown->visit(renderer, parentToWorld, parentFlags);
    overlay_->visit(renderer, parentToWorld, parentFlags);
}

void TransitionFade::onExit() {
    Scene::onExit();
    if (outScene_) outScene_->onExit();
    inScene_->onEnterTransitionDidFinish();
}

void TransitionFade::cleanup() {
    Scene::cleanup();
    if (outScene_) outScene_->cleanup();
    outScene_.reset();
}

}  // namespace eng
