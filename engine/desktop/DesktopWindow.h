#pragma once
// An SDL2 window with an OpenGL context and the GL renderer drawing into it. The context is GL 2.1
// compatibility where the driver has it, else GLES 2, always with an 8-bit stencil buffer.
#include <memory>
#include <string>

#include "engine/render/GLRenderer.h"

struct SDL_Window;

namespace eng {

struct WindowOptions {
    std::string title = "My Game";
    std::string icon;  // a PNG found through FileUtils; empty for the system's default icon
    int width = kDefaultDesignWidth, height = kDefaultDesignHeight;  // pixels
    int x = -1, y = -1;  // the window's place on the screen; -1: centred
    bool resizable = true;
    bool hidden = false;
    bool vsync = true;
    bool fullscreen = false;
};

// Where a window was and how big, out of full screen, and whether it was full screen (to open it the same
// way next time).
struct WindowState {
    int width = kDefaultDesignWidth, height = kDefaultDesignHeight;
    int x = -1, y = -1;
    bool fullscreen = false;
};

class DesktopWindow {
public:
    // Null (and a log line) when no video driver, window or GL context is available.
    static std::unique_ptr<DesktopWindow> create(const WindowOptions& options);
    // A hidden window on SDL's offscreen driver (EGL, no display needed) unless SDL_VIDEODRIVER names
    // another; for headless rendering, screenshots and tests.
    static std::unique_ptr<DesktopWindow> createOffscreen(int width, int height);
    ~DesktopWindow();
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    GLRenderer* renderer() const { return renderer_.get(); }
    SDL_Window* sdlWindow() const { return window_; }
    // Pixels of the drawable (may differ from the window size on high-density screens).
    void drawableSize(int& width, int& height) const;
    // Follows a new window size with the viewport; what it shows in design units is the view's to say
    // (DesktopPlatform passes it on).
    void updateViewport();
    // Makes this window's GL context the current one (several windows may live in one process).
    void makeCurrent();
    // Shows the finished frame (swaps buffers).
    void present();
    void setFullscreen(bool on);
    // The task bar's and title bar's picture, from a PNG file (full path); false and a log line when it
    // cannot be read.
    bool setIcon(const std::string& fullPath);
    bool isFullscreen() const { return fullscreen_; }
    bool hasVsync() const { return vsync_; }

private:
    DesktopWindow() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::unique_ptr<GLRenderer> renderer_;
    bool fullscreen_ = false;
    bool vsync_ = false;
};

}  // namespace eng
