#pragma once
// Runs the game: holds the running scene, the main scheduler (which drives the main action manager and
// every scheduler attached to it), the event dispatcher, the view and the renderer, and advances one
// frame per mainLoop(dt).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/action/ActionManager.h"
#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/input/Event.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/QueuedInput.h"
#include "engine/platform/GLView.h"
#include "engine/render/Renderer.h"
#include "engine/sched/Scheduler.h"

namespace eng {

class Scene;

class Director {
public:
    static Director* getInstance();
    // Tells directors apart across destroyInstance(): a new one may sit at the old one's address.
    uint64_t getSerial() const { return serial_; }
    // Ends the running scene (exit and cleanup) and drops every timer, action, listener and queued task;
    // the next getInstance starts fresh. For tests and shutdown.
    static void destroyInstance();

    // Starts the first scene now (enter and transition-finished). With a scene already running it acts
    // as replaceScene.
    void runWithScene(Scene* scene);
    // The change happens at the start of the next frame, or before the draw of this one when called
    // during a frame's input or update. Pass a TransitionFade to fade between the scenes.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return runningScene_.get(); }
    // True while a transition scene runs (input is dropped meanwhile).
    bool isInTransition() const;

    void setOpenGLView(GLView* view);
    GLView* getOpenGLView() const { return view_.get(); }
    // Design units.
    Size getVisibleSize() const { return view_->getVisibleSize(); }
    Vec2 getVisibleOrigin() const { return view_->getVisibleOrigin(); }
    Size getWinSize() const { return view_->getVisibleSize(); }

    // Seconds per frame the window loop aims for (1/60 by default).
    void setAnimationInterval(float seconds);
    float getAnimationInterval() const { return animationInterval_; }
    // A stopped director ignores mainLoop.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimationRunning() const { return animating_; }
    // Asks the loop to quit.
    void end() { ending_ = true; }
    // Also true once a stop signal was caught (StopSignal), so that every run loop ends and saves.
    bool isEnding() const;

    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actionManager_.get(); }
    EventDispatcher* getEventDispatcher() const { return eventDispatcher_.get(); }
    // The director owns the renderer (default: a HeadlessRenderer). Null is refused.
    void setRenderer(std::unique_ptr<Renderer> renderer);
    Renderer* getRenderer() const { return renderer_.get(); }
    void setClearColor(const Color4F& color) { clearColor_ = color; }

    // Runs `task` on the main thread at the start of the next frame. Callable from any thread.
    void performInMainThread(std::function<void()> task);

    // Input for the next frame, in design units. The window and the control protocol feed these.
    void queueTouch(EventTouch::EventCode phase, int id, float x, float y);
    void queueKey(EventKeyboard::KeyCode code, bool pressed);
    // A gamepad stick's position (-1..1 each axis, y up; 0 the left stick), heard as the custom event
    // kStickEvent whose user data is the QueuedInput.
    void queueStick(int stick, float x, float y);
    // The window gained or lost the keyboard focus, heard as the custom event kFocusEvent (user data: the
    // QueuedInput, `pressed` true when gained).
    void queueFocus(bool gained);
    static constexpr const char* kStickEvent = "eng.gamepad.stick";
    static constexpr const char* kFocusEvent = "eng.window.focus";
    // Any of the above, as recorded (a replay feeds them back).
    void queueInput(const QueuedInput& in);

    // One frame of dt seconds: main-thread tasks, scene change, input, scheduler, scene change, draw
    // (beginFrame, visit, endFrame). Presenting the frame is the window loop's job (it may read it back
    // first for a screenshot).
    void mainLoop(float dt);
    // Draws the scene as it stands (the one about to run when none runs yet) without stepping anything:
    // no input, no timers, no actions, no frame counted.
    void drawScene();
    // Off, a frame plays everything but draws nothing (the renderer sees no frame): for runs where nobody
    // looks, as plain headless ones. Drawing is pure output, so play is the same either way. On by default.
    void setDrawing(bool on) { drawing_ = on; }
    bool isDrawing() const { return drawing_; }
    uint64_t getTotalFrames() const { return totalFrames_; }
    // The dt of the frame being run.
    float getDeltaTime() const { return deltaTime_; }

    // Sees the input queued between frames (from a window or the control channel) and returns false to
    // drop it; input the game queues during a frame does not pass here. Empty for none.
    using InputFilter = std::function<bool(const QueuedInput& input)>;
    void setInputFilter(InputFilter filter) { inputFilter_ = std::move(filter); }

    void setDisplayStats(bool on) { displayStats_ = on; }
    bool isDisplayStats() const { return displayStats_; }

private:
    Director();
    ~Director();
    void applyNextScene();
    void dispatchInput();
    void cancelActiveTouches();

    static Director* instance_;
    RefPtr<Scheduler> scheduler_;
    RefPtr<ActionManager> actionManager_;
    RefPtr<EventDispatcher> eventDispatcher_;
    RefPtr<GLView> view_;
    std::unique_ptr<Renderer> renderer_;
    RefPtr<Scene> runningScene_;
    RefPtr<Scene> nextScene_;
    Color4F clearColor_{0, 0, 0, 1};
    float animationInterval_ = 1.0f / 60;
    float deltaTime_ = 0;
    bool animating_ = true;
    bool drawing_ = true;
    bool ending_ = false;
    bool displayStats_ = false;
    uint64_t totalFrames_ = 0;
    uint64_t serial_ = 0;
    bool inFrame_ = false;
    InputFilter inputFilter_;

    std::mutex tasksMutex_;
    std::vector<std::function<void()>> tasks_;
    std::mutex inputMutex_;
    std::vector<QueuedInput> input_;
    std::map<int, RefPtr<Touch>> activeTouches_;
};

}  // namespace eng
