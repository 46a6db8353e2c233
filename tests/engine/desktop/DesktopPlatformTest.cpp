// The desktop platform on SDL's offscreen driver: the Director drawing through the GL renderer, mouse and
// keys becoming touches and the Back key, window events reaching the application hooks, headless renders.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <unistd.h>

#include <filesystem>
#include <vector>

#include "engine/desktop/DesktopPlatform.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/platform/Application.h"
#include "engine/platform/Director.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/render/Screenshot.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"

using namespace eng;

namespace {

// Checks the platform end to end by handing it hand-made SDL events or running frames, then
// comparing what listeners recorded or which colours came out. RecordingApp supplies the scene
// whose two known colours the pixel checks look for, and logs the background and foreground hooks.
// The fixture gives its tests a fresh Director and a 1136x640 offscreen platform, while the
// letterbox and DesktopApplication tests do their own setup and cleanup. The Director is a shared
// singleton, so a test must end by destroying it, after the platform. Input tests launch the app,
// add listeners, feed events and run a frame before comparing.
class RecordingApp : public Application {
public:
    bool applicationDidFinishLaunching() override {
        auto scene = Scene::create();
        // This layer is given no size, and the pixel checks count on it covering the rest of the
        // design area. Changing its colour means changing the expected 20, 90 and 160 in several
        // tests.
        scene->addChild(LayerColor::create(Color4B(20, 90, 160, 255)));
        auto corner = LayerColor::create(Color4B(255, 200, 0, 255), 100, 100);
        // The 100-unit square spans y 540 to 640, so it touches the top left of the 640-high
        // design area. A picture that is upside down or shifted would lose it from there.
        corner->setPosition(0, 540);
        scene->addChild(corner);
        Director::getInstance()->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { events.push_back("background"); }
    void applicationWillEnterForeground() override { events.push_back("foreground"); }
    std::vector<std::string> events;
};

class DesktopPlatformTest : public ::testing::Test {
protected:
    // The old Director is dropped before the platform is made, so no scene, listener or frame
    // count carries over from another test. A skip here keeps the test body from running, so the
    // tests can use platform_ without a null check.
    void SetUp() override {
        Director::destroyInstance();
        platform_ = DesktopPlatform::createOffscreen(1136, 640);
        if (!platform_) GTEST_SKIP() << "no GL context (SDL offscreen driver unavailable)";
    }
    // The platform goes first because its teardown hands the Director a headless renderer, so the
    // Director has to be there still. After a skipped setup platform_ is null and the reset does
    // nothing.
    void TearDown() override {
        platform_.reset();
        Director::destroyInstance();
    }
    // SDL_Event is a union, so the type decides which member may be filled. Coordinates are window
    // pixels with y growing downwards. A motion event leaves its button state at zero, so a drag
    // is recognised only if the platform remembers the earlier press.
    static SDL_Event mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    // The repeat flag is what tells a key held down from a new press; the symbol and type are the
    // same for both.
    static SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat ? 1 : 0;
        return e;
    }
    // Only the kind of window event is set and its data fields stay zero. A resize test must
    // therefore change the real SDL window first, since the event carries no size.
    static SDL_Event window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }
    std::unique_ptr<DesktopPlatform> platform_;
};

}  // namespace

TEST_F(DesktopPlatformTest, DirectorFramesAreDrawnThroughTheGLRenderer) {
    RecordingApp app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    platform_->runFrame(1.0f / 60, false);
    // The point lies well outside the corner square, so this reads the background. The tolerance
    // of 2 leaves room for rounding in the colour output.
    auto p = Screenshot::readPixels(500, 300, 1, 1);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_NEAR(p[0], 20, 2);
    EXPECT_NEAR(p[1], 90, 2);
    EXPECT_NEAR(p[2], 160, 2);
    // Rows are counted from the bottom here: y 590 falls inside the square's 540 to 640. Counted
    // from the top, the same point would show the background.
    auto c = Screenshot::readPixels(50, 590, 1, 1);
    EXPECT_NEAR(c[0], 255, 2);
    EXPECT_NEAR(c[1], 200, 2);
    // The Director must be drawing through the platform's renderer; a count kept by some other
    // renderer would not follow this one.
    EXPECT_EQ(Director::getInstance()->getRenderer()->getDrawCalls(), platform_->renderer()->getDrawCalls());
    EXPECT_GE(platform_->renderer()->getDrawCalls(), 1);
    EXPECT_FLOAT_EQ(platform_->renderer()->getTime(), 1.0f / 60);
}

