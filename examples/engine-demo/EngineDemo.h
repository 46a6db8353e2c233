#pragma once
// `reefshot --engine-demo`: one scene that shows what the engine draws, with pictures generated at start
// (no game assets): fish sprites swimming, a label of each font kind on a nine-slice panel, a clipping
// spotlight sweeping over a hidden pattern, rising bubbles, a radial progress ring and an armature (an
// octopus whose bones swim in a loop).
#include <string>

#include "engine/base/Ref.h"
#include "engine/platform/Application.h"

namespace eng {

class Scene;

class EngineDemo : public Application {
public:
    // Generated pictures and fonts go to a fresh temporary directory, removed again by the destructor.
    EngineDemo();
    ~EngineDemo() override;

    bool applicationDidFinishLaunching() override;

    // Builds the demo scene; writes its generated files into `workDir` (which must exist).
    // Null (and a log line) when the pictures cannot be written.
    static RefPtr<Scene> createScene(const std::string& workDir);

    // The armature's name, as loaded and as the scene's child; its origin sits at (visible width / 2,
    // kArmatureY), the bottom of its mantle.
    static constexpr const char* kArmatureName = "armature";
    static constexpr float kArmatureY = 266;

private:
    std::string workDir_;
};

}  // namespace eng
