#pragma once
// A running fishing scene whose activity is a test bridge (it records messages and analytics and delivers
// the activity's messages) and whose sound is a recording fake; the spawner is stopped.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "base/FakeAudioEngine.h"
#include "base/PersonalAudioEngine.h"
#include "base/TestBridge.h"
#include "economy/GoldCounterLayer.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/cache/AnimationCache.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/input/EventDispatcher.h"
#include "engine/platform/Director.h"
#include "fish/FishLayer.h"
#include "scene/ClipLayer.h"
#include "scene/GameScene.h"
#include "scene/MainGameUILayer.h"
#include "scene/TipsLayer.h"
#include "support/GameTestEnv.h"
#include "support/LogCapture.h"
#include "weapons/CannonLayer.h"
#include "weapons/TouchLayer.h"

class SceneEventsFixture : public GameTestEnv {
protected:
    void SetUp() override {
        GameTestEnv::SetUp();
        ResetEngine();
        PersonalAudioEngine::DestroyInstance();
        audio_ = FakeAudioEngine::install();
        auto bridge = std::make_unique<TestBridge>();
        bridge->channel = "desktop";
        bridge_ = bridge.get();
        AndroidEventMgr::SetBridge(std::move(bridge));
        auto* frames = eng::SpriteFrameCache::getInstance();
        for (const char* sheet : {"image/common_ui.plist", "image/common_ui1.plist", "image/bullet.plist"})
            frames->addSpriteFramesWithFile(sheet);
        UserDataMgr::GetInstance()->setGold(100000);
    }
    void TearDown() override {
        game_ = nullptr;
        ResetEngine();
        GameTestEnv::TearDown();
        PersonalAudioEngine::DestroyInstance();
        AndroidEventMgr::SetBridge(nullptr);
        eng::AudioEngine::setInstance(nullptr);
    }
    // The player at `level` in location `location`, fishing, with no fish made by the spawner.
    GameScene* RunGame(int level = 1, int location = 1) {
        UserDataMgr::GetInstance()->setLevel(level);
        game_ = GameScene::createForLocation(location);
        eng::Director::getInstance()->runWithScene(game_.get());
        game_->getFishLayer()->SetStopCreateFishes(true);
        Frames(1);
        audio_->calls.clear();
        bridge_->sent.clear();
        bridge_->events.clear();
        return game_.get();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance()->mainLoop(1.0f / 60);
    }
    static void Step(float seconds) { Frames(static_cast<int>(std::lround(seconds * 60))); }
    static void Tap(const eng::Vec2& at) {
        eng::RefPtr<eng::Touch> touch = eng::Touch::create(1, at);
        auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
        dispatcher->dispatchTouch(eng::EventTouch::EventCode::BEGAN, touch.get());
        dispatcher->dispatchTouch(eng::EventTouch::EventCode::ENDED, touch.get());
    }
    // Raises the player one level the way play does: experience up to the threshold.
    void LevelUpTo(int level) {
        UserDataMgr* user = UserDataMgr::GetInstance();
        user->setLevel(level - 1);
        user->setExp(user->getPlayerNextLvExp());
        user->CheckLevelUp();
    }
    // How often sound `number` of the sound table played since the last clear.
    int SoundPlays(int number) const {
        const auto& table = PersonalAudioEngine::GetInstance()->getSoundTable();
        auto it = table.find(number);
        if (it == table.end()) return 0;
        return static_cast<int>(std::count_if(
            audio_->calls.begin(), audio_->calls.end(),
            [&](const std::string& c) { return c.rfind("playEffect " + it->second + " ", 0) == 0; }));
    }
    // The analytics value reported under event id `eventId`; -1 when none was.
    int Reported(int eventId) const {
        const std::string name = ItemMgr::GetInstance()->getChannelPay().getEventData(eventId);
        for (auto it = bridge_->events.rbegin(); it != bridge_->events.rend(); ++it)
            if (it->first == name) return it->second;
        return -1;
    }
    // Runs the announcement to its end (at most 10 s).
    void FinishAnnouncement() {
        TipsLayer* tips = game_->getTipsLayer();
        for (int i = 0; i < 600 && tips->isVisible() && !tips->IsChgBGDialogVisable(); ++i) Frames(1);
    }
    static eng::Vec2 WorldCentre(eng::Node* node) {
        const eng::Size s = node->getContentSize();
        return node->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
    }
    MainGameUILayer* Hud() const { return game_->getMainGameUILayer(); }
    CannonLayer* Cannon() const { return game_->getCannonLayer(); }

    eng::RefPtr<GameScene> game_;
    FakeAudioEngine* audio_ = nullptr;
    TestBridge* bridge_ = nullptr;
};