TEST_F(DesktopPlatformTest, AScreenshotBeforeTheFirstFrameDrawsTheSceneWithoutSteppingIt) {
    RecordingApp app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    int ticks = 0;
    // With an interval of 0 the probe fires once per frame, which the last check relies on: one
    // frame, one tick. A tick before that would mean the screenshot had advanced the scheduler.
    Director::getInstance()->getScheduler()->schedule([&](float) { ++ticks; }, &ticks, 0, false, "probe");
    // The process id keeps test processes running side by side from writing the same file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("reefshot-first-shot-" + std::to_string(::getpid()) + ".png"))
            .string();
    std::string error;
    ASSERT_TRUE(platform_->screenshotWriter()(path, error)) << error;
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 0u) << "no frame was run";
    EXPECT_EQ(ticks, 0) << "no timer moved";
    EXPECT_FLOAT_EQ(platform_->renderer()->getTime(), 0.0f);
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_TRUE(pixels);
    // The decoded picture has its top row first, so a height of 300 from the bottom is row 640 - 1
    // - 300 = 339. The offset is (339 * 1136 + 500) * 4 bytes, as four channels were asked for,
    // and index 2 is blue.
    const unsigned char* at = pixels + (static_cast<size_t>(h - 1 - 300) * w + 500) * 4;
    EXPECT_NEAR(at[2], 160, 2) << "the scene is in the picture";
    stbi_image_free(pixels);
    std::filesystem::remove(path);
    // The timer must still get its first tick from this frame, so taking the picture neither used
    // up nor skipped a step.
    platform_->runFrame(1.0f / 60, false);
    EXPECT_EQ(ticks, 1) << "the first frame is still the first step";
}

TEST_F(DesktopPlatformTest, ShaderClockFollowsTheDirectorHoweverItIsStepped) {
    RecordingApp app;
    app.applicationDidFinishLaunching();
    // These two steps bypass runFrame. A clock advanced by runFrame alone would end at 0.5, while
    // following the Director gives 0.25 + 0.25 + 0.5 = 1.0.
    Director::getInstance()->mainLoop(0.25f);  // as the control channel steps it
    Director::getInstance()->mainLoop(0.25f);
    platform_->runFrame(0.5f, false);
    EXPECT_FLOAT_EQ(platform_->renderer()->getTime(), 1.0f);
}

TEST_F(DesktopPlatformTest, MouseBecomesTouchesInDesignUnits) {
    RecordingApp app;
    app.applicationDidFinishLaunching();
    std::vector<std::string> seen;
    auto listener = EventListenerTouchOneByOne::create();
    // Locations are cut to whole numbers, which loses nothing here because window and design area
    // are the same size.
    auto fmt = [](const char* phase, Touch* t) {
        return std::string(phase) + " " + std::to_string(static_cast<int>(t->getLocation().x)) + "," +
               std::to_string(static_cast<int>(t->getLocation().y));
    };
    listener->onTouchBegan = [&](Touch* t, Event*) {
        seen.push_back(fmt("began", t));
        return true;
    };
    listener->onTouchMoved = [&](Touch* t, Event*) { seen.push_back(fmt("moved", t)); };
    listener->onTouchEnded = [&](Touch* t, Event*) { seen.push_back(fmt("ended", t)); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);

    platform_->handleEvent(mouse(SDL_MOUSEMOTION, 5, 5), &app);  // no button: no touch
    // Design y grows upwards, so window y 40 becomes 640 - 40 = 600, while x stays 100. The move
    // and the release follow the same rule: 140 gives 500 and 240 gives 400.
    platform_->handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 100, 40), &app);
    platform_->handleEvent(mouse(SDL_MOUSEMOTION, 200, 140), &app);
    platform_->handleEvent(mouse(SDL_MOUSEBUTTONUP, 300, 240), &app);
    platform_->handleEvent(mouse(SDL_MOUSEMOTION, 400, 240), &app);  // released: no touch
    // A frame runs before the comparison, so input held back until a frame is counted too,
    // including any touch wrongly made from the two motions without a button.
    platform_->runFrame(1.0f / 60, false);
    EXPECT_EQ(seen, (std::vector<std::string>{"began 100,600", "moved 200,500", "ended 300,400"}));
}

