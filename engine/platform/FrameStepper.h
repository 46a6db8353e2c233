#pragma once
// The one way a frame is stepped, in every run mode (window, headless, headless with rendering, demo,
// control channel): the surface, when there is one, gets ready (its GL context current, its size
// followed), the Director runs one frame of dt seconds, and the surface shows it when asked.
#include <functional>

#include "engine/platform/FrameTap.h"

namespace eng {

// A place frames are drawn to (a window or an offscreen surface).
class FrameSurface {
public:
    virtual ~FrameSurface() = default;
    // Before the Director draws.
    virtual void prepareFrame() = 0;
    // Shows the finished frame.
    virtual void presentFrame() = 0;
};

class FrameStepper {
public:
    static constexpr float kHeadlessStep = 1.0f / 60;

    // Without a surface the Director draws through whatever renderer it has (headless by default).
    explicit FrameStepper(FrameSurface* surface = nullptr) : surface_(surface) {}

    // One frame of dt seconds.
    void step(float dt, bool present = false);
    // Up to `frames` frames of exactly 1/60 s, stopping early when the Director is ending; frames < 0 runs
    // until then. Returns the frames run.
    long run(long frames);
    // step(dt) as a function (for the control channel).
    std::function<void(float)> stepFunction();

    // Sees every frame any stepper runs (recording, replaying); null for none. The caller keeps it.
    static void setTap(FrameTap* tap);
    static FrameTap* getTap();

private:
    FrameSurface* surface_;
};

}  // namespace eng
