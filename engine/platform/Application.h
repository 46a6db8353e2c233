#pragma once
// The game's delegate derives from Application. The run modes (DesktopApplication) call the hooks and step
// the frames; runHeadless steps the Director without a window.
#include "engine/platform/FrameStepper.h"

namespace eng {

class Application {
public:
    Application();
    virtual ~Application();
    // The live application, null when none.
    static Application* getInstance();

    // Builds the first scene; false aborts the run.
    virtual bool applicationDidFinishLaunching() { return true; }
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}

    // Launches (once) and runs `frames` frames of exactly 1/60 s, stopping early when the Director is
    // ending; frames < 0 runs until then. Returns 0, or 1 when launching failed.
    int runHeadless(long frames);
    // Frames run by runHeadless so far.
    long getFramesRun() const { return framesRun_; }

    static constexpr float kHeadlessStep = FrameStepper::kHeadlessStep;

private:
    bool launched_ = false;
    long framesRun_ = 0;
};

}  // namespace eng
