/*
 * Drives AppDelegate through launch, background, foreground, quit and Finish, and checks what
 * becomes of the managers, the director and the saved player data. The fixture sets up a private
 * writable directory, a fake audio engine and a test bridge before a delegate is built, and undoes
 * them afterwards. Managers and engine objects are process-wide singletons, so state would leak
 * between tests without Finish and the destroyInstance calls. Checks for a live manager go through
 * HasInstance, since GetInstance can build a missing one.
 */
#include "app/AppDelegate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <stb/stb_image_write.h>
#include <unistd.h>

#include "base/AndroidEventMgr.h"
#include "base/FakeAudioEngine.h"
#include "base/Observer.h"
#include "base/PersonalAudioEngine.h"
#include "base/TestBridge.h"
#include "data/DataDefine.h"
#include "data/FishAnimationCache.h"
#include "economy/ChanceMgr.h"
#include "economy/DataEncode.h"
#include "economy/ShowWinValueMgr.h"
#include "economy/UserDataMgr.h"
#include "engine/audio/AudioEngine.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "frontend/ProgressBar.h"
#include "frontend/ScreenNotice.h"
#include "items/ItemMgr.h"
#include "shop/PaymentMgr.h"
#include "support/LogCapture.h"

namespace {

// Reduces the steps to their names in list order, so a whole sequence can be compared in one
// expectation.
std::vector<std::string> names(const std::vector<AppDelegate::ManagerStep>& steps) {
    std::vector<std::string> out;
    for (const auto& s : steps) out.push_back(s.name);
    return out;
}

// True as soon as one manager exists. It asks without creating anything, so it can be called after
// Finish without bringing a manager back.
bool anyManagerAlive() {
    return DataDefine::HasInstance() || DataEncode::HasInstance() || UserDataMgr::HasInstance() ||
           ChanceMgr::HasInstance() || PaymentMgr::HasInstance() || AndroidEventMgr::HasInstance() ||
           ItemMgr::HasInstance() || PersonalAudioEngine::HasInstance() || ShowWinValueMgr::HasInstance() ||
           FishAnimationCache::HasInstance() || ProgressBar::hasInstance();
}

struct AppDelegateTest : ::testing::Test {
    FakeAudioEngine* fake = nullptr;
    std::filesystem::path dataDir;
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's saves. The
        // directory is wiped first in case an earlier process with the same id left files there.
        dataDir = std::filesystem::temp_directory_path() / ("reefshot-app-data-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir);
        std::filesystem::create_directories(dataDir);
        eng::FileUtils::getInstance()->setWritablePath(dataDir.string());
        eng::Director::destroyInstance();
        fake = FakeAudioEngine::install();
        // Set before launch so that AndroidEventMgr talks to the test bridge, through which a test
        // can deliver messages by hand.
        AndroidEventMgr::SetBridge(std::make_unique<TestBridge>());
    }
    void TearDown() override {
        // Finish comes first because it saves the player's data, which needs the writable path and
        // the directory. The directory is removed last, when nothing is left to write to it.
        AppDelegate::Finish();
        AndroidEventMgr::SetBridge(nullptr);
        AndroidEventMgr::SetQuitHandler(nullptr);
        AppDelegate::SetFirstSceneFactory(nullptr);
        eng::Director::destroyInstance();
        eng::SpriteFrameCache::destroyInstance();
        eng::FileUtils::destroyInstance();
        std::filesystem::remove_all(dataDir);
    }
};

TEST(AppDelegateOrderTest, ManagersAreCreatedAndDestroyedInTheFixedOrder) {
    EXPECT_EQ(names(AppDelegate::ManagerCreateOrder()),
              (std::vector<std::string>{"DataDefine", "DataEncode", "ProgressBar", "AndroidEventMgr",
                                        "UserDataMgr", "ChanceMgr", "ItemMgr", "PersonalAudioEngine",
                                        "ShowWinValueMgr", "FishAnimationCache", "PaymentMgr"}));
    // The destroy order is not the create order reversed: DataDefine is made first but goes next
    // to last, and AndroidEventMgr, made fourth, goes last.
    EXPECT_EQ(names(AppDelegate::ManagerDestroyOrder()),
              (std::vector<std::string>{"PaymentMgr", "FishAnimationCache", "ProgressBar", "ChanceMgr",
                                        "UserDataMgr", "DataEncode", "ItemMgr", "PersonalAudioEngine",
                                        "ShowWinValueMgr", "DataDefine", "AndroidEventMgr"}));
    // Every manager that is built is both created and destroyed.
    std::vector<std::string> created, destroyed;
    // A step may be listed with an empty run, which means the name has a place in the order but
    // nothing is executed for it. Such steps are left out of the comparison.
    for (const auto& s : AppDelegate::ManagerCreateOrder())
        if (s.run) created.push_back(s.name);
    for (const auto& s : AppDelegate::ManagerDestroyOrder())
        if (s.run) destroyed.push_back(s.name);
    // The two orders differ on purpose, so both lists are sorted before comparing. A name missing
    // from one side, or listed twice there, still fails.
    std::sort(created.begin(), created.end());
    std::sort(destroyed.begin(), destroyed.end());
    EXPECT_EQ(created, destroyed);
}

TEST_F(AppDelegateTest, LaunchSetsUpTheEngineManagersAndFirstScene) {
    GameSettings settings;
    settings.seed = 1234;
    AppDelegate app(settings);
    int built = 0;
    // The factory has to be in place before launch, which calls it for the first scene. The
    // counter proves below that it ran exactly once.
    AppDelegate::SetFirstSceneFactory([&] {
        ++built;
        EXPECT_TRUE(ItemMgr::HasInstance());  // managers exist before the first scene
        return eng::Scene::create();
    });
    ASSERT_TRUE(app.applicationDidFinishLaunching());

    // The generator was seeded with 1234: the next draws continue that sequence (managers drew some already).
    long next[3] = {lrand48(), lrand48(), lrand48()};
    // Restarts the generator from the same seed to rebuild its sequence. The three draws above had
    // to be taken first, since this call discards the generator's position.
    srand48(1234);
    std::vector<long> sequence;
    for (int i = 0; i < 20000; ++i) sequence.push_back(lrand48());
    bool found = false;
    // Looks for the three draws as neighbours anywhere in the first 20000 values, so the test does
    // not depend on how many the managers used up. Three in a row make a chance match very
    // unlikely. The bound i + 2 keeps the last index inside the vector.
    for (size_t i = 0; i + 2 < sequence.size() && !found; ++i)
        found = sequence[i] == next[0] && sequence[i + 1] == next[1] && sequence[i + 2] == next[2];
    EXPECT_TRUE(found);

    eng::Director* d = eng::Director::getInstance();
    ASSERT_NE(d->getOpenGLView(), nullptr);
    EXPECT_EQ(d->getOpenGLView()->getDesignResolutionSize().width, 1136);
    EXPECT_EQ(d->getOpenGLView()->getDesignResolutionSize().height, 640);
    // The whole design size shows at any window shape (bars fill the rest).
    EXPECT_EQ(d->getOpenGLView()->getResolutionPolicy(), eng::ResolutionPolicy::SHOW_ALL);
    EXPECT_FALSE(d->isDisplayStats());
    EXPECT_FLOAT_EQ(d->getAnimationInterval(), 1.0f / 60);
    EXPECT_EQ(built, 1);
    EXPECT_NE(d->getRunningScene(), nullptr);

    // Remembered so that the last check can show that a later GetInstance returns this same
    // object.
    DataDefine* book = DataDefine::GetInstance();
    EXPECT_EQ(AndroidEventMgr::GetInstance()->GetName(), "AndroidEventMgr");
    EXPECT_TRUE(PersonalAudioEngine::HasInstance());
    EXPECT_TRUE(ProgressBar::hasInstance());
    EXPECT_TRUE(FishAnimationCache::HasInstance());
    ASSERT_TRUE(ShowWinValueMgr::HasInstance());
    EXPECT_EQ(ShowWinValueMgr::GetInstance()->getLayer(), nullptr);  // created with reset(none)
    EXPECT_EQ(ShowWinValueMgr::GetInstance()->GetFreeCount(), 50u);
    // Later requests find the same objects.
    EXPECT_EQ(DataDefine::GetInstance(), book);
}

TEST_F(AppDelegateTest, WithoutASeedTheClockSeedsTheGenerator) {
    // A fixed clock makes the seed known: with no seed in the settings, launch must take
    // 1700000000 from here. The real clock is put back right after launch.
    eng::Clock::set(std::make_shared<eng::FixedClock>(1700000000));
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    eng::Clock::set(nullptr);
    long next[2] = {lrand48(), lrand48()};
    srand48(1700000000);
    bool found = false;
    // Slides a window of two over the sequence instead of storing it: the first pass compares
    // draws 1 and 2, the next one draws 2 and 3, and so on for up to 20000 pairs.
    long previous = lrand48();
    for (int i = 0; i < 20000 && !found; ++i) {
        long current = lrand48();
        found = previous == next[0] && current == next[1];
        previous = current;
    }
    EXPECT_TRUE(found);
}

TEST_F(AppDelegateTest, BackgroundStopsAndForegroundRestartsTheFrameLoop) {
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // Kept to show that the pause neither replaces nor rebuilds the running scene.
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    app.applicationDidEnterBackground();
    EXPECT_FALSE(eng::Director::getInstance()->isAnimationRunning());
    app.applicationWillEnterForeground();
    EXPECT_TRUE(eng::Director::getInstance()->isAnimationRunning());
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene(), scene);
    EXPECT_TRUE(ItemMgr::HasInstance());
}