TEST_F(DesktopPlatformTest, LosingFocusMidTouchCancelsIt) {
    RecordingApp app;
    app.applicationDidFinishLaunching();
    std::vector<std::string> seen;
    auto listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        seen.push_back("began");
        return true;
    };
    listener->onTouchEnded = [&](Touch*, Event*) { seen.push_back("ended"); };
    listener->onTouchCancelled = [&](Touch*, Event*) { seen.push_back("cancelled"); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    platform_->handleEvent(mouse(SDL_MOUSEBUTTONDOWN, 100, 40), &app);
    // Losing the focus has to end the touch as cancelled, not ended, so that a game does not take
    // it for a completed tap. The release that follows must then add nothing.
    platform_->handleEvent(window(SDL_WINDOWEVENT_FOCUS_LOST), &app);
    platform_->handleEvent(mouse(SDL_MOUSEBUTTONUP, 100, 40), &app);  // too late: already over
    platform_->runFrame(1.0f / 60, false);
    EXPECT_EQ(seen, (std::vector<std::string>{"began", "cancelled"}));
}

TEST_F(DesktopPlatformTest, EscapeIsTheBackKeyAndRepeatsAreDropped) {
    RecordingApp app;
    app.applicationDidFinishLaunching();
    std::vector<std::string> seen;
    auto listener = EventListenerKeyboard::create();
    listener->onKeyPressed = [&](EventKeyboard::KeyCode k, Event*) {
        seen.push_back("down " + std::to_string(static_cast<int>(k)));
    };
    listener->onKeyReleased = [&](EventKeyboard::KeyCode k, Event*) {
        seen.push_back("up " + std::to_string(static_cast<int>(k)));
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    // Escape arrives as code 6 and gives one press and one release; the repeat between them is
    // dropped. The letter, space, left arrow and digit give 60, 10, 12 and 47 in that order, and
    // Caps Lock and F11 give nothing.
    platform_->handleEvent(key(SDL_KEYDOWN, SDLK_ESCAPE), &app);
    platform_->handleEvent(key(SDL_KEYDOWN, SDLK_ESCAPE, true), &app);
    platform_->handleEvent(key(SDL_KEYUP, SDLK_ESCAPE), &app);
    platform_->handleEvent(key(SDL_KEYDOWN, SDLK_a), &app);
    platform_->handleEvent(key(SDL_KEYDOWN, SDLK_a, true), &app);
    platform_->handleEvent(key(SDL_KEYDOWN, SDLK_SPACE), &app);
    platform_->handleEvent(key(SDL_KEYDOWN, SDLK_LEFT), &app);
    platform_->handleEvent(key(SDL_KEYDOWN, SDLK_7), &app);
    platform_->handleEvent(key(SDL_KEYDOWN, SDLK_CAPSLOCK), &app);  // a key no game binds
    platform_->handleEvent(key(SDL_KEYDOWN, SDLK_F11), &app);       // the window's own
    platform_->handleEvent(key(SDL_KEYDOWN, SDLK_F11), &app);
    platform_->runFrame(1.0f / 60, false);
    // The keys after Escape are never released, so the list also shows that no release is made up
    // for a key that is still down.
    EXPECT_EQ(seen, (std::vector<std::string>{"down 6", "up 6", "down 60", "down 10", "down 12", "down 47"}));
}

TEST_F(DesktopPlatformTest, FocusChangesReachTheGameOnceAndReleaseHeldKeys) {
    RecordingApp app;
    app.applicationDidFinishLaunching();
    std::vector<std::string> seen;
    auto keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&](EventKeyboard::KeyCode k, Event*) {
        seen.push_back("down " + std::to_string(static_cast<int>(k)));
    };
    keys->onKeyReleased = [&](EventKeyboard::KeyCode k, Event*) {
        seen.push_back("up " + std::to_string(static_cast<int>(k)));
    };
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithFixedPriority(keys, 1);
    auto focus = EventListenerCustom::create(Director::kFocusEvent, [&](EventCustom* e) {
        // Gaining and losing the focus share one event name; the pressed flag in the queued input
        // tells them apart.
        seen.push_back(static_cast<QueuedInput*>(e->getUserData())->pressed ? "gained" : "lost");
    });
    dispatcher->addEventListenerWithFixedPriority(focus, 1);
    platform_->handleEvent(key(SDL_KEYDOWN, SDLK_SPACE), &app);
    // The held space key must be let go before the loss is announced, hence "up 10" ahead of
    // "lost". The second loss and the late key release find nothing left to change and stay
    // silent.
    platform_->handleEvent(window(SDL_WINDOWEVENT_FOCUS_LOST), &app);
    platform_->handleEvent(window(SDL_WINDOWEVENT_FOCUS_LOST), &app);
    platform_->handleEvent(key(SDL_KEYUP, SDLK_SPACE), &app);  // released elsewhere, already let go
    platform_->handleEvent(window(SDL_WINDOWEVENT_FOCUS_GAINED), &app);
    platform_->runFrame(1.0f / 60, false);
    EXPECT_EQ(seen, (std::vector<std::string>{"down 10", "up 10", "lost", "gained"}));
}

