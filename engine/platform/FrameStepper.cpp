#include "engine/platform/FrameStepper.h"

#include "engine/platform/Director.h"

namespace eng {

void FrameStepper::step(float dt, bool present) {
    if (surface_) surface_->prepareFrame();
    Director::getInstance()->mainLoop(dt);
    if (present && surface_) surface_->presentFrame();
}

long FrameStepper::run(long frames) {
    Director* director = Director::getInstance();
    long ran = 0;
    for (; (frames < 0 || ran < frames) && !director->isEnding(); ++ran) step(kHeadlessStep);
    return ran;
}

std::function<void(float)> FrameStepper::stepFunction() {
    FrameSurface* surface = surface_;
    return [surface](float dt) { FrameStepper(surface).step(dt); };
}

}  // namespace eng
