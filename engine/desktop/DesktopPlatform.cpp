/*
 * Joins an SDL window to the Director and runs an application on top of it. Installing a platform
 * hands the Director the window's renderer and a view, and destroying it leaves the Director with
 * ones that need no window. SDL events are polled and become queued touches, keys and focus
 * changes or application hooks, while a few flags and the set of held keys pair each press with
 * one release. The run modes that need a surface create the platform before they launch the
 * application, then step frames through a FrameStepper that has the platform as its surface.
 */
#include "engine/desktop/DesktopPlatform.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ext/stdio_filebuf.h>
#include <iostream>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/desktop/DesktopGLView.h"
#include "engine/desktop/SdlGamepads.h"
#include "engine/desktop/SdlKeys.h"
#include "engine/desktop/SdlMixerAudioEngine.h"
#include "engine/input/Event.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Application.h"
#include "engine/platform/AspectFit.h"
#include "engine/platform/Director.h"
#include "engine/platform/FrameStepper.h"
#include "engine/render/ForwardingRenderer.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/Screenshot.h"

namespace eng {

namespace {

using Key = EventKeyboard::KeyCode;

}  // namespace

// Windowed and offscreen platforms are both put together here. A null window gives a null
// platform, so createOffscreen can hand over its window unchecked. The window is stored first
// because the view and the renderer are both taken from it.
std::unique_ptr<DesktopPlatform> DesktopPlatform::install(std::unique_ptr<DesktopWindow> window) {
    if (!window) return nullptr;
    std::unique_ptr<DesktopPlatform> p(new DesktopPlatform());
    p->window_ = std::move(window);
    p->pads_ = std::make_unique<SdlGamepads>();
    Director* director = Director::getInstance();
    // The earlier view must be fetched and read before setOpenGLView replaces it, because the
    // Director may hold the last reference to it.
    GLView* old = director->getOpenGLView();
    p->view_ = DesktopGLView::create(p->window_.get());
    // Keep the design resolution an earlier view was given.
    if (old)
        p->view_->setDesignResolutionSize(old->getDesignResolutionSize().width,
                                          old->getDesignResolutionSize().height, old->getResolutionPolicy());
    director->setOpenGLView(p->view_.get());
    director->setRenderer(std::make_unique<ForwardingRenderer>(p->window_->renderer()));
    // The viewport depends on the view's design resolution, so it is passed on only after that has
    // been carried over.
    p->syncViewport();
    return p;
}

std::unique_ptr<DesktopPlatform> DesktopPlatform::createWindowed(const WindowOptions& options) {
    std::unique_ptr<DesktopWindow> window = DesktopWindow::create(options);
    if (!window) return nullptr;
    if (window && !options.icon.empty()) {
        std::string path = FileUtils::getInstance()->fullPathForFilename(options.icon);
        if (path.empty())
            log("window: no icon \"%s\"", options.icon.c_str());
        else
            window->setIcon(path);
    }
    std::unique_ptr<DesktopPlatform> p = install(std::move(window));
    if (p) {
        // The options are kept as the first known size and place. A window that opens in full
        // screen makes rememberWindowedPlace return early, and windowState then still has a
        // windowed size to report.
        p->windowed_ = WindowState{options.width, options.height, options.x, options.y, options.fullscreen};
        p->rememberWindowedPlace();
    }
    return p;
}

// Updates the size and place to return to, and leaves them alone while the window is in a state
// whose geometry is not worth keeping. Called once at creation and then on each size or move
// event.
void DesktopPlatform::rememberWindowedPlace() {
    if (window_->isFullscreen()) return;
    SDL_Window* w = window_->sdlWindow();
    // The check above knows the mode this program set; SDL's flags also cover a minimised window
    // and a full screen state set elsewhere. Without them the geometry of such a state would
    // overwrite the windowed one.
    if (SDL_GetWindowFlags(w) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP))
        return;
    int width = 0, height = 0, x = 0, y = 0;
    SDL_GetWindowSize(w, &width, &height);
    SDL_GetWindowPosition(w, &x, &y);
    // A window manager puts the frame where the window is asked to open and reports the inside: the place
    // kept is the frame's, so a window opens again where it was instead of creeping by its title bar.
    int top = 0, left = 0;
    // With a title bar of 30 and a left border of 2, an inside reported at (100, 130) is kept as
    // (98, 100). Where the borders cannot be had the call fails, and the reported position is kept
    // unchanged.
    if (SDL_GetWindowBordersSize(w, &top, &left, nullptr, nullptr) == 0) {
        x -= left;
        y -= top;
    }
    if (width > 0 && height > 0) {
        windowed_.width = width;
        windowed_.height = height;
    }
    // DesktopWindow::create takes a negative coordinate as a request to centre. A window hanging
    // off the left edge at x = -40 is therefore kept as 0, which reopens it at the edge and not in
    // the middle.
    windowed_.x = std::max(0, x);
    windowed_.y = std::max(0, y);
}

