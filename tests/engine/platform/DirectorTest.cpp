/*
 * Steps the Director singleton by hand through frames of a fixed length and checks which scene
 * runs, in which frame each life event falls and what reaches the renderer. Journal scenes write
 * their events, with the Director's frame count, to the fixture's log, so order and timing are
 * compared as one list of strings. Requests such as replaceScene and performInMainThread are
 * carried out by the main loop, so the tests make the request, call frames(n) and then look. The
 * Director is global state, so the fixture destroys it before and after each test.
 */
#include "engine/platform/Director.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/Application.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"

using namespace eng;
using Code = EventTouch::EventCode;

namespace {

// One step at 60 frames a second, so a time in seconds is 60 times as many frames: a 0.5 s fade
// lasts 30.
constexpr float kFrame = 1.0f / 60;

// A scene that notes the frame of each life event.
class Journal : public Scene {
public:
    // init() runs before name_ and out_ are set, so nothing it calls may reach note(), which
    // writes through out_ without a check. The scene keeps the bare pointer, so the vector has to
    // outlive it.
    static RefPtr<Journal> create(std::string name, std::vector<std::string>* out) {
        RefPtr<Journal> s(new Journal());
        s->init();
        s->name_ = std::move(name);
        s->out_ = out;
        return s;
    }
    // As in the other overrides, the note comes before the base call, so this scene's line stands
    // ahead of any that the base call sets off.
    void onEnter() override {
        note("enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        note("finish");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        note("exitStart");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        note("exit");
        Scene::onExit();
    }
    void cleanup() override {
        note("cleanup");
        Scene::cleanup();
    }

private:
    // Makes a line such as "A exit @29". The count goes up only after a frame's scene changes, so
    // events in the first frame still read @0 and those in the thirtieth read @29.
    void note(const char* what) {
        out_->push_back(name_ + " " + what + " @" + std::to_string(Director::getInstance()->getTotalFrames()));
    }
    std::string name_;
    std::vector<std::string>* out_ = nullptr;
};

class DirectorTest : public ::testing::Test {
protected:
    // With the old instance gone, the next getInstance() starts from frame 0, without the scene,
    // listeners or queued work of the test before.
    void SetUp() override { Director::destroyInstance(); }
    void TearDown() override { Director::destroyInstance(); }
    // Passes a fixed step instead of measured time, so the frame on which a fade ends does not
    // depend on how fast the machine is.
    void frames(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(kFrame);
    }
    // Fixture members are destroyed only after TearDown, so scenes that the Director lets go of
    // there can still write to this.
    std::vector<std::string> log;
};

}  // namespace

// No frame is run here: the first scene enters without waiting for the main loop, and with no
// transition to wait for, its finish event follows straight away.
TEST_F(DirectorTest, RunWithSceneEntersAtOnce) {
    auto a = Journal::create("A", &log);
    Director::getInstance()->runWithScene(a);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), a.get());
    EXPECT_TRUE(a->isRunning());
    EXPECT_EQ(log, (std::vector<std::string>{"A enter @0", "A finish @0"}));
}

// The request stays pending until the third frame, where the count still reads 2. The old scene
// goes through exitStart, exit and cleanup before the new one enters, so the two never run
// together in a plain replace.
TEST_F(DirectorTest, ReplaceSceneHappensAtTheNextFrame) {
    auto a = Journal::create("A", &log);
    auto b = Journal::create("B", &log);
    Director::getInstance()->runWithScene(a);
    frames(2);
    Director::getInstance()->replaceScene(b);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), a.get());
    frames(1);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), b.get());
    EXPECT_EQ(log, (std::vector<std::string>{"A enter @0", "A finish @0", "A exitStart @2", "A exit @2",
                                             "A cleanup @2", "B enter @2", "B finish @2"}));
}

TEST_F(DirectorTest, ReplaceFromInsideAnUpdateAppliesBeforeThatFramesDraw) {
    auto a = Journal::create("A", &log);
    auto b = Journal::create("B", &log);
    Director::getInstance()->runWithScene(a);
    // A delay of 0 fires in the first frame's update. The new scene's events read @0, which shows
    // that the switch was made within that same frame and not put off to the next.
    a->scheduleOnce([&](float) { Director::getInstance()->replaceScene(b); }, 0, "go");
    frames(1);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), b.get());
    EXPECT_EQ(log.back(), "B finish @0");
}

