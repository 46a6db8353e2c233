/*
 * Creates and owns an SDL window, its GL context and the renderer bound to them, and takes them
 * down in reverse. Creation tries two kinds of context in turn and keeps the first on which a
 * renderer can be built; the offscreen variant goes through the same path with another video
 * driver. After that the object passes on drawable size, buffer swaps, icon and full screen
 * changes. GL work expects this window's context to be current, which makeCurrent sees to.
 */
#include "engine/desktop/DesktopWindow.h"

#include <SDL.h>

#include <stb/stb_image.h>

#include <cstdlib>

#include "engine/base/Log.h"

namespace eng {

namespace {
// These attributes are global to SDL and are read when a window and its context are created, so
// they must be set before both. The reset keeps values from an earlier attempt or window out of
// this one.
void setContextAttributes(bool gles) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    // A compatibility (or ES) context: the renderer's ES 2.0-style shaders need no VAO juggling there.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        gles ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, gles ? 0 : 1);
}
}  // namespace

std::unique_ptr<DesktopWindow> DesktopWindow::create(const WindowOptions& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        log("window: no video (%s)", SDL_GetError());
        return nullptr;
    }
    // From here on the destructor gives back the subsystems started above, on failure as well as
    // success. That is why a failed start has to return before this object exists.
    std::unique_ptr<DesktopWindow> w(new DesktopWindow());
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (options.hidden) flags |= SDL_WINDOW_HIDDEN;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    // REEFSHOT_GLES=1 asks for GLES 2 first (to check the ES path on a desktop driver).
    const bool esFirst = std::getenv("REEFSHOT_GLES") != nullptr;
    // Normally this tries desktop GL, then ES; with the variable set, whatever its value, ES comes
    // first. The window is made anew each time, since its pixel format follows the attributes in
    // force at creation.
    for (bool gles : {esFirst, !esFirst}) {
        setContextAttributes(gles);
        const int x = options.x >= 0 ? options.x : static_cast<int>(SDL_WINDOWPOS_CENTERED);
        const int y = options.y >= 0 ? options.y : static_cast<int>(SDL_WINDOWPOS_CENTERED);
        w->window_ = SDL_CreateWindow(options.title.c_str(), x, y, options.width, options.height, flags);
        if (!w->window_) continue;
        w->context_ = SDL_GL_CreateContext(w->window_);
        if (w->context_) {
            SDL_GL_MakeCurrent(w->window_, w->context_);
            w->renderer_ = GLRenderer::create();
            if (w->renderer_) break;
            // A context without a working renderer is no use, so both it and the window go. The
            // pointers are cleared so that neither the next round nor the destructor touches them
            // again.
            SDL_GL_DeleteContext(w->context_);
            w->context_ = nullptr;
        }
        SDL_DestroyWindow(w->window_);
        w->window_ = nullptr;
    }
    if (!w->renderer_) {
        log("window: no usable OpenGL context (%s)", SDL_GetError());
        return nullptr;  // the destructor gives the video subsystem back
    }
    w->fullscreen_ = options.fullscreen;
    // Adaptive vsync first, then plain vsync; without either the loop paces itself.
    if (options.vsync)
        w->vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
    else
        SDL_GL_SetSwapInterval(0);
    w->updateViewport();
    log("window: %s on %s", w->renderer_->glVersion(), w->renderer_->glRendererName());
    return w;
}

std::unique_ptr<DesktopWindow> DesktopWindow::createOffscreen(int width, int height) {
    // Only when the caller named no driver: an explicit SDL_VIDEODRIVER (x11 under xvfb) wins.
    const bool pick = !std::getenv("SDL_VIDEODRIVER");
    // The hint has to be in place before create starts the video subsystem, as that is when SDL
    // picks its driver.
    if (pick) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    WindowOptions o;
    o.width = width;
    o.height = height;
    o.resizable = false;
    o.hidden = true;
    o.vsync = false;
    std::unique_ptr<DesktopWindow> w = create(o);
    if (pick) SDL_ResetHint(SDL_HINT_VIDEODRIVER);  // a later real window picks the display's driver
    return w;
}

DesktopWindow::~DesktopWindow() {
    // Another window's context may be current, and deleting this renderer's objects there would
    // hit the wrong ones.
    if (context_) SDL_GL_MakeCurrent(window_, context_);
    renderer_.reset();  // its GL objects go while the context lives
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void DesktopWindow::drawableSize(int& width, int& height) const {
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

void DesktopWindow::updateViewport() {
    int pw = 0, ph = 0;
    drawableSize(pw, ph);
    if (pw <= 0 || ph <= 0) return;  // minimised
    // Only the pixel size changes here; the design size shown is handed back as it was.
    renderer_->setViewport(pw, ph, renderer_->getVisibleSize());
}

bool DesktopWindow::setIcon(const std::string& fullPath) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load(fullPath.c_str(), &w, &h, &channels, 4);
    if (!pixels) {
        log("window: cannot read the icon %s", fullPath.c_str());
        return false;
    }
    // The surface borrows the pixels and does not copy them, so they are freed only after it. Four
    // channels are forced on loading, which makes a row w * 4 bytes: 256 for an icon 64 wide.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, w * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface) {
        SDL_SetWindowIcon(window_, surface);
        SDL_FreeSurface(surface);
    } else {
        log("window: cannot use the icon %s (%s)", fullPath.c_str(), SDL_GetError());
    }
    stbi_image_free(pixels);
    // The surface is already freed here; the pointer is only compared, never followed.
    return surface != nullptr;
}

void DesktopWindow::makeCurrent() {
    if (SDL_GL_GetCurrentContext() != context_) SDL_GL_MakeCurrent(window_, context_);
}

void DesktopWindow::present() { SDL_GL_SwapWindow(window_); }

void DesktopWindow::setFullscreen(bool on) {
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log("window: cannot switch full screen (%s)", SDL_GetError());
        return;
    }
    // The flag changes only after SDL has agreed, so isFullscreen keeps telling the old mode when
    // a switch fails.
    fullscreen_ = on;
    updateViewport();
}

}  // namespace eng
