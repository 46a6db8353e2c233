#include "app/AppDelegate.h"

#include <cstdlib>

#include "base/AndroidEventMgr.h"
#include "base/AppRoutes.h"
#include "base/DesktopBridge.h"
#include "base/DesktopSettings.h"
#include "base/NoticeBoard.h"
#include "base/PersonalAudioEngine.h"
#include "data/DataDefine.h"
#include "data/FishAnimationCache.h"
#include "economy/AutoSave.h"
#include "economy/ChanceMgr.h"
#include "economy/DataEncode.h"
#include "economy/GameSaves.h"
#include "economy/ShowWinValueMgr.h"
#include "economy/UserDataMgr.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TransitionFade.h"
#include "frontend/LoginScene.h"
#include "frontend/ProgressBar.h"
#include "frontend/ScreenNotice.h"
#include "frontend/StoreSheet.h"
#include "items/ItemMgr.h"
#include "scene/GameScene.h"
#include "shop/PaymentMgr.h"

namespace {

// True from the end of Init until Finish starts.
bool gManagersAlive = false;
// The scheduler key of the bridge's per-frame tick.
int gBridgeTickTarget = 0;

// A function-local static, so the factory can be installed before any delegate is constructed.
std::function<eng::RefPtr<eng::Scene>()>& firstSceneFactory() {
    static std::function<eng::RefPtr<eng::Scene>()> factory;
    return factory;
}

template <typename T>
void create() {
    T::GetInstance();
}

template <typename T>
void destroy() {
    T::DestroyInstance();
}

}  // namespace

// The steps are plain function pointers: the templates fit classes with GetInstance, while
// ProgressBar spells it getInstance and needs a lambda without captures.
const std::vector<AppDelegate::ManagerStep>& AppDelegate::ManagerCreateOrder() {
    static const std::vector<ManagerStep> steps = {
        {"DataDefine", create<DataDefine>},
        {"DataEncode", create<DataEncode>},
        {"ProgressBar", [] { ProgressBar::getInstance(); }},
        {"AndroidEventMgr", create<AndroidEventMgr>},
        {"UserDataMgr", create<UserDataMgr>},  // creates ItemMgr when a player file exists
        {"ChanceMgr", create<ChanceMgr>},
        {"ItemMgr", create<ItemMgr>},
        {"PersonalAudioEngine", create<PersonalAudioEngine>},
        {"ShowWinValueMgr", create<ShowWinValueMgr>},
        {"FishAnimationCache", create<FishAnimationCache>},
        {"PaymentMgr", create<PaymentMgr>},
    };
    return steps;
}

// This is not the create order reversed: DataEncode is created before ItemMgr and also destroyed
// before it. Finish has already saved when these steps run.
const std::vector<AppDelegate::ManagerStep>& AppDelegate::ManagerDestroyOrder() {
    static const std::vector<ManagerStep> steps = {
        {"PaymentMgr", destroy<PaymentMgr>},
        {"FishAnimationCache", destroy<FishAnimationCache>},
        {"ProgressBar", ProgressBar::destroyInstance},
        {"ChanceMgr", destroy<ChanceMgr>},
        {"UserDataMgr", destroy<UserDataMgr>},
        {"DataEncode", destroy<DataEncode>},
        {"ItemMgr", destroy<ItemMgr>},
        {"PersonalAudioEngine", destroy<PersonalAudioEngine>},
        {"ShowWinValueMgr", destroy<ShowWinValueMgr>},
        {"DataDefine", destroy<DataDefine>},
        {"AndroidEventMgr", destroy<AndroidEventMgr>},
    };
    return steps;
}

AppDelegate::AppDelegate(GameSettings settings) : settings_(std::move(settings)) {
    // Set here so that the folder is known before Init creates the managers that read saved files.
    eng::FileUtils::getInstance()->setSaveFolder(SAVE_FOLDER, SAVE_DIR_VARIABLE);
}

AppDelegate::~AppDelegate() { Finish(); }

void AppDelegate::InstallRoutes() {
    AppRoutes::Routes routes;
    routes.enterFishing = [](const std::string& background, int location) {
        eng::RefPtr<GameScene> scene = GameScene::create(background, location);
        if (!scene) {
            eng::log("LoginMainLayer: the fishing scene for location %d could not be made", location);
            return;
        }
        eng::Director::getInstance()->replaceScene(eng::TransitionFade::create(0.5f, scene.get()).get());
    };
    routes.enterLocationSelect = [] {
        eng::RefPtr<eng::Scene> next = LoginScene::create();
        if (!next) {
            eng::log("GameScene: no location select scene to return to");
            return;
        }
        if (eng::RefPtr<eng::TransitionFade> fade = eng::TransitionFade::create(0.5f, next.get()))
            eng::Director::getInstance()->replaceScene(fade.get());
    };
    routes.finish = [] { Finish(); };
    AppRoutes::Install(std::move(routes));
}

