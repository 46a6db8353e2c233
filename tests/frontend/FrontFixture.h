#pragma once
// The front end's world: a 1136 x 640 view, the shared sheets loaded as at launch, a recording bridge on a
// chosen channel, and touches and keys delivered through the Director as the window delivers them.
#include <cmath>
#include <memory>
#include <string>

#include "base/AndroidEventMgr.h"
#include "base/TestBridge.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/cache/AnimationCache.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/platform/Director.h"
#include "engine/platform/GLView.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "frontend/ProgressBar.h"
#include "support/GameTestEnv.h"

class FrontFixture : public GameTestEnv {
protected:
    void SetUp() override {
        GameTestEnv::SetUp();
        ResetEngine();
        UseChannel("desktop");
        auto view = eng::GLView::create("test");
        view->setDesignResolutionSize(1136, 640, eng::ResolutionPolicy::FIXED_HEIGHT);
        eng::Director::getInstance()->setOpenGLView(view.get());
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("image/common_ui.plist");
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("image/bullet.plist");
    }
    void TearDown() override {
        scene_ = nullptr;
        ProgressBar::destroyInstance();
        DestroyManagers();
        ResetEngine();
        GameTestEnv::TearDown();
    }
    static void ResetEngine() {
        GameTestEnv::ResetEngine();
        eng::TextureCache::destroyInstance();
    }
    void UseChannel(const std::string& channel, int sim = 4) {
        auto bridge = std::make_unique<TestBridge>();
        bridge->channel = channel;
        bridge->sim = sim;
        bridge_ = bridge.get();
        AndroidEventMgr::SetBridge(std::move(bridge));
    }
    // A running plain scene to host panels.
    eng::Scene* RunPlainScene() {
        scene_ = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene_.get());
        Frames(1);
        return scene_.get();
    }
    void RunScene(eng::Scene* scene) {
        scene_ = scene;
        eng::Director::getInstance()->runWithScene(scene);
        Frames(1);
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance()->mainLoop(1.0f / 60);
    }
    static void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 60))); }
    // A touch that begins and ends at one place (design units), each phase in its own frame.
    static void Tap(float x, float y) {
        eng::Director::getInstance()->queueTouch(eng::EventTouch::EventCode::BEGAN, 0, x, y);
        Frames(1);
        eng::Director::getInstance()->queueTouch(eng::EventTouch::EventCode::ENDED, 0, x, y);
        Frames(1);
    }
    // The centre of a node on the screen.
    static eng::Vec2 CentreOf(const eng::Node* node) {
        eng::Size s = node->getContentSize();
        return node->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
    }
    static void TapNode(const eng::Node* node) {
        eng::Vec2 p = CentreOf(node);
        Tap(p.x, p.y);
    }
    static void BackKey() {
        eng::Director::getInstance()->queueKey(eng::EventKeyboard::KeyCode::KEY_BACK, true);
        eng::Director::getInstance()->queueKey(eng::EventKeyboard::KeyCode::KEY_BACK, false);
        Frames(1);
    }

    eng::RefPtr<eng::Scene> scene_;
    TestBridge* bridge_ = nullptr;
};

// Records every event of the notifiers it listens to.
#include <vector>

#include "base/Observer.h"
struct EventLog : Observer {
    struct Entry {
        std::string name;
        uint32_t event;
        std::string text;
    };
    std::vector<Entry> entries;
    ~EventLog() override { UnRegediterAllNotifier(); }
    void MyOnEvnet(const std::string& name, uint32_t event, const std::string& text) override {
        entries.push_back({name, event, text});
    }
};