// A virtual gamepad (no device needed): plugging it in opens it, its buttons are keys, its left stick a
// stick event with y up, its right trigger a key past half way, and unplugging it lets go of what it held.
TEST_F(DesktopPlatformTest, VirtualGamepadButtonsStickAndTrigger) {
    RecordingApp app;
    app.applicationDidFinishLaunching();
    std::vector<std::string> seen;
    auto keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [&](EventKeyboard::KeyCode k, Event*) {
        seen.push_back("down " + std::to_string(static_cast<int>(k)));
    };
    keys->onKeyReleased = [&](EventKeyboard::KeyCode k, Event*) {
        seen.push_back("up " + std::to_string(static_cast<int>(k)));
    };
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithFixedPriority(keys, 1);
    auto stick = EventListenerCustom::create(Director::kStickEvent, [&](EventCustom* e) {
        // The stick position runs from -1 to 1 on each axis. Scaling by 100 and rounding gives
        // text that compares exactly: an axis value of 1000 is about 0.03 and prints as 3.
        Vec2 p = static_cast<QueuedInput*>(e->getUserData())->location;
        seen.push_back("stick " + std::to_string(static_cast<int>(std::lround(p.x * 100))) + "," +
                       std::to_string(static_cast<int>(std::lround(p.y * 100))));
    });
    dispatcher->addEventListenerWithFixedPriority(stick, 1);

    // The hidden test window never has the focus; SDL drops a pad's input for unfocused windows otherwise.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Asking for as many axes and buttons as SDL's controller enums define lets those enum values
    // serve directly as indices below. The last argument asks for no hats.
    int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                           SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device, 0) << SDL_GetError();
    // This handle is the test's own, needed to set the virtual pad's state. Closing it later does
    // not close the one the platform opened.
    SDL_Joystick* joystick = SDL_JoystickOpen(device);
    ASSERT_NE(joystick, nullptr);
    // The order matters: SDL first turns the new pad state into events, the platform then takes
    // them from SDL's queue, and the frame brings them to the listeners. The first call, before
    // any input, lets the platform notice and open the pad.
    auto settle = [&] {
        SDL_JoystickUpdate();
        platform_->pumpEvents(&app);
        platform_->runFrame(1.0f / 60, false);
    };
    settle();
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_A, 1);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767);
    // SDL's vertical axis grows downwards, so a negative value is up and must be reported as +100.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, -32767);  // pushed up
    settle();
    // The x change is read while y is still full, so "stick 3,100" comes first. Only when y is 0
    // as well does the position fall inside the dead zone and snap to "stick 0,0". The trigger at
    // 30000 of 32767 is past half way and counts as a press.
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 1000);  // inside the dead zone
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTY, 0);
    SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000);
    SDL_JoystickSetVirtualButton(joystick, SDL_CONTROLLER_BUTTON_START, 1);
    settle();
    SDL_JoystickClose(joystick);
    // The A button, the trigger and Start are still held here, so unplugging must produce their
    // three releases. The stick is already centred and reports nothing more.
    SDL_JoystickDetachVirtual(device);
    settle();
    // SDL reads a pad's axes before its buttons; the stick leaves the dead zone's circle only when both of
    // its axes are near the middle.
    EXPECT_EQ(seen, (std::vector<std::string>{"stick 100,0", "stick 100,100", "down 100", "stick 3,100",
                                              "stick 0,0", "down 109", "down 105", "up 109", "up 100", "up 105"}));
}