// Mixes two moments: size and place from the last time the window was seen windowed, the full
// screen flag from now. A window closed in full screen thus reports the size it had before the
// switch.
WindowState DesktopPlatform::windowState() const {
    WindowState s = windowed_;
    s.fullscreen = window_->isFullscreen();
    return s;
}

std::unique_ptr<DesktopPlatform> DesktopPlatform::createOffscreen(int width, int height) {
    return install(DesktopWindow::createOffscreen(width, height));
}

// window_ is the first member and so the last to be destroyed, after this body has run. The
// Director has to let go of what belongs to the window here, while the view and the GL context
// still exist.
DesktopPlatform::~DesktopPlatform() {
    pads_.reset();
    Director* director = Director::getInstance();
    // Another view may have been installed since; then it stays. Otherwise a plain view takes over
    // the frame size, design size and policy, so layout code gets the same measurements after the
    // window is gone.
    if (director->getOpenGLView() == view_.get()) {
        RefPtr<GLView> plain = GLView::create();
        plain->setFrameSize(view_->getFrameSize().width, view_->getFrameSize().height);
        plain->setDesignResolutionSize(view_->getDesignResolutionSize().width,
                                       view_->getDesignResolutionSize().height, view_->getResolutionPolicy());
        director->setOpenGLView(plain.get());
    }
    director->setRenderer(std::make_unique<HeadlessRenderer>());
}

// Brings view and renderer in line with the drawable's present size. It runs before each prepared
// frame as well as on resize, so calling it again with nothing changed must stay harmless.
void DesktopPlatform::syncViewport() {
    int pw = 0, ph = 0;
    window_->drawableSize(pw, ph);
    // An empty drawable, as when minimised, leaves the last frame size and viewport in force, so
    // nothing is scaled to zero.
    if (pw <= 0 || ph <= 0) return;
    // The view takes its new frame size before the rectangle and the visible size are asked of it.
    view_->syncFrameSize();
    // What the Director lays out (design units) is what the renderer shows: the whole drawable, or with
    // the show-all policy the same centred rectangle the mouse maps through, in drawable pixels.
    const AspectFit fit = view_->drawnIn(pw, ph);
    window_->renderer()->setViewport(pw, ph, fit.x, fit.y, fit.width, fit.height, view_->getVisibleSize(),
                                     view_->getBarColor());
}

bool DesktopPlatform::screenshot(const std::string& path) {
    // capture is given only a path, so the context to read from has to be the current one.
    window_->makeCurrent();
    return Screenshot::capture(path);
}

std::function<bool(const std::string&, std::string&)> DesktopPlatform::screenshotWriter() {
    return [this](const std::string& path, std::string& error) {
        // The last drawn frame; before the first one (or when frames are not drawn) the scene is drawn as it
        // stands, without a step, so a picture never moves the game.
        Director* director = Director::getInstance();
        if (director->getTotalFrames() == 0 || !director->isDrawing()) {
            // The step that normally prepares the surface is bypassed here, so the context and
            // viewport are set up by hand before drawing.
            prepareFrame();
            director->drawScene();
        }
        if (screenshot(path)) return true;
        error = "cannot write " + path;
        return false;
    };
}

