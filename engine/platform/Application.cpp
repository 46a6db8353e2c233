/*
 * Registers the live application and runs it without a window; runHeadless launches on its first
 * call and adds each call's frames to a running total.
 */
#include "engine/platform/Application.h"

#include "engine/base/Log.h"
#include "engine/platform/FrameStepper.h"

namespace eng {

namespace {
Application* gApplication = nullptr;
}

Application::Application() {
    if (gApplication) log("Application: a second application replaces the first");
    gApplication = this;
}

Application::~Application() {
    // A replaced application must not clear the pointer its successor has set.
    if (gApplication == this) gApplication = nullptr;
}

Application* Application::getInstance() { return gApplication; }

int Application::runHeadless(long frames) {
    if (!launched_) {
        launched_ = true;
        if (!applicationDidFinishLaunching()) {
            log("Application: launching failed");
            return 1;
        }
    }
    framesRun_ += FrameStepper().run(frames);
    return 0;
}

}  // namespace eng