// Show-all: a window of another shape shows the whole design picture centred with bars of the view's
// colour, and the mouse maps through the same rectangle.
TEST(DesktopLetterboxTest, WholePictureCentredWithBarsAndTouchesMapThroughIt) {
    Director::destroyInstance();
    auto platform = DesktopPlatform::createOffscreen(800, 600);
    if (!platform) GTEST_SKIP() << "no GL context";
    GLView* view = Director::getInstance()->getOpenGLView();
    // The scale is the smaller of 800 / 1136 and 600 / 640, about 0.704. The picture then fills
    // the width of 800 and is about 451 pixels high.
    view->setDesignResolutionSize(1136, 640, ResolutionPolicy::SHOW_ALL);
    view->setBarColor(Color4F(0, 0, 1, 1));
    RecordingApp app;
    app.applicationDidFinishLaunching();
    // No point of the picture has these coordinates, so a touch that never arrives fails the
    // checks.
    Vec2 touched(-1, -1);
    auto listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch* t, Event*) {
        touched = t->getLocation();
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 400;
    down.button.y = 74;  // the picture's top row: 600 - 451 = 149 pixels of bars, 74 above
    platform->handleEvent(down, &app);
    platform->runFrame(1.0f / 60, false);
    EXPECT_EQ(Director::getInstance()->getVisibleSize(), Size(1136, 640));
    // Window x 400 divided by 0.704 is 568, the middle of the design width. One window pixel is
    // about 1.4 design units, which is why the checks allow a small difference.
    EXPECT_NEAR(touched.x, 568, 1);
    EXPECT_NEAR(touched.y, 640, 2);
    auto pixel = [](int x, int y) { return Screenshot::readPixels(x, y, 1, 1); };
    // With rows counted from the bottom, the picture covers roughly 75 to 525, so 10 and 590 lie
    // in the two bars. Point (20, 520) maps to about (28, 632) in design units, inside the corner
    // square.
    auto bar = pixel(400, 10), top = pixel(400, 590), middle = pixel(400, 300), corner = pixel(20, 520);
    ASSERT_EQ(bar.size(), 4u);
    EXPECT_EQ(bar[2], 255);  // the bars' blue
    EXPECT_EQ(bar[0], 0);
    EXPECT_EQ(top[2], 255);
    EXPECT_NEAR(middle[0], 20, 2);  // the scene's sea
    EXPECT_NEAR(middle[2], 160, 2);
    EXPECT_NEAR(corner[0], 255, 2);  // its top-left square, just under the top bar
    EXPECT_NEAR(corner[1], 200, 2);
    platform.reset();
    Director::destroyInstance();
}

