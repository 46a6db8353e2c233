#include "engine/platform/Application.h"

#include "engine/base/Log.h"
#include "engine/platform/Director.h"

namespace eng {

namespace {
Application* gApplication = nullptr;
}

Application::Application() {
    if (gApplication) log("Application: a second application replaces the first");
    gApplication = this;
}

Application::~Application() {
    if (gApplication == this) gApplication = nullptr;
}

Application* Application::getInstance() { return gApplication; }

int Application::run() { return runHeadless(-1); }

int Application::runHeadless(long frames) {
    if (!launched_) {
        launched_ = true;
        if (!applicationDidFinishLaunching()) {
            log("Application: launching failed");
            return 1;
        }
    }
    Director* director = Director::getInstance();
    for (long i = 0; (frames < 0 || i < frames) && !director->isEnding(); ++i) {
        director->mainLoop(kHeadlessStep);
        ++framesRun_;
    }
    return 0;
}

}  // namespace eng
