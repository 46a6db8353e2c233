/*
 * Runs the game's frames and owns the services that nodes reach through Runtime: scheduler,
 * actions, events. Scene changes, tasks and input are only stored when asked for; mainLoop takes
 * them up at fixed points, in the order tasks, scene change, input, scheduler, scene change again,
 * drawing. The task and input queues each have their own mutex and are swapped out before use,
 * while the scene and touch state has no lock and belongs to the thread that runs the frames. The
 * constructor installs the services under a serial number, and the destructor clears them by that
 * number once the scene is gone.
 */
#include "engine/platform/Director.h"

#include "engine/base/Log.h"
#include "engine/base/Runtime.h"
#include "engine/platform/StopSignal.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneListenerGraph.h"
#include "engine/scene/TransitionFade.h"

namespace eng {

Director* Director::instance_ = nullptr;

// Nodes and caches made before any Director get one, as they did when they asked for it themselves. The
// linker is told to keep this symbol (CMakeLists.txt), so every program that links the engine registers
// the maker, even one that never names the Director.
extern "C" const bool engDirectorMakesRuntime;
// The comma expression runs setMaker during static initialization; the stored true merely gives
// the symbol a value.
const bool engDirectorMakesRuntime = (Runtime::setMaker([] { Director::getInstance(); }), true);

Director* Director::getInstance() {
    if (!instance_) instance_ = new Director();
    return instance_;
}

void Director::destroyInstance() {
    // instance_ stays set during the delete, so exit hooks that call getInstance() reach this
    // Director instead of making a second one.
    Director* d = instance_;
    if (!d) return;
    delete d;
    if (instance_ == d) instance_ = nullptr;
}

Director::Director() {
    static uint64_t serials = 0;
    serial_ = ++serials;
    scheduler_ = Scheduler::create();
    actionManager_ = ActionManager::create();
    actionManager_->scheduleOn(scheduler_, Scheduler::kPrioritySystem);
    eventDispatcher_ = EventDispatcher::create();
    eventDispatcher_->setListenerGraph(SceneListenerGraph::shared());
    view_ = GLView::create();
    renderer_ = std::make_unique<HeadlessRenderer>();
    RuntimeServices services;
    // These are raw pointers, and the lambdas below capture `this`, so none of them may be used
    // once the Director is gone; the destructor ends with Runtime::clear for that reason.
    services.scheduler = scheduler_.get();
    services.actionRunner = actionManager_.get();
    services.eventDispatcher = eventDispatcher_.get();
    services.performInMainThread = [this](std::function<void()> task) { performInMainThread(std::move(task)); };
    services.visibleSize = [this] { return getVisibleSize(); };
    services.visibleOrigin = [this] { return getVisibleOrigin(); };
    services.replaceScene = [this](Scene* scene) { replaceScene(scene); };
    services.serial = serial_;
    Runtime::install(std::move(services));
}

Director::~Director() {
    // A scene still waiting here was never entered by the Director, so it is released without exit
    // calls.
    nextScene_.reset();
    // The local reference keeps the scene alive until its hooks have returned, whatever they do to
    // runningScene_.
    if (RefPtr<Scene> scene = runningScene_) {
        scene->onExitTransitionDidStart();
        scene->onExit();
        scene->cleanup();
        if (scene->isTransition()) {
            // The scene it was bringing in had entered too.
            Scene* in = static_cast<TransitionFade*>(scene.get())->getInScene();
            if (in->isRunning()) in->onExit();
            in->cleanup();
        }
        runningScene_.reset();
    }
    activeTouches_.clear();
    ActionManager::removeAllActionsEverywhere();
    scheduler_->unscheduleAll();
    eventDispatcher_->removeAllEventListeners();
    {
        std::lock_guard<std::mutex> lock(tasksMutex_);
        tasks_.clear();
    }
    Runtime::clear(serial_);
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        log("Director::runWithScene: scene is null");
        return;
    }
    // Only the very first scene enters at once, ahead of any frame; with one running or waiting,
    // the call becomes an ordinary replacement.
    if (runningScene_ || nextScene_) {
        replaceScene(scene);
        return;
    }
    nextScene_ = scene;
    applyNextScene();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) {
        log("Director::replaceScene: scene is null");
        return;
    }
    // The last request wins: asking for A and then B before the next change means A is never
    // entered.
    nextScene_ = scene;
}