TEST_F(AppDelegateTest, FinishTwiceDestroysOnceAndTheDelegateMayDieAfterwards) {
    {
        AppDelegate app;
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        int n;
        // Puts something in stock, so that the count of 0 after Finish proves the ItemMgr found
        // there is a new object and not the old one.
        ItemMgr::GetInstance()->BuyOwnItem(4, 1, 1, n);
        AppDelegate::Finish();
        EXPECT_FALSE(anyManagerAlive());
        // A manager reached again after Finish is a fresh one, and a second Finish leaves it alone.
        EXPECT_EQ(ItemMgr::GetInstance()->getItemsNum(), 0);
        AppDelegate::Finish();
        EXPECT_TRUE(ItemMgr::HasInstance());
        // The second Finish left the fresh managers alone, so the test removes them itself.
        // Otherwise the last check would find them still alive.
        ItemMgr::DestroyInstance();
        AndroidEventMgr::DestroyInstance();  // reached by the fresh ItemMgr's billing table
    }                                        // the delegate's destruction reaches Finish a third time
    EXPECT_FALSE(anyManagerAlive());
}

TEST_F(AppDelegateTest, FinishSavesWhatThePlayerHadAndTheStockSurvivesTheNextLaunch) {
    {
        AppDelegate app;
        ASSERT_TRUE(app.applicationDidFinishLaunching());
        // These values differ from one another and are set only in memory. They can reach the
        // second launch only through the save that Finish writes.
        UserDataMgr::GetInstance()->setGold(4321);
        UserDataMgr::GetInstance()->setLevel(12);
        int n;
        ItemMgr::GetInstance()->BuyOwnItem(6, 25, 1000, n);
        ItemMgr::GetInstance()->BuyOwnItem(4, 30, 2000, n);
    }  // the delegate's destruction runs Finish
    EXPECT_FALSE(anyManagerAlive());
    // Gives the second launch a new director. FileUtils is left as it is, so the writable path
    // still points to the directory with the save.
    eng::Director::destroyInstance();
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(UserDataMgr::GetInstance()->getGold(), 4321);
    EXPECT_EQ(UserDataMgr::GetInstance()->getLevel(), 12);
    // ItemMgr, made while the player file was read, was not made again by its own entry in the list.
    EXPECT_EQ(ItemMgr::GetInstance()->getItemNum(2), 1);
    EXPECT_EQ(ItemMgr::GetInstance()->getItemNum(3), 1);
}

