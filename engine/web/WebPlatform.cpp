#include "engine/web/WebPlatform.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/desktop/DesktopWindow.h"
#include "engine/desktop/SdlGamepads.h"
#include "engine/desktop/SdlKeys.h"
#include "engine/desktop/SdlMixerAudioEngine.h"
#include "engine/platform/Application.h"
#include "engine/platform/AspectFit.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/render/ForwardingRenderer.h"
#include "engine/render/HeadlessRenderer.h"

namespace eng {

namespace {

WebPlatform* gPlatform = nullptr;

EM_BOOL onMouse(int type, const EmscriptenMouseEvent* e, void* data) {
    auto* p = static_cast<WebPlatform*>(data);
    // Buttons but the left one are not touches.
    if (type != EMSCRIPTEN_EVENT_MOUSEMOVE && e->button != 0) return EM_FALSE;
    // The event's own position, also for a press without a move before it.
    EventTouch::EventCode phase = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? EventTouch::EventCode::BEGAN
                                  : type == EMSCRIPTEN_EVENT_MOUSEUP ? EventTouch::EventCode::ENDED
                                                                     : EventTouch::EventCode::MOVED;
    if (phase == EventTouch::EventCode::MOVED && !(e->buttons & 1)) return EM_FALSE;
    p->pointer(phase, 0, e->targetX, e->targetY);
    return EM_TRUE;
}

EM_BOOL onTouch(int type, const EmscriptenTouchEvent* e, void* data) {
    auto* p = static_cast<WebPlatform*>(data);
    EventTouch::EventCode phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? EventTouch::EventCode::BEGAN
                                  : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? EventTouch::EventCode::MOVED
                                  : type == EMSCRIPTEN_EVENT_TOUCHEND  ? EventTouch::EventCode::ENDED
                                                                       : EventTouch::EventCode::CANCELLED;
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (t.isChanged) p->pointer(phase, t.identifier, t.targetX, t.targetY);
    }
    // No mouse events made up from the touch, no scrolling or zooming of the page.
    return EM_TRUE;
}

EM_BOOL onVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
    auto* p = static_cast<WebPlatform*>(data);
    if (e->hidden)
        p->enterBackground();
    else
        p->enterForeground();
    return EM_FALSE;
}

}  // namespace

// The page calls these (pagehide, pageshow): a page going away or into the back-forward cache.
extern "C" EMSCRIPTEN_KEEPALIVE void engWebPageHidden() {
    if (gPlatform) gPlatform->enterBackground();
}
extern "C" EMSCRIPTEN_KEEPALIVE void engWebPageShown() {
    if (gPlatform && !emscripten_run_script_int("document.hidden ? 1 : 0")) gPlatform->enterForeground();
}

WebPlatform* WebPlatform::getInstance() { return gPlatform; }

std::unique_ptr<WebPlatform> WebPlatform::create(const std::string& selector) {
    std::unique_ptr<WebPlatform> p(new WebPlatform());
    p->selector_ = selector;
    emscripten_get_element_css_size(selector.c_str(), &p->cssWidth_, &p->cssHeight_);
    const double ratio = emscripten_get_device_pixel_ratio();
    WindowOptions options;
    options.title = "Reefshot";
    options.width = std::max(1, static_cast<int>(std::lround(p->cssWidth_ * ratio)));
    options.height = std::max(1, static_cast<int>(std::lround(p->cssHeight_ * ratio)));
    options.resizable = false;  // the page sizes the canvas; we follow it in prepareFrame
    p->window_ = DesktopWindow::create(options);
    if (!p->window_) return nullptr;
    p->pads_ = std::make_unique<SdlGamepads>();
    Director* director = Director::getInstance();
    GLView* old = director->getOpenGLView();
    p->view_ = GLView::create("canvas");
    if (old)
        p->view_->setDesignResolutionSize(old->getDesignResolutionSize().width,
                                          old->getDesignResolutionSize().height, old->getResolutionPolicy());
    director->setOpenGLView(p->view_.get());
    director->setRenderer(std::make_unique<ForwardingRenderer>(p->window_->renderer()));
    p->installCallbacks();
    p->prepareFrame();
    gPlatform = p.get();
    return p;
}

