#pragma once
// What the screens ask of the application and cannot do themselves: the change between the location select
// and the fishing scene (each screen knows only itself), and the end of the run (save, then destroy the
// managers). The application, the one floor that knows both screens, installs them as it launches; until
// then a change of screen is logged and not made, and the end of the run does nothing.
#include <functional>
#include <string>

class AppRoutes {
public:
    struct Routes {
        // The fishing scene of `location` (1..4) with the background picture `background`.
        std::function<void(const std::string& background, int location)> enterFishing;
        std::function<void()> enterLocationSelect;
        std::function<void()> finish;
    };

    static void Install(Routes routes);
    static void EnterFishing(const std::string& background, int location);
    static void EnterLocationSelect();
    // The caller ends the engine afterwards.
    static void Finish();

private:
    static Routes& routes();
};