void AppDelegate::SetFirstSceneFactory(std::function<eng::RefPtr<eng::Scene>()> factory) {
    firstSceneFactory() = std::move(factory);
}

bool AppDelegate::applicationDidFinishLaunching() {
    if (settings_.seed) {
        srand48(*settings_.seed);
    } else {
        srand48(static_cast<long>(eng::Clock::get().now()));
    }

    eng::Director* director = eng::Director::getInstance();
    if (!director->getOpenGLView()) {
        eng::RefPtr<eng::GLView> view = eng::GLView::create(WINDOW_TITLE);
        director->setOpenGLView(view.get());
    }
    // Every screen is laid out for the design size once, when it is made; a window of any other shape
    // shows all of it, centred, with the deep sea's colour beside or above it, so nothing is ever cut off
    // when the window is resized or goes full screen.
    director->getOpenGLView()->setDesignResolutionSize(DESIGN_WIDTH, DESIGN_HEIGHT,
                                                       eng::ResolutionPolicy::SHOW_ALL);
    director->getOpenGLView()->setBarColor(eng::Color4F(0.02f, 0.07f, 0.15f, 1));
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0f / 60);

    // Shared by every screen for the whole run.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("image/common_ui.plist");
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("image/bullet.plist");

    // The desktop plays the activity unless a bridge was installed already (tests, another platform).
    if (!AndroidEventMgr::HasBridge()) {
        auto bridge = std::make_unique<DesktopBridge>(settings_);
        bridge->SetExitHandler([] { eng::Director::getInstance()->end(); });
        // In a window the stand-in store asks first, as a phone's store sheet does.
        bridge->SetPurchaseAsker([](const std::string& product, int price, std::function<void(bool)> answer) {
            StoreSheet::Ask(product, price, std::move(answer));
        });
        AndroidEventMgr::SetBridge(std::move(bridge));
    }
    InstallRoutes();
    AndroidEventMgr::SetQuitHandler([] {
        Finish();
        eng::Director::getInstance()->end();
    });
    director->getScheduler()->scheduleUpdate(&gBridgeTickTarget, 0, false,
                                             [](float dt) { AndroidEventMgr::GetBridge()->Tick(dt); });

    DataDefine::SetScreenScale(director->getVisibleSize().width / DESIGN_WIDTH);
    Init();
    // Short notices over every scene (no sound device, a save that failed ...).
    ScreenNotice::Install();
    if (const DesktopSettings* desktop = DesktopSettings::Current()) desktop->ApplyAudio();
    if (eng::AudioEngine::isDeviceMissing()) NoticeBoard::Post("No sound device");
    // The record and the odds reach the disk a few seconds after they change, not only at the end.
    AutoSave::Install();
    // The first fishing scene of this run may offer the VIP gift as it opens.
    GameScene::SetFirstGameSceneOfRun(true);

    eng::RefPtr<eng::Scene> scene;
    if (firstSceneFactory()) scene = firstSceneFactory()();
    if (!scene) {
        eng::log("AppDelegate: no location select scene; starting an empty scene");
        scene = eng::Scene::create();
    }
    director->runWithScene(scene.get());
    return true;
}

void AppDelegate::applicationDidEnterBackground() { eng::Director::getInstance()->stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { eng::Director::getInstance()->startAnimation(); }

void AppDelegate::Init() {
    for (const ManagerStep& step : ManagerCreateOrder())
        if (step.run) step.run();
    // Set last, so a Finish called while the managers are still being created does nothing.
    gManagersAlive = true;
}

void AppDelegate::Finish() {
    if (!gManagersAlive) return;
    gManagersAlive = false;  // first: a save that reaches Finish again must not run it twice
    AutoSave::Uninstall();
    if (DesktopSettings* desktop = DesktopSettings::Current()) desktop->CaptureAudio();
    GameSaves::SaveAll();  // the record and the odds, as one
    for (const ManagerStep& step : ManagerDestroyOrder())
        if (step.run) step.run();
    ScreenNotice::Uninstall();
}
