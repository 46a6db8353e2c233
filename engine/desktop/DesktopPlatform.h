#pragma once
// The desktop backends installed in the Director: an SDL2 window (or an offscreen surface) whose GL
// renderer the Director draws through, with mouse, keyboard and window events turned into the engine's
// touches, keys and application hooks.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "engine/base/Ref.h"
#include "engine/desktop/DesktopWindow.h"
#include "engine/input/Event.h"
#include "engine/platform/ControlChannel.h"
#include "engine/platform/FrameStepper.h"

union SDL_Event;

namespace eng {

class Application;
class DesktopGLView;
class SdlGamepads;

class DesktopPlatform : public FrameSurface {
public:
    // Opens a window and installs its renderer and view in the Director. Null (and a log line) without
    // a display or GL.
    static std::unique_ptr<DesktopPlatform> createWindowed(const WindowOptions& options);
    // An offscreen surface of width x height pixels (SDL's offscreen driver, no display needed) installed
    // the same way: the Director's frames are drawn there and can be read back with screenshot().
    static std::unique_ptr<DesktopPlatform> createOffscreen(int width, int height);
    // Gives the Director a headless renderer and a plain view again before the GL context goes.
    ~DesktopPlatform() override;

    // Writes the last frame the Director drew as PNG; false (and a log line) on failure.
    bool screenshot(const std::string& path);
    // The control channel's screenshot: the last drawn frame, or before the first frame the scene drawn
    // as it stands, never a step. The platform must outlive it.
    std::function<bool(const std::string& path, std::string& error)> screenshotWriter();
    GLRenderer* renderer() const { return window_->renderer(); }
    DesktopWindow* window() const { return window_.get(); }

    // Handles every pending window event: touches, keys, gamepad buttons and the left stick, and focus
    // changes to the Director, minimise / restore to the application's hooks (app may be null), F11 full
    // screen, close asks the Director to end. Gamepads are opened as they are plugged in.
    void pumpEvents(Application* app);
    // One event (tests feed synthetic ones).
    void handleEvent(const SDL_Event& event, Application* app);
    // Runs one Director frame of dt seconds (through a FrameStepper) and shows it. However the Director is
    // stepped, each frame it draws advances the shaders' clock (u_time) by its dt.
    void runFrame(float dt, bool present = true);
    // Makes the GL context current and follows the window's size.
    void prepareFrame() override;
    void presentFrame() override;
    bool isInBackground() const { return background_; }
    // The window's size and place out of full screen (as last seen) and whether it is full screen now.
    WindowState windowState() const;

    // Frames longer than this pass as this much time (a breakpoint or a dragged window is no time warp).
    static constexpr float kMaxFrameTime = 1.0f / 15;

private:
    DesktopPlatform() = default;
    static std::unique_ptr<DesktopPlatform> install(std::unique_ptr<DesktopWindow> window);
    void syncViewport();

    std::unique_ptr<DesktopWindow> window_;
    RefPtr<DesktopGLView> view_;
    bool mouseDown_ = false;
    bool background_ = false;
    bool focused_ = true;
    std::set<EventKeyboard::KeyCode> heldKeys_;
    std::unique_ptr<SdlGamepads> pads_;
    WindowState windowed_;
    void rememberWindowedPlace();
};

// The run modes a main() picks from; each steps its frames through a FrameStepper.
class DesktopApplication {
public:
    // The demo writes a screenshot every this many frames (and after the last).
    static constexpr long kDemoShotEvery = 120;

    // Opens the window, launches the application and runs it at the Director's animation interval with
    // measured, clamped frame times until the Director ends or the window closes. 0 on a normal end,
    // 1 when there is no window or launching failed.
    // `closed`, when given, receives the window's state as it closed.
    static int runWindowed(Application& app, const WindowOptions& options = WindowOptions(),
                           WindowState* closed = nullptr);
    // Launches the application on an offscreen surface, runs `frames` frames of exactly 1/60 s and writes
    // the last one to `screenshotPath` (nothing written when empty). 0 on success, 1 on failure.
    static int runHeadlessRender(Application& app, long frames, const std::string& screenshotPath,
                                 int width = kDefaultDesignWidth, int height = kDefaultDesignHeight);
    // No window and no GL: `frames` frames of exactly 1/60 s (see Application::runHeadless), drawing nothing.
    static int runHeadless(Application& app, long frames);
    // Renders offscreen (width x height pixels) for `frames` frames and writes demo_001.png, demo_002.png ...
    // into `screenshotDir` (which must exist); `shots` says how many. 0 on success, 1 on failure.
    // `beforeFrame`, when given, runs before each frame with its number (from 1): the demo's input.
    static int runDemo(Application& app, long frames, const std::string& screenshotDir, int& shots,
                       int width = kDefaultDesignWidth, int height = kDefaultDesignHeight,
                       const std::function<void(long frame)>& beforeFrame = nullptr);
    // Reads control commands on standard input and answers on standard output (everything else printed
    // goes to standard error); `render` draws offscreen (width x height pixels) so that screenshots work.
    static int runControl(Application& app, bool render, ControlChannel::StateProvider state,
                          int width = kDefaultDesignWidth, int height = kDefaultDesignHeight);
    // The same, with the channel set up by `configure` (state provider, command tap, last line).
    static int runControl(Application& app, bool render, const std::function<void(ControlChannel&)>& configure,
                          int width = kDefaultDesignWidth, int height = kDefaultDesignHeight);

private:
    static bool launch(Application& app);
};

}  // namespace eng