// Input is only queued in the Director here, not acted on, while the application's hooks are
// called at once. mouseDown_, background_, focused_ and heldKeys_ filter out repeats, so a second
// event saying the same thing has no effect.
void DesktopPlatform::handleEvent(const SDL_Event& e, Application* app) {
    Director* director = Director::getInstance();
    switch (e.type) {
        case SDL_QUIT: director->end(); break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    syncViewport();
                    rememberWindowedPlace();
                    break;
                case SDL_WINDOWEVENT_MOVED: rememberWindowedPlace(); break;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    // Minimising can bring both events, in either order. The flag makes the
                    // application hear of it once, and only the first event that shows the window
                    // again undoes it.
                    if (!background_) {
                        background_ = true;
                        if (app) app->applicationDidEnterBackground();
                    }
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_EXPOSED:
                    if (background_) {
                        background_ = false;
                        // The size may have changed in the meantime, so the viewport is right
                        // again before the application is told.
                        syncViewport();
                        if (app) app->applicationWillEnterForeground();
                    }
                    break;
                case SDL_WINDOWEVENT_CLOSE: director->end(); break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // The release may never reach us (another window took the mouse): the touch ends here.
                    if (mouseDown_) {
                        mouseDown_ = false;
                        int x = 0, y = 0;
                        // A focus event carries no pointer position, so SDL is asked for the last
                        // one it knows.
                        SDL_GetMouseState(&x, &y);
                        Vec2 p = view_->convertFramePointToDesign(static_cast<float>(x), static_cast<float>(y));
                        director->queueTouch(EventTouch::EventCode::CANCELLED, 0, p.x, p.y);
                    }
                    // Keys held now are released somewhere else.
                    for (Key k : heldKeys_) director->queueKey(k, false);
                    heldKeys_.clear();
                    // focused_ starts out true, so the focus gained when the window first opens
                    // queues nothing; only a gain after a loss does.
                    if (focused_) director->queueFocus(false);
                    focused_ = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (!focused_) director->queueFocus(true);
                    focused_ = true;
                    break;
                default: break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            // The left button plays a single finger with id 0: one BEGAN, then MOVED while it is
            // down, then one ENDED or CANCELLED. If focus loss has already cancelled the touch,
            // the late release finds mouseDown_ false and is dropped.
            if (e.button.button == SDL_BUTTON_LEFT && !mouseDown_) {
                mouseDown_ = true;
                Vec2 p = view_->convertFramePointToDesign(static_cast<float>(e.button.x),
                                                          static_cast<float>(e.button.y));
                director->queueTouch(EventTouch::EventCode::BEGAN, 0, p.x, p.y);
            }
            break;
        case SDL_MOUSEMOTION:
            if (mouseDown_) {
                Vec2 p = view_->convertFramePointToDesign(static_cast<float>(e.motion.x),
                                                          static_cast<float>(e.motion.y));
                director->queueTouch(EventTouch::EventCode::MOVED, 0, p.x, p.y);
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                Vec2 p = view_->convertFramePointToDesign(static_cast<float>(e.button.x),
                                                          static_cast<float>(e.button.y));
                director->queueTouch(EventTouch::EventCode::ENDED, 0, p.x, p.y);
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            bool pressed = e.type == SDL_KEYDOWN;
            SDL_Keycode sym = e.key.keysym.sym;
            // F11 never reaches the game, neither press nor release. Repeats are skipped, since
            // holding the key would otherwise flip the mode over and over.
            if (sym == SDLK_F11) {
                if (pressed && !e.key.repeat) {
                    window_->setFullscreen(!window_->isFullscreen());
                    syncViewport();
                }
                break;
            }
            Key key;
            // A held key is one press: the game keeps its own state between press and release.
            if (!SdlKeys::fromKeycode(sym, key) || (pressed && e.key.repeat)) break;
            // Only a key in heldKeys_ can be released. Press, lose focus, let go gives one press
            // and one release: the focus loss queues the release and empties the set, and the real
            // key-up then erases nothing.
            if (pressed)
                heldKeys_.insert(key);
            else if (!heldKeys_.erase(key))
                break;  // let go already (focus left while it was down)
            director->queueKey(key, pressed);
            break;
        }
        default: pads_->handleEvent(e); break;
    }
}

// Empties SDL's queue on each call. The windowed loop calls it in the background too, because the
// event that ends the background state arrives this way.
void DesktopPlatform::pumpEvents(Application* app) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) handleEvent(e, app);
}

void DesktopPlatform::prepareFrame() {
    window_->makeCurrent();
    syncViewport();
}

void DesktopPlatform::presentFrame() { window_->present(); }

void DesktopPlatform::runFrame(float dt, bool present) { FrameStepper(this).step(dt, present); }

// The order matters: window, sound, launch, then the loop. `closed` is written only on a normal
// end, so on a return of 1 the caller's value is untouched.
int DesktopApplication::runWindowed(Application& app, const WindowOptions& options, WindowState* closed) {
    std::unique_ptr<DesktopPlatform> platform = DesktopPlatform::createWindowed(options);
    if (!platform) return 1;
    // Sound through the speakers when there are any; the silent engine otherwise.
    auto mixer = SdlMixerAudioEngine::create();
    // mixer has to be tested before the move below, which leaves it empty.
    AudioEngine::setDeviceMissing(!mixer);
    if (mixer) AudioEngine::setInstance(std::move(mixer));
    if (!launch(app)) return 1;
    Director* director = Director::getInstance();
    FrameStepper stepper(platform.get());
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    while (!director->isEnding()) {
        platform->pumpEvents(&app);
        // A close handled just now has already asked the Director to end, so no further frame is
        // stepped.
        if (director->isEnding()) break;
        Uint64 now = SDL_GetPerformanceCounter();
        // Ticks are subtracted as integers and divided as doubles, so a large counter costs no
        // precision. At 10,000,000 ticks a second, a difference of 166,667 gives about 0.0167 s.
        float dt = static_cast<float>(static_cast<double>(now - last) / static_cast<double>(frequency));
        last = now;
        // A stall of 2 s is passed on as 1/15 s, about 0.067. `last` has already moved to `now`,
        // so the rest is dropped and not made up later; time spent in the background vanishes the
        // same way.
        dt = std::clamp(dt, 0.0f, DesktopPlatform::kMaxFrameTime);
        if (platform->isInBackground()) {
            SDL_Delay(50);  // minimised: nothing to show, keep the processor free
            continue;
        }
        stepper.step(dt, true);
        // Vsync paces us at the display's rate; without it (or above 60 Hz) wait out the interval.
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / static_cast<double>(frequency);
        double wait = director->getAnimationInterval() - spent;
        // With an interval of 1/60 s and 6 ms spent, about 10.67 ms remain and the cast waits 10,
        // rounding down so as not to ask for too much. A remainder of 1 ms or less, or a negative
        // one, is not waited for.
        if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
    }
    if (closed) *closed = platform->windowState();
    return 0;
}