bool Director::isEnding() const { return ending_ || StopSignal::requested() != 0; }

bool Director::isInTransition() const { return runningScene_ && runningScene_->isTransition(); }

void Director::applyNextScene() {
    RefPtr<Scene> next = nextScene_;
    // Emptied before the hooks below run, so a scene change requested from onExit or onEnter is
    // kept for the next call and not wiped out.
    nextScene_.reset();
    if (!next || next == runningScene_) return;
    // A transition asked for while another runs: finish the running one first.
    if (isInTransition() && next->isTransition()) {
        auto* running = static_cast<TransitionFade*>(runningScene_.get());
        // The inner call swaps the running transition for the scene it was bringing in, which then
        // serves as `old` for the new transition.
        nextScene_ = running->getInScene();
        applyNextScene();
    }
    RefPtr<Scene> old = runningScene_;
    const bool newIsTransition = next->isTransition();
    // The scene a finishing transition brought in has entered already.
    RefPtr<Scene> broughtIn =
        old && old->isTransition() ? static_cast<TransitionFade*>(old.get())->getInScene() : nullptr;
    // When a fade to B ends, B replaces the transition but entered while the fade ran. The flag
    // keeps B from being exited here or entered a second time.
    const bool alreadyEntered = broughtIn && broughtIn == next;
    if (newIsTransition) {
        // The old scene is handed over without exit calls, since the transition still has to show
        // it. Its touches are cancelled now because dispatchInput drops touch events during a
        // transition, so their ends would never arrive.
        static_cast<TransitionFade*>(next.get())->setOutScene(old);
        cancelActiveTouches();
    }
    if (old && !newIsTransition) {
        old->onExitTransitionDidStart();
        old->onExit();
        old->cleanup();
        // A transition cut short by another scene: the scene it was bringing in goes too.
        if (broughtIn && !alreadyEntered) {
            if (broughtIn->isRunning()) broughtIn->onExit();
            broughtIn->cleanup();
        }
    }
    runningScene_ = next;
    if (!alreadyEntered) {
        next->onEnter();
        next->onEnterTransitionDidFinish();
    }
}

void Director::setOpenGLView(GLView* view) {
    if (!view) {
        log("Director::setOpenGLView: view is null");
        return;
    }
    view_ = view;
}

void Director::setAnimationInterval(float seconds) {
    if (seconds <= 0) {
        log("Director::setAnimationInterval: bad interval %g", seconds);
        return;
    }
    animationInterval_ = seconds;
}

void Director::setRenderer(std::unique_ptr<Renderer> renderer) {
    if (!renderer) {
        log("Director::setRenderer: renderer is null");
        return;
    }
    renderer_ = std::move(renderer);
}

void Director::performInMainThread(std::function<void()> task) {
    if (!task) return;
    std::lock_guard<std::mutex> lock(tasksMutex_);
    tasks_.push_back(std::move(task));
}

void Director::queueInput(const QueuedInput& in) {
    // The filter judges only input that arrives between frames, and returning false discards it.
    // Input queued from inside a frame, by a task or scheduled callback, passes unasked.
    if (inputFilter_ && !inFrame_ && !inputFilter_(in)) return;
    std::lock_guard<std::mutex> lock(inputMutex_);
    input_.push_back(in);
}

void Director::queueTouch(EventTouch::EventCode phase, int id, float x, float y) {
    QueuedInput in;
    in.phase = phase;
    in.id = id;
    in.location = Vec2(x, y);
    queueInput(in);
}

void Director::queueKey(EventKeyboard::KeyCode code, bool pressed) {
    QueuedInput in;
    in.kind = QueuedInput::Kind::Key;
    in.key = code;
    in.pressed = pressed;
    queueInput(in);
}

void Director::queueStick(int stick, float x, float y) {
    QueuedInput in;
    in.kind = QueuedInput::Kind::Stick;
    in.id = stick;
    in.location = Vec2(x, y);
    queueInput(in);
}

void Director::queueFocus(bool gained) {
    QueuedInput in;
    in.kind = QueuedInput::Kind::Focus;
    in.pressed = gained;
    queueInput(in);
}