// During a fade both scenes are alive: A's exit and cleanup wait for the end, unlike in a plain
// replace. The frame that starts the fade already counts towards its time, so 1 + 28 frames leave
// it one short of 30, and the next one ends it.
TEST_F(DirectorTest, FadeTransitionTimeline) {
    auto a = Journal::create("A", &log);
    auto b = Journal::create("B", &log);
    Director::getInstance()->runWithScene(a);
    log.clear();
    Director::getInstance()->replaceScene(TransitionFade::create(0.5f, b));
    frames(1);
    EXPECT_TRUE(Director::getInstance()->isInTransition());
    // B enters as the fade starts; A is told its exit started.
    EXPECT_EQ(log, (std::vector<std::string>{"A exitStart @0", "B enter @0"}));
    frames(28);
    EXPECT_TRUE(Director::getInstance()->isInTransition());
    frames(1);  // 30 frames = 0.5 s
    EXPECT_FALSE(Director::getInstance()->isInTransition());
    EXPECT_EQ(Director::getInstance()->getRunningScene(), b.get());
    // The whole hand-over falls in the thirtieth frame: A exits, B learns that its transition
    // finished, and only then is A cleaned up.
    EXPECT_EQ(log, (std::vector<std::string>{"A exitStart @0", "B enter @0", "A exit @29", "B finish @29",
                                             "A cleanup @29"}));
    EXPECT_TRUE(b->isRunning());
    EXPECT_FALSE(a->isRunning());
}

TEST_F(DirectorTest, FadeDrawsOldThenNewUnderTheColour) {
    auto a = Scene::create();
    auto b = Scene::create();
    a->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    b->addChild(LayerColor::create(Color4B(0, 255, 0, 255)));
    // The cast is unchecked and relies on the Director having a HeadlessRenderer, which keeps the
    // commands of its last frame for inspection.
    auto* r = static_cast<HeadlessRenderer*>(Director::getInstance()->getRenderer());
    Director::getInstance()->runWithScene(a);
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, b, Color3B::WHITE));
    auto frameColours = [&] {
        std::vector<std::pair<int, int>> v;  // (red or green of the scene, overlay alpha)
        const auto& f = r->getLastFrame();
        // Commands come in drawing order, so entry 0 is the scene's layer and entry 1 the overlay.
        // Only the scene's colour and the overlay's alpha are looked at below.
        for (auto& c : f) v.push_back({c.vertices[0].color.r ? 1 : 2, c.vertices[0].color.a});
        return v;
    };
    // The overlay gets opaque over the first half of the fade: 16 frames are 0.267 s of 0.5 s, an
    // alpha of about 136, within 10 of 128.
    frames(16);  // ~0.25 s: old scene with a half-opaque overlay
    auto v = frameColours();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].first, 1);
    EXPECT_NEAR(v[1].second, 128, 10);
    // In the second half it clears again: 46 frames are 0.767 s, so 0.233 s of 0.5 s remain, an
    // alpha of about 119.
    frames(30);  // ~0.77 s: new scene, overlay fading
    v = frameColours();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_EQ(v[0].first, 2);
    EXPECT_NEAR(v[1].second, 118, 12);
}

TEST_F(DirectorTest, InputIsDroppedDuringTransitionAndOpenTouchesCancelled) {
    auto a = Scene::create();
    auto b = Scene::create();
    Director::getInstance()->runWithScene(a);
    std::vector<std::string> heard;
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        heard.push_back("began");
        return true;
    };
    l->onTouchEnded = [&](Touch*, Event*) { heard.push_back("ended"); };
    l->onTouchCancelled = [&](Touch*, Event*) { heard.push_back("cancelled"); };
    // The listener has a fixed priority and is not tied to a scene's node, so it still hears
    // touches once b has replaced a.
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(l, 1);
    Director::getInstance()->queueTouch(Code::BEGAN, 0, 1, 1);
    frames(1);
    Director::getInstance()->replaceScene(TransitionFade::create(0.2f, b));
    // Both touches are queued before the frame that starts the fade. The open touch 0 is cancelled
    // instead of ended, and touch 1 is never heard to begin.
    Director::getInstance()->queueTouch(Code::ENDED, 0, 1, 1);
    Director::getInstance()->queueTouch(Code::BEGAN, 1, 1, 1);
    frames(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"began", "cancelled"}));
    // The 0.2 s fade takes 12 frames, so after 2 + 20 it is over. The last entry was "cancelled",
    // so a "began" at the back can only come from touch 2.
    frames(20);
    Director::getInstance()->queueTouch(Code::BEGAN, 2, 1, 1);
    frames(1);
    EXPECT_EQ(heard.back(), "began");
}

