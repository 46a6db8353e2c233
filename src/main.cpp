// Reefshot entry point. Headless runs step exactly 1/60 s per frame.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/render/Renderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

namespace {

// Until the game's delegate plugs in here: a sea-coloured first scene.
class PlaceholderApp : public eng::Application {
public:
    bool applicationDidFinishLaunching() override {
        auto* director = eng::Director::getInstance();
        director->getOpenGLView()->setDesignResolutionSize(1136, 640, eng::ResolutionPolicy::FIXED_HEIGHT);
        director->setAnimationInterval(1.0f / 60);
        auto scene = eng::Scene::create();
        scene->addChild(eng::LayerColor::create(eng::Color4B(20, 90, 160, 255)));
        director->runWithScene(scene);
        return true;
    }
};

int usage(const char* message, const char* arg) {
    std::fprintf(stderr, "reefshot: %s%s%s\n", message, arg ? ": " : "", arg ? arg : "");
    std::fprintf(stderr, "usage: reefshot --headless [--frames N | --seconds S] [--seed K]\n");
    return 2;
}

bool parseLong(const char* text, long& out) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text, &end, 10);
    if (errno || end == text || *end || v < 0) return false;
    out = v;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    long frames = 600;
    long seed = -1;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        const bool hasValue = i + 1 < argc;
        if (!std::strcmp(a, "--headless")) {
            headless = true;
        } else if (!std::strcmp(a, "--frames")) {
            if (!hasValue || !parseLong(argv[++i], frames)) return usage("--frames needs a whole number of frames", nullptr);
        } else if (!std::strcmp(a, "--seconds")) {
            char* end = nullptr;
            double s = hasValue ? std::strtod(argv[++i], &end) : -1;
            if (!hasValue || !end || *end || !(s >= 0) || s > 1e7) return usage("--seconds needs a number of seconds", nullptr);
            frames = std::lround(s * 60);
        } else if (!std::strcmp(a, "--seed")) {
            if (!hasValue || !parseLong(argv[++i], seed)) return usage("--seed needs a whole number", nullptr);
        } else {
            return usage("unknown option", a);
        }
    }
    if (!headless) return usage("this build has no window yet; run it with --headless", nullptr);
    if (seed >= 0) srand48(seed);

    PlaceholderApp app;
    int rc = app.runHeadless(frames);
    auto* director = eng::Director::getInstance();
    std::fprintf(stderr, "reefshot: headless, %ld frames (%.2f s), %d draw calls in the last frame\n",
                 app.getFramesRun(), app.getFramesRun() / 60.0, director->getRenderer()->getDrawCalls());
    eng::Director::destroyInstance();
    return rc;
}
