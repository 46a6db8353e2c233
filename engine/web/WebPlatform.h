#pragma once
// The browser's backends installed in the Director: the page's canvas (WebGL through SDL2) at the device's
// pixel ratio, drawn once per animation frame with the picture fitted as in the desktop window (its aspect
// kept, centred, bars around it); the canvas's mouse and touch events as the engine's touches through the
// same fit; keys, gamepads and the window's focus as in the desktop window; the page's visibility as the
// application's background and foreground hooks. Built only for the web (emscripten, no threads).
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/input/Event.h"
#include "engine/platform/FrameStepper.h"

namespace eng {

class Application;
class DesktopWindow;
class SdlGamepads;
class GLView;

class WebPlatform : public FrameSurface {
public:
    // Opens a GL context on the canvas `selector` and installs its renderer and view in the Director.
    // Null (and a log line) without WebGL.
    static std::unique_ptr<WebPlatform> create(const std::string& selector = "#canvas");
    ~WebPlatform() override;
    static WebPlatform* getInstance();

    // The application whose hooks the page's visibility raises (may be null).
    void setApplication(Application* app) { app_ = app; }
    // Runs after the background hook (the page was hidden or is going away): the game saves there.
    void setBackgroundListener(std::function<void()> listener) { onBackground_ = std::move(listener); }
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return background_; }

    // A pointer event at CSS pixels of the canvas (y down), as one of the game's touches. Only the first
    // finger down is the touch; others are ignored until it lifts.
    void pointer(EventTouch::EventCode phase, int finger, double cssX, double cssY);
    // Keys, gamepads and the window's focus from SDL (the keys the desktop window passes on, but F11,
    // which is the page's); the pointer comes from the canvas's own events, taken directly.
    void pumpEvents();

    // Follows the canvas's CSS size with its pixel size (times the device's pixel ratio) and the view.
    void prepareFrame() override;
    // The browser shows the frame when the animation frame returns.
    void presentFrame() override {}
    // A design point as CSS pixels of the canvas (y down): where a finger must go to touch it.
    Vec2 cssPoint(Vec2 design) const;
    int pixelWidth() const { return pixelWidth_; }
    int pixelHeight() const { return pixelHeight_; }

    static constexpr float kMaxFrameTime = 1.0f / 15;

private:
    WebPlatform() = default;
    void installCallbacks();
    // Ends the touch and the held keys, and tells the game the focus is gone.
    void loseFocus();
    // A canvas point (CSS pixels, y down) in design units.
    Vec2 designPoint(double cssX, double cssY) const;

    std::string selector_;
    std::unique_ptr<DesktopWindow> window_;
    std::unique_ptr<SdlGamepads> pads_;
    RefPtr<GLView> view_;
    Application* app_ = nullptr;
    std::function<void()> onBackground_;
    bool background_ = false;
    int touchFinger_ = -1;  // the finger that is the touch; -1 none
    bool focused_ = true;
    std::set<EventKeyboard::KeyCode> heldKeys_;
    double cssWidth_ = 0, cssHeight_ = 0;
    int pixelWidth_ = 0, pixelHeight_ = 0;
};

// The browser's run mode: launches the application and hands the frames to the browser's animation frames,
// one FrameStepper step each with the measured time (clamped as in the window).
class WebApplication {
public:
    struct Options {
        // Frames as fast as the browser runs them instead of once per animation frame (for measuring).
        bool uncapped = false;
        std::function<void()> onBackground;
        // When the game ends (its own quit): the page says so.
        std::function<void()> onEnd;
    };
    // Returns at once: the browser runs the frames. 1 when there is no WebGL or launching failed.
    static int run(Application& app, const Options& options);
    // Milliseconds spent in frames (the game's work, not the browser's) and frames run since the start.
    static double workMilliseconds();
    static long framesRun();
    // The longest frame's milliseconds since the start or the last reset.
    static double longestFrameMilliseconds();
    static void resetLongestFrame();
};

}  // namespace eng