TEST_F(DirectorTest, TransitionRequestedDuringATransitionFinishesTheFirst) {
    auto a = Journal::create("A", &log);
    auto b = Journal::create("B", &log);
    auto c = Journal::create("C", &log);
    Director::getInstance()->runWithScene(a);
    Director::getInstance()->replaceScene(TransitionFade::create(1, b));
    frames(5);
    // The first fade has played 5 of its 60 frames. The second needs only 6, so the 10 frames
    // below see it through and leave C as the only running scene.
    Director::getInstance()->replaceScene(TransitionFade::create(0.1f, c));
    frames(10);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), c.get());
    EXPECT_FALSE(a->isRunning());
    EXPECT_FALSE(b->isRunning());
    EXPECT_TRUE(c->isRunning());
}

TEST_F(DirectorTest, PerformInMainThreadArrivesOnTheNextFrame) {
    Director::getInstance()->runWithScene(Scene::create());
    std::atomic<int> ran{0};
    std::thread::id ranOn;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            Director::getInstance()->performInMainThread([&] {
                ++ran;
                ranOn = std::this_thread::get_id();
            });
    });
    // Joining first means that all 100 calls are queued before the check, so a count of 0 shows
    // that none ran on the worker.
    worker.join();
    EXPECT_EQ(ran.load(), 0);
    frames(1);
    EXPECT_EQ(ran.load(), 100);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(DirectorTest, StoppedAnimationDoesNotAdvance) {
    Director::getInstance()->runWithScene(Scene::create());
    int ticks = 0;
    Director::getInstance()->getRunningScene()->schedule([&](float) { ++ticks; }, "t");
    // Stopping holds back both the scheduler and the frame count. The 5 ticks at the end, not 10,
    // show that skipped frames are not made up for later.
    Director::getInstance()->stopAnimation();
    frames(5);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 0u);
    Director::getInstance()->startAnimation();
    frames(5);
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 5u);
}

// The height stays 640 and the width follows the window's shape: 1920 x 1080 gives 1920 * 640 /
// 1080 = 1137.78. The frame size is set after the policy, so a resize must work the visible size
// out anew.
TEST_F(DirectorTest, FixedHeightVisibleSize) {
    struct C {
        float fw, fh, vw;
    } cases[] = {{1136, 640, 1136}, {1920, 1080, 1137.7778f}, {800, 600, 853.3333f}, {2400, 1080, 1422.2222f}};
    for (auto c : cases) {
        auto* view = Director::getInstance()->getOpenGLView();
        view->setDesignResolutionSize(1136, 640, ResolutionPolicy::FIXED_HEIGHT);
        view->setFrameSize(c.fw, c.fh);
        Size s = Director::getInstance()->getVisibleSize();
        EXPECT_NEAR(s.width, c.vw, 1e-2) << c.fw;
        EXPECT_EQ(s.height, 640);
        EXPECT_EQ(Director::getInstance()->getVisibleOrigin(), Vec2::ZERO);
        // Frame points count y downwards from the top and design points upwards from the bottom,
        // so y = 0 becomes 640.
        Vec2 p = view->convertFramePointToDesign(c.fw, 0);  // top-right pixel
        EXPECT_NEAR(p.x, c.vw, 1e-2);
        EXPECT_NEAR(p.y, 640, 1e-2);
    }
}

TEST_F(DirectorTest, MainLoopTicksSchedulerThenDrawsAndCounts) {
    auto s = Scene::create();
    s->addChild(LayerColor::create(Color4B(1, 2, 3, 255)));
    s->addChild(LayerColor::create(Color4B(1, 2, 3, 0)));  // fully transparent: not drawn
    Director::getInstance()->runWithScene(s);
    frames(3);
    auto* r = static_cast<HeadlessRenderer*>(Director::getInstance()->getRenderer());
    EXPECT_EQ(r->getFramesRendered(), 3);
    EXPECT_EQ(r->getLastFrame().size(), 1u);
    // After three frames this is still 1, so draw calls and triangles are counted per frame, while
    // getFramesRendered() adds up. The two triangles are the one visible quad.
    EXPECT_EQ(r->getDrawCalls(), 1);
    EXPECT_EQ(r->getTriangleCount(), 2);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 3u);
}