TEST_F(DesktopPlatformTest, MinimiseAndRestoreReachTheApplicationOnce) {
    RecordingApp app;
    platform_->handleEvent(window(SDL_WINDOWEVENT_MINIMIZED), &app);
    // Minimising already sent the app to the background, so hiding must not call the hook again.
    // Restored and exposed make the same kind of pair on the way back.
    platform_->handleEvent(window(SDL_WINDOWEVENT_HIDDEN), &app);
    EXPECT_TRUE(platform_->isInBackground());
    platform_->handleEvent(window(SDL_WINDOWEVENT_RESTORED), &app);
    platform_->handleEvent(window(SDL_WINDOWEVENT_EXPOSED), &app);
    EXPECT_FALSE(platform_->isInBackground());
    EXPECT_EQ(app.events, (std::vector<std::string>{"background", "foreground"}));
}

TEST_F(DesktopPlatformTest, ResizingKeepsTheHeightAndWidensTheView) {
    RecordingApp app;
    app.applicationDidFinishLaunching();
    // The design height stays 640 and the width follows the window's shape: 1600x640 gives 1600,
    // and 800x800 gives 640 * 800 / 800 = 640.
    SDL_SetWindowSize(platform_->window()->sdlWindow(), 1600, 640);
    platform_->handleEvent(window(SDL_WINDOWEVENT_SIZE_CHANGED), &app);
    EXPECT_EQ(Director::getInstance()->getVisibleSize(), Size(1600, 640));
    EXPECT_EQ(platform_->renderer()->getVisibleSize(), Size(1600, 640));
    SDL_SetWindowSize(platform_->window()->sdlWindow(), 800, 800);
    platform_->handleEvent(window(SDL_WINDOWEVENT_SIZE_CHANGED), &app);
    EXPECT_EQ(Director::getInstance()->getVisibleSize(), Size(640, 640));
    // A window point maps to the same design point the renderer draws there. (The offscreen driver's
    // surface keeps its first size, so only a real window can show it.)
    if (std::string(SDL_GetCurrentVideoDriver()) == "offscreen") return;
    // A window server resizes when it gets to it; the driver picks the new size up at a frame's start.
    SDL_Delay(100);
    SDL_PumpEvents();
    platform_->runFrame(1.0f / 60, true);
    platform_->runFrame(1.0f / 60, false);
    // The scale is 800 / 640 = 1.25, so 10 / 1.25 = 8 and 640 - 20 / 1.25 = 624. The row is turned
    // round because pixels are read from the bottom up.
    auto p = Screenshot::readPixels(10, 800 - 1 - 20, 1, 1);  // window (10, 20) = design (8, 624): the corner
    ASSERT_EQ(p.size(), 4u);
    EXPECT_NEAR(p[0], 255, 2);
    EXPECT_NEAR(p[1], 200, 2);
}

TEST_F(DesktopPlatformTest, F11TogglesFullScreen) {
    ASSERT_FALSE(platform_->window()->isFullscreen());
    // No application is passed: full screen is the window's own affair, and the handler has to
    // manage without one.
    platform_->handleEvent(key(SDL_KEYDOWN, SDLK_F11), nullptr);
    EXPECT_TRUE(platform_->window()->isFullscreen());
    platform_->handleEvent(key(SDL_KEYDOWN, SDLK_F11, true), nullptr);  // held: no flicker
    EXPECT_TRUE(platform_->window()->isFullscreen());
    platform_->handleEvent(key(SDL_KEYUP, SDLK_F11), nullptr);
    platform_->handleEvent(key(SDL_KEYDOWN, SDLK_F11), nullptr);
    EXPECT_FALSE(platform_->window()->isFullscreen());
}

TEST_F(DesktopPlatformTest, ClosingTheWindowEndsTheDirector) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    platform_->handleEvent(quit, nullptr);
    EXPECT_TRUE(Director::getInstance()->isEnding());
}

