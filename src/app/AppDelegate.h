#pragma once
// The application delegate: launch (random seed, view, design resolution, frame rate, shared sheets,
// managers, first scene), background and foreground, and Finish, which saves and destroys the managers.
#include <functional>
#include <string>
#include <vector>

#include "base/GameSettings.h"
#include "engine/base/Ref.h"
#include "engine/platform/Application.h"

namespace eng {
class Scene;
}

class AppDelegate : public eng::Application {
public:
    static constexpr float DESIGN_WIDTH = 1136.0f;
    static constexpr float DESIGN_HEIGHT = 640.0f;
    // The saves' folder under the user's data directory, and the variable that may put them elsewhere.
    static constexpr const char* SAVE_FOLDER = "reefshot";
    static constexpr const char* SAVE_DIR_VARIABLE = "REEFSHOT_DATA_DIR";
    // The window's title and icon (an asset name).
    static constexpr const char* WINDOW_TITLE = "Reefshot";
    static constexpr const char* WINDOW_ICON = "icon/reefshot.png";

    explicit AppDelegate(GameSettings settings = {});
    // Runs Finish (which does nothing when it already ran).
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    // Creates every manager in the fixed order.
    static void Init();
    // Saves the player record and the odds engine, then destroys the managers in the fixed order.
    // Only the first call after Init does anything. The caller ends the engine afterwards.
    static void Finish();

    // One manager as Init and Finish see it; a null function is a manager not built yet.
    struct ManagerStep {
        const char* name;
        void (*run)();
    };
    static const std::vector<ManagerStep>& ManagerCreateOrder();
    static const std::vector<ManagerStep>& ManagerDestroyOrder();

    // Builds the first scene: the location select scene (main installs it; a test may put another). Without
    // one, or when it cannot be made, the game starts on an empty scene.
    static void SetFirstSceneFactory(std::function<eng::RefPtr<eng::Scene>()> factory);
    // The screens' routes (AppRoutes): play from the location select opens the fishing scene, the fishing
    // scene's return opens the location select (each with a 0.5 s fade), and the leave dialogs' quit runs
    // Finish. Installed at launch.
    static void InstallRoutes();

    const GameSettings& getSettings() const { return settings_; }

private:
    GameSettings settings_;
};