// With drawing off a frame plays as ever (the fade ends on the same frame, the scene's life events come
// in the same order) and the renderer sees nothing; drawn again, the frame shows the scene as it now stands.
TEST_F(DirectorTest, WithoutDrawingFramesPlayTheSameAndDrawNothing) {
    auto a = Journal::create("A", &log);
    auto b = Journal::create("B", &log);
    RefPtr<LayerColor> layer = LayerColor::create(Color4B(0, 255, 0, 255), 10, 10);
    b->addChild(layer);
    Director* director = Director::getInstance();
    auto* r = static_cast<HeadlessRenderer*>(director->getRenderer());
    director->setDrawing(false);
    director->runWithScene(a);
    log.clear();
    director->replaceScene(TransitionFade::create(0.5f, b));
    // Moved while nothing is drawn: the first drawn frame has to show this position, not one kept
    // from earlier.
    layer->setPosition(Vec2(100, 50));
    frames(30);
    EXPECT_EQ(director->getRunningScene(), b.get());
    EXPECT_EQ(log, (std::vector<std::string>{"A exitStart @0", "B enter @0", "A exit @29", "B finish @29",
                                             "A cleanup @29"}));
    EXPECT_EQ(director->getTotalFrames(), 30u);
    EXPECT_EQ(r->getFramesRendered(), 0);
    EXPECT_TRUE(r->getLastFrame().empty());

    director->setDrawing(true);
    frames(1);
    EXPECT_EQ(r->getFramesRendered(), 1);
    ASSERT_EQ(r->getLastFrame().size(), 1u);
    EXPECT_FLOAT_EQ(r->getLastFrame()[0].vertices[0].x, 100);
    EXPECT_FLOAT_EQ(r->getLastFrame()[0].vertices[0].y, 50);
}

// The first run uses up its 60 steps, the second stops at the scene's 90th tick, 30 steps into its
// 100. Both return 0, so the result does not tell running out of frames from end().
TEST_F(DirectorTest, RunHeadlessStepsExactFramesAndStopsOnEnd) {
    struct App : Application {
        bool applicationDidFinishLaunching() override {
            auto s = Scene::create();
            s->schedule(
                [this](float dt) {
                    // Sums the steps as handed to the scene: 60 of them must come to one second.
                    total += dt;
                    if (++frames == 90) Director::getInstance()->end();
                },
                "t");
            Director::getInstance()->runWithScene(s);
            return true;
        }
        int frames = 0;
        double total = 0;
    } app;
    EXPECT_EQ(app.runHeadless(60), 0);
    EXPECT_EQ(app.frames, 60);
    EXPECT_NEAR(app.total, 1.0, 1e-5);
    EXPECT_EQ(app.runHeadless(100), 0);
    EXPECT_EQ(app.frames, 90);
    EXPECT_TRUE(Director::getInstance()->isEnding());
    EXPECT_EQ(Application::getInstance(), &app);
}

TEST_F(DirectorTest, PlainReplaceDuringATransitionEndsBothOfItsScenes) {
    auto a = Journal::create("A", &log);
    auto b = Journal::create("B", &log);
    auto c = Journal::create("C", &log);
    Director::getInstance()->runWithScene(a);
    Director::getInstance()->replaceScene(TransitionFade::create(1, b));
    frames(5);
    log.clear();
    Director::getInstance()->replaceScene(c);
    frames(1);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), c.get());
    EXPECT_FALSE(a->isRunning());
    EXPECT_FALSE(b->isRunning());
    EXPECT_TRUE(c->isRunning());
    // The fade is brought to its end first, so B finishes entering before it is removed. B then
    // goes with exit and cleanup but no exitStart, and C enters last. All of it happens in one
    // frame, hence @5 throughout.
    EXPECT_EQ(log, (std::vector<std::string>{"A exit @5", "B finish @5", "A cleanup @5", "B exit @5",
                                             "B cleanup @5", "C enter @5", "C finish @5"}));
}