namespace {
// The canvas's pointer and the page's visibility events, all to one receiver (none: all taken off).
void setCallbacks(const char* canvas, void* receiver, em_mouse_callback_func mouse, em_touch_callback_func touch,
                  em_visibilitychange_callback_func visibility) {
    emscripten_set_mousedown_callback(canvas, receiver, EM_TRUE, mouse);
    emscripten_set_mouseup_callback(canvas, receiver, EM_TRUE, mouse);
    emscripten_set_mousemove_callback(canvas, receiver, EM_TRUE, mouse);
    emscripten_set_touchstart_callback(canvas, receiver, EM_TRUE, touch);
    emscripten_set_touchmove_callback(canvas, receiver, EM_TRUE, touch);
    emscripten_set_touchend_callback(canvas, receiver, EM_TRUE, touch);
    emscripten_set_touchcancel_callback(canvas, receiver, EM_TRUE, touch);
    emscripten_set_visibilitychange_callback(receiver, EM_TRUE, visibility);
}
}  // namespace

WebPlatform::~WebPlatform() {
    if (gPlatform == this) gPlatform = nullptr;
    setCallbacks(selector_.c_str(), nullptr, nullptr, nullptr, nullptr);
    Director* director = Director::getInstance();
    if (director->getOpenGLView() == view_.get()) {
        RefPtr<GLView> plain = GLView::create();
        plain->setDesignResolutionSize(view_->getDesignResolutionSize().width,
                                       view_->getDesignResolutionSize().height, view_->getResolutionPolicy());
        director->setOpenGLView(plain.get());
    }
    director->setRenderer(std::make_unique<HeadlessRenderer>());
}

void WebPlatform::installCallbacks() {
    // SDL's emscripten backend places a press at the last move it saw; the canvas's own events place it
    // where it is. SDL's mouse and finger events are drained unread.
    setCallbacks(selector_.c_str(), this, onMouse, onTouch, onVisibility);
}

Vec2 WebPlatform::designPoint(double cssX, double cssY) const {
    const double sx = cssWidth_ > 0 ? pixelWidth_ / cssWidth_ : 1;
    const double sy = cssHeight_ > 0 ? pixelHeight_ / cssHeight_ : 1;
    return view_->convertFramePointToDesign(static_cast<float>(cssX * sx), static_cast<float>(cssY * sy));
}

Vec2 WebPlatform::cssPoint(Vec2 design) const {
    const double sx = pixelWidth_ > 0 ? cssWidth_ / pixelWidth_ : 1;
    const double sy = pixelHeight_ > 0 ? cssHeight_ / pixelHeight_ : 1;
    // The view maps touches through the same rectangle the picture is drawn in.
    const Vec2 px =
        view_->getResolutionPolicy() == ResolutionPolicy::SHOW_ALL
            ? view_->getFit().designToFrame(design)
            : Vec2(design.x * view_->getScaleX(), view_->getFrameSize().height - design.y * view_->getScaleY());
    return Vec2(static_cast<float>(px.x * sx), static_cast<float>(px.y * sy));
}

void WebPlatform::pointer(EventTouch::EventCode phase, int finger, double cssX, double cssY) {
    if (phase == EventTouch::EventCode::BEGAN) {
        if (touchFinger_ >= 0) return;
        touchFinger_ = finger;
    } else if (finger != touchFinger_) {
        return;
    }
    if (phase == EventTouch::EventCode::ENDED || phase == EventTouch::EventCode::CANCELLED) touchFinger_ = -1;
    Vec2 p = designPoint(cssX, cssY);
    Director::getInstance()->queueTouch(phase, 0, p.x, p.y);
}

void WebPlatform::pumpEvents() {
    Director* director = Director::getInstance();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_WINDOWEVENT) {
            // The page's window lost the focus (another window, the address bar, another tab): as in the
            // desktop window, the touch and the keys held end here and the game hears it (it pauses).
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) loseFocus();
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !focused_) {
                focused_ = true;
                director->queueFocus(true);
            }
            continue;
        }
        if (e.type != SDL_KEYDOWN && e.type != SDL_KEYUP) {
            pads_->handleEvent(e);
            continue;
        }
        const bool pressed = e.type == SDL_KEYDOWN;
        // F11 is the page's: the browser's full screen.
        if (e.key.keysym.sym == SDLK_F11) continue;
        EventKeyboard::KeyCode key;
        // A held key is one press: the game keeps its own state between press and release.
        if (!SdlKeys::fromKeycode(e.key.keysym.sym, key) || (pressed && e.key.repeat)) continue;
        if (pressed)
            heldKeys_.insert(key);
        else if (!heldKeys_.erase(key))
            continue;  // let go already (the focus left while it was down)
        director->queueKey(key, pressed);
    }
}

void WebPlatform::loseFocus() {
    Director* director = Director::getInstance();
    if (touchFinger_ >= 0) {
        touchFinger_ = -1;
        director->queueTouch(EventTouch::EventCode::CANCELLED, 0, 0, 0);
    }
    for (EventKeyboard::KeyCode k : heldKeys_) director->queueKey(k, false);
    heldKeys_.clear();
    if (focused_) director->queueFocus(false);
    focused_ = false;
}