TEST_F(DesktopPlatformTest, TeardownGivesTheDirectorAHeadlessRendererBack) {
    // Resetting early lets the Director be examined without its platform. The reset in TearDown
    // then finds a null pointer and does nothing.
    platform_.reset();
    EXPECT_NE(dynamic_cast<HeadlessRenderer*>(Director::getInstance()->getRenderer()), nullptr);
    ASSERT_NE(Director::getInstance()->getOpenGLView(), nullptr);
    // The design size must outlive the window, or a scene laid out for it would change when the
    // platform goes.
    EXPECT_EQ(Director::getInstance()->getVisibleSize(), Size(1136, 640));
    Director::getInstance()->mainLoop(1.0f / 60);  // still runs without GL
}

TEST(DesktopApplicationTest, HeadlessRenderWritesTheLastFrame) {
    Director::destroyInstance();
    std::string path =
        (std::filesystem::temp_directory_path() / ("reefshot_run_" + std::to_string(::getpid()) + ".png"))
            .string();
    RecordingApp app;
    int rc = DesktopApplication::runHeadlessRender(app, 3, path);
    // Only a failure that left no file counts as a missing GL context. An error code with a
    // picture written goes on to fail the check below.
    if (rc != 0 && !std::filesystem::exists(path)) {
        Director::destroyInstance();
        GTEST_SKIP() << "no GL context";
    }
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 3u);
    int w = 0, h = 0, n = 0;
    unsigned char* img = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(w, 1136);
    EXPECT_EQ(h, 640);
    EXPECT_NEAR(img[0], 255, 2);  // the yellow corner at the top left
    // This is row 320, column 568, the centre of the picture, with four bytes per pixel; adding 2
    // picks blue.
    size_t mid = (static_cast<size_t>(320) * 1136 + 568) * 4;
    EXPECT_NEAR(img[mid + 2], 160, 2);
    stbi_image_free(img);
    std::filesystem::remove(path);
    Director::destroyInstance();
}

namespace {
// Runs a few frames in the window loop, then ends it from inside a frame.
class FewFramesApp : public RecordingApp {
public:
    bool applicationDidFinishLaunching() override {
        RecordingApp::applicationDidFinishLaunching();
        queueNext();
        return true;
    }
    // Each call records the current frame time and queues itself again, until the fifth ends the
    // Director and with it the window loop. The queued function holds a bare this pointer, so the
    // app must outlive the loop.
    void queueNext() {
        Director::getInstance()->performInMainThread([this] {
            dts.push_back(Director::getInstance()->getDeltaTime());
            // The title is read during a frame, while the loop's window is current. With no
            // current window it stays empty and the title check fails.
            if (SDL_Window* w = SDL_GL_GetCurrentWindow()) title = SDL_GetWindowTitle(w);
            if (dts.size() == 5)
                Director::getInstance()->end();
            else
                queueNext();
        });
    }
    std::vector<float> dts;
    std::string title;
};
}  // namespace

TEST(DesktopApplicationTest, WindowLoopRunsMeasuredClampedFramesUntilTheDirectorEnds) {
    Director::destroyInstance();
    FewFramesApp app;
    WindowOptions options;
    options.vsync = false;
    int rc = DesktopApplication::runWindowed(app, options);
    // An error before any frame ran is taken as having no window to open. Once a frame time was
    // recorded, an error code is a real failure.
    if (rc != 0 && app.dts.empty()) {
        Director::destroyInstance();
        GTEST_SKIP() << "no window";
    }
    EXPECT_EQ(rc, 0);
    ASSERT_EQ(app.dts.size(), 5u);
    // Measured times vary from run to run, so only their limits are checked: never negative and
    // never above the clamp.
    for (float dt : app.dts) {
        EXPECT_GE(dt, 0.0f);
        EXPECT_LE(dt, DesktopPlatform::kMaxFrameTime);
    }
    // The options above set only vsync, so this is the title a window gets when the caller names
    // none.
    EXPECT_EQ(app.title, "My Game");
    Director::destroyInstance();
}
