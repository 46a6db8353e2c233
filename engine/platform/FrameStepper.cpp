/*
 * Runs one Director frame between an optional surface's prepare and present calls, and lets a tap
 * shared by all steppers replace the frame's dt.
 */
#include "engine/platform/FrameStepper.h"

#include "engine/platform/Director.h"

namespace eng {

namespace {
FrameTap* gTap = nullptr;
}

void FrameStepper::setTap(FrameTap* tap) { gTap = tap; }
FrameTap* FrameStepper::getTap() { return gTap; }

void FrameStepper::step(float dt, bool present) {
    if (surface_) surface_->prepareFrame();
    Director* director = Director::getInstance();
    // A stopped Director runs no frame, so the tap sees none.
    FrameTap* tap = director->isAnimationRunning() ? gTap : nullptr;
    if (tap) dt = tap->beginFrame(director->getTotalFrames(), dt);
    director->mainLoop(dt);
    // Uses the tap read before the frame, so one set during mainLoop gets no endFrame without its
    // beginFrame.
    if (tap) tap->endFrame(director->getTotalFrames());
    if (present && surface_) surface_->presentFrame();
}

long FrameStepper::run(long frames) {
    Director* director = Director::getInstance();
    long ran = 0;
    for (; (frames < 0 || ran < frames) && !director->isEnding(); ++ran) step(kHeadlessStep);
    return ran;
}

std::function<void(float)> FrameStepper::stepFunction() {
    // Captures the surface pointer, not this: the function may outlive the stepper, but not the
    // surface.
    FrameSurface* surface = surface_;
    return [surface](float dt) { FrameStepper(surface).step(dt); };
}

}  // namespace eng