int DesktopApplication::runHeadless(Application& app, long frames) {
    Director::getInstance()->setDrawing(false);  // no window, no GL: nobody looks at the frames
    return app.runHeadless(frames);
}

// The platform exists before the launch, so the application already finds the offscreen view and
// renderer in the Director. The picture is taken before the platform, and its context with it,
// goes at the return.
int DesktopApplication::runHeadlessRender(Application& app, long frames, const std::string& screenshotPath,
                                          int width, int height) {
    std::unique_ptr<DesktopPlatform> platform = DesktopPlatform::createOffscreen(width, height);
    if (!platform) {
        log("no offscreen GL surface; cannot render");
        return 1;
    }
    if (!launch(app)) return 1;
    FrameStepper(platform.get()).run(frames);
    if (!screenshotPath.empty() && !platform->screenshot(screenshotPath)) return 1;
    return 0;
}

int DesktopApplication::runDemo(Application& app, long frames, const std::string& screenshotDir, int& shots,
                                int width, int height, const std::function<void(long frame)>& beforeFrame) {
    shots = 0;
    std::unique_ptr<DesktopPlatform> platform = DesktopPlatform::createOffscreen(width, height);
    if (!platform) {
        log("no offscreen GL surface; cannot render");
        return 1;
    }
    if (!launch(app)) return 1;
    Director* director = Director::getInstance();
    FrameStepper stepper(platform.get());
    for (long i = 1; i <= frames && !director->isEnding(); ++i) {
        if (beforeFrame) beforeFrame(i);
        stepper.step(FrameStepper::kHeadlessStep);
        // With 300 frames, pictures follow frames 120, 240 and 300. With 240 the last frame is
        // also a multiple of 120, and the single test gives two pictures, not three.
        if (i % kDemoShotEvery == 0 || i == frames) {
            char name[32];
            std::snprintf(name, sizeof name, "demo_%03d", ++shots);
            // Output files, not assets: the suffix stands apart so that the asset check passes them by.
            if (!platform->screenshot(screenshotDir + "/" + name + ".png")) return 1;
        }
    }
    return 0;
}

int DesktopApplication::runControl(Application& app, bool render, ControlChannel::StateProvider state, int width,
                                   int height) {
    // state is captured by reference and moved out. That works because configure is called once,
    // inside this call, while the parameter is still alive.
    return runControl(
        app, render, [&state](ControlChannel& channel) { channel.setStateProvider(std::move(state)); }, width,
        height);
}

int DesktopApplication::runControl(Application& app, bool render,
                                   const std::function<void(ControlChannel&)>& configure, int width, int height) {
    std::unique_ptr<DesktopPlatform> platform;
    if (render) {
        platform = DesktopPlatform::createOffscreen(width, height);
        if (!platform) {
            log("no offscreen GL surface; cannot render");
            return 1;
        }
    }
    // Standard output carries nothing but answers: anything else a library prints goes to standard error.
    int answers = ::dup(STDOUT_FILENO);
    if (answers < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        log("cannot set up the control channel");
        return 1;
    }
    // The buffer takes over the descriptor and closes it when destroyed. The stream over it is
    // declared later and so goes first.
    __gnu_cxx::stdio_filebuf<char> buf(answers, std::ios::out);
    std::ostream out(&buf);
    if (!app.applicationDidFinishLaunching()) return 1;
    ControlChannel channel;
    if (configure) configure(channel);
    // Without rendering the stepper gets a null surface, and the channel gets no screenshot
    // writer.
    FrameStepper stepper(platform.get());
    channel.setStepFunction(stepper.stepFunction());
    if (platform) {
        channel.setScreenshotWriter(platform->screenshotWriter());
    }
    channel.run(std::cin, out);
    return 0;
}

// Shared by the windowed, offscreen and demo modes, which all turn false into exit code 1.
bool DesktopApplication::launch(Application& app) {
    if (app.applicationDidFinishLaunching()) return true;
    log("Application: launching failed");
    return false;
}

}  // namespace eng