TEST_F(AppDelegateTest, QuitMessageFinishesAndEndsTheEngine) {
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    // Message 5 arrives as if from the platform side. Its handler must both run Finish and mark
    // the director as ending, without a call from the test.
    TestBridge::Deliver(5, "");
    EXPECT_FALSE(anyManagerAlive());
    EXPECT_TRUE(eng::Director::getInstance()->isEnding());
}

TEST_F(AppDelegateTest, TheBridgeIsTickedByTheEngineScheduler) {
    AndroidEventMgr::SetBridge(nullptr);  // the desktop bridge, from the settings
    GameSettings settings;
    settings.channel = "orumm";
    AppDelegate app(settings);
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_EQ(AndroidEventMgr::GetInstance()->GetChannelID(), "orumm");
    // Notes each event as number and text joined by a colon, so an answer to event 0 reads "0:"
    // followed by its JSON.
    struct PayListener : Observer {
        std::vector<std::string> heard;
        void MyOnEvnet(const std::string&, uint32_t e, const std::string& t) override {
            heard.push_back(std::to_string(e) + ":" + t);
        }
    } listener;
    listener.RegediterNotifier(AndroidEventMgr::GetInstance());
    AndroidEventMgr::GetInstance()->SendMessageToJava(0, R"({"PayMode":2,"Amount":1,"ItemID":17,"Price":19})");
    // The desktop store answers after about half a second, which is 30 frames at 60 per second.
    // After 29 frames nothing may have come; two more bring the total to 31 and the answer must be
    // there, exactly once.
    app.runHeadless(29);
    EXPECT_TRUE(listener.heard.empty());
    app.runHeadless(2);
    EXPECT_EQ(listener.heard, (std::vector<std::string>{R"(0:{"PayMode":2,"Amount":1,"ItemID":17,"Price":19})"}));
    // Detached before the exit message, so the listener on the stack gets no further events while
    // the game shuts down.
    listener.UnRegediterAllNotifier();
    // The exit message ends the desktop game.
    AndroidEventMgr::GetInstance()->SendMessageToJava(TO_ANDROID_EXIT, "");
    EXPECT_TRUE(eng::Director::getInstance()->isEnding());
}

}  // namespace