void Director::cancelActiveTouches() {
    // The table is emptied before any dispatch, so a listener whose reaction leads back here finds
    // nothing to cancel twice.
    auto touches = std::move(activeTouches_);
    activeTouches_.clear();
    for (auto& [id, touch] : touches) eventDispatcher_->dispatchTouch(EventTouch::EventCode::CANCELLED, touch);
}

void Director::dispatchInput() {
    std::vector<QueuedInput> input;
    {
        std::lock_guard<std::mutex> lock(inputMutex_);
        // The lock covers just the swap. Listeners may therefore queue input themselves without
        // deadlock, and it waits for the next frame.
        input.swap(input_);
    }
    using Code = EventTouch::EventCode;
    for (const QueuedInput& in : input) {
        // Input is off while scenes change; a change of focus is news whatever runs.
        if (isInTransition() && in.kind != QueuedInput::Kind::Focus) continue;
        if (in.kind == QueuedInput::Kind::Key) {
            eventDispatcher_->dispatchKey(in.key, in.pressed);
            continue;
        }
        if (in.kind == QueuedInput::Kind::Stick || in.kind == QueuedInput::Kind::Focus) {
            // Listeners get a pointer to this copy, which is valid only until the dispatch
            // returns.
            QueuedInput copy = in;
            eventDispatcher_->dispatchCustomEvent(in.kind == QueuedInput::Kind::Stick ? kStickEvent : kFocusEvent,
                                                  &copy);
            continue;
        }
        auto it = activeTouches_.find(in.id);
        if (in.phase == Code::BEGAN) {
            if (it != activeTouches_.end()) {
                // A begin for a touch still down: the old one is cancelled first.
                RefPtr<Touch> old = it->second;
                activeTouches_.erase(it);
                eventDispatcher_->dispatchTouch(Code::CANCELLED, old);
            }
            RefPtr<Touch> touch = Touch::create(in.id, in.location);
            activeTouches_[in.id] = touch;
            eventDispatcher_->dispatchTouch(Code::BEGAN, touch);
            continue;
        }
        if (it == activeTouches_.end()) continue;  // a move or end of a touch that never began
        // This reference keeps the touch alive after the erase below. Erasing before the dispatch
        // means a listener that cancels all touches does not also cancel the one just ending.
        RefPtr<Touch> touch = it->second;
        touch->moveTo(in.location);
        if (in.phase != Code::MOVED) activeTouches_.erase(in.id);
        eventDispatcher_->dispatchTouch(in.phase, touch);
    }
}

void Director::mainLoop(float dt) {
    // While not animating, the frame is skipped whole: tasks and input stay queued and
    // totalFrames_ stands still.
    if (!animating_) return;
    inFrame_ = true;
    deltaTime_ = dt;
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(tasksMutex_);
        // A task that posts another task adds it to the emptied list, so it runs in the next
        // frame; running tasks under the lock would deadlock there.
        tasks.swap(tasks_);
    }
    for (auto& task : tasks) task();
    // Done before input, so that events queued for this frame reach the new scene.
    if (nextScene_) applyNextScene();
    dispatchInput();
    scheduler_->update(dt);
    // A scene requested by an input listener or scheduled callback enters now and is the one drawn
    // in this frame.
    if (nextScene_) applyNextScene();
    renderer_->advanceClock(dt);  // the shaders' time runs on whether or not a frame is drawn
    if (drawing_) {
        renderer_->setVisibleSize(getVisibleSize());
        renderer_->beginFrame(clearColor_);
        if (runningScene_) runningScene_->visit(*renderer_, AffineTransform::IDENTITY, 0);
        renderer_->endFrame();
    }
    // Counts frames that were not drawn as well, so frame numbers do not depend on drawing_.
    ++totalFrames_;
    inFrame_ = false;
}

void Director::drawScene() {
    // Draws the current state without running tasks, input or timers and without counting a frame.
    // Before any scene runs, the waiting one is drawn although it has not entered.
    Scene* scene = runningScene_ ? runningScene_.get() : nextScene_.get();
    renderer_->setVisibleSize(getVisibleSize());
    renderer_->beginFrame(clearColor_);
    if (scene) scene->visit(*renderer_, AffineTransform::IDENTITY, 0);
    renderer_->endFrame();
}

}  // namespace eng