void WebPlatform::enterBackground() {
    if (background_) return;
    background_ = true;
    // A finger or a key down when the page went away never lifts here; and a page hidden without its
    // window losing the focus (a phone's home button) pauses as the focus going would.
    loseFocus();
    if (app_) app_->applicationDidEnterBackground();
    if (onBackground_) onBackground_();
}

void WebPlatform::enterForeground() {
    if (!background_) return;
    background_ = false;
    if (app_) app_->applicationWillEnterForeground();
}

void WebPlatform::prepareFrame() {
    window_->makeCurrent();
    double w = 0, h = 0;
    emscripten_get_element_css_size(selector_.c_str(), &w, &h);
    if (w <= 0 || h <= 0) return;
    const double ratio = emscripten_get_device_pixel_ratio();
    const int pw = std::max(1, static_cast<int>(std::lround(w * ratio)));
    const int ph = std::max(1, static_cast<int>(std::lround(h * ratio)));
    cssWidth_ = w;
    cssHeight_ = h;
    if (pw != pixelWidth_ || ph != pixelHeight_) {
        pixelWidth_ = pw;
        pixelHeight_ = ph;
        emscripten_set_canvas_element_size(selector_.c_str(), pw, ph);
        view_->setFrameSize(static_cast<float>(pw), static_cast<float>(ph));
    }
    // As in the desktop window: with the show-all policy the picture keeps its aspect, centred in the
    // canvas's device pixels, and the rest is the view's bar colour. Set every frame, since the game picks
    // its policy after the canvas is made.
    const AspectFit fit = view_->drawnIn(pw, ph);
    window_->renderer()->setViewport(pw, ph, fit.x, fit.y, fit.width, fit.height, view_->getVisibleSize(),
                                     view_->getBarColor());
}

namespace {

struct WebRun {
    Application* app = nullptr;
    std::unique_ptr<WebPlatform> platform;
    WebApplication::Options options;
    double last = 0;
    double workMs = 0;
    double longestMs = 0;
    long frames = 0;
    bool ended = false;
};

WebRun* gRun = nullptr;

void webFrame(void*) {
    WebRun& run = *gRun;
    Director* director = Director::getInstance();
    run.platform->pumpEvents();
    const double now = emscripten_get_now();
    float dt = static_cast<float>((now - run.last) / 1000.0);
    run.last = now;
    if (director->isEnding()) {
        if (!run.ended) {
            run.ended = true;
            emscripten_cancel_main_loop();
            if (run.options.onEnd) run.options.onEnd();
        }
        return;
    }
    if (run.platform->isInBackground()) return;
    FrameStepper(run.platform.get()).step(std::clamp(dt, 0.0f, WebPlatform::kMaxFrameTime), true);
    const double spent = emscripten_get_now() - now;
    run.workMs += spent;
    run.longestMs = std::max(run.longestMs, spent);
    // The page reads when the first picture was drawn (milliseconds since the navigation began).
    if (++run.frames == 1) EM_ASM(Module.engFirstFrameMs = performance.now());
}

}  // namespace

int WebApplication::run(Application& app, const Options& options) {
    static WebRun run;
    gRun = &run;
    run.app = &app;
    run.options = options;
    // The loop first: SDL sets its timing when the GL context is made.
    emscripten_set_main_loop_arg(webFrame, nullptr, 0, EM_FALSE);
    run.platform = WebPlatform::create();
    if (!run.platform) {
        emscripten_cancel_main_loop();
        return 1;
    }
    if (options.uncapped)
        emscripten_set_main_loop_timing(EM_TIMING_SETIMMEDIATE, 0);
    else
        emscripten_set_main_loop_timing(EM_TIMING_RAF, 1);
    run.platform->setApplication(&app);
    run.platform->setBackgroundListener(options.onBackground);
    if (auto mixer = SdlMixerAudioEngine::create()) AudioEngine::setInstance(std::move(mixer));
    if (!app.applicationDidFinishLaunching()) {
        log("Application: launching failed");
        emscripten_cancel_main_loop();
        return 1;
    }
    run.last = emscripten_get_now();
    return 0;
}

double WebApplication::workMilliseconds() { return gRun ? gRun->workMs : 0; }
long WebApplication::framesRun() { return gRun ? gRun->frames : 0; }
double WebApplication::longestFrameMilliseconds() { return gRun ? gRun->longestMs : 0; }
void WebApplication::resetLongestFrame() {
    if (gRun) gRun->longestMs = 0;
}

}  // namespace eng