namespace {

TEST_F(AppDelegateTest, TheTwoSharedSheetsAreLoadedAtLaunch) {
    auto dir = std::filesystem::temp_directory_path() / ("reefshot-app-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "image");
    const char* frame =
        "<key>frame</key><string>{{0,0},{2,2}}</string><key>offset</key><string>{0,0}</string>"
        "<key>rotated</key><false/><key>sourceSize</key><string>{2,2}</string>";
    // Writes a sheet description and its picture for both names, each with a single frame called
    // after the sheet, such as bullet_a.png. The stream is a temporary and closes at the end of
    // its statement, so the text is on disk before launch reads it.
    for (const char* sheet : {"common_ui", "bullet"}) {
        std::ofstream(dir / "image" / (std::string(sheet) + ".plist"))
            << "<plist><dict><key>frames</key><dict><key>" << sheet << "_a.png</key><dict>" << frame
            << "</dict></dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
            << "<key>textureFileName</key><string>" << sheet << ".png</string></dict></dict></plist>";
        // Two by two pixels of four bytes make 16 bytes, all 255, which is opaque white. The last
        // argument of the write below is the row length, 2 * 4 = 8.
        std::vector<uint8_t> px(2 * 2 * 4, 255);
        stbi_write_png((dir / "image" / (std::string(sheet) + ".png")).c_str(), 2, 2, 4, px.data(), 8);
    }
    // Must come before launch, because the sheets are looked up by relative name during it.
    eng::FileUtils::getInstance()->setSearchPaths({dir.string()});
    AppDelegate app;
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    auto* frames = eng::SpriteFrameCache::getInstance();
    EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded("image/common_ui.plist"));
    EXPECT_TRUE(frames->isSpriteFramesWithFileLoaded("image/bullet.plist"));
    EXPECT_NE(frames->getSpriteFrameByName("bullet_a.png"), nullptr);
    std::filesystem::remove_all(dir);
}

}  // namespace

// A window that found no sound device tells the player once, on the first screen; a run with sound says
// nothing.
TEST_F(AppDelegateTest, MissingSoundDeviceIsToldOnTheFirstScreen) {
    // The run without a device goes first, so the second run also proves that no notice is carried
    // over from the one before.
    for (bool missing : {true, false}) {
        eng::AudioEngine::setDeviceMissing(missing);
        {
            AppDelegate app;
            ASSERT_TRUE(app.applicationDidFinishLaunching());
            // One frame is run before looking, since the notice is expected on the screen by the
            // end of the first frame.
            eng::Director::getInstance()->mainLoop(1.0f / 60);
            ASSERT_NE(ScreenNotice::GetInstance(), nullptr);
            EXPECT_EQ(ScreenNotice::GetInstance()->getText(), missing ? "No sound device" : "") << missing;
            eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
            EXPECT_EQ(scene->getChildByName(ScreenNotice::NODE_NAME) != nullptr, missing);
            AppDelegate::Finish();
        }
        EXPECT_EQ(ScreenNotice::GetInstance(), nullptr);  // gone with the managers
        // The next pass needs a new director and scene; the old scene could still hold the notice
        // node.
        eng::Director::destroyInstance();
    }
    eng::AudioEngine::setDeviceMissing(false);
}
