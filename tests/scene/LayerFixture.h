#pragma once
// A running scene with the sheets the fishing scene loads, an observer that records events, and a
// listener below the layer under test that records which touches reach it.
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "base/Observer.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/cache/AnimationCache.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListener.h"
#include "engine/platform/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "support/GameTestEnv.h"

// Keeps the events of all senders in order of arrival, so a test can compare the whole sequence.
struct RecordingObserver : Observer {
    std::vector<std::tuple<std::string, uint32_t, std::string>> events;
    void MyOnEvnet(const std::string& name, uint32_t event, const std::string& text) override {
        events.emplace_back(name, event, text);
    }
    // Unregisters before it dies, so no notifier is left with a pointer to it.
    ~RecordingObserver() override { UnRegediterAllNotifier(); }
};

class LayerFixture : public GameTestEnv {
protected:
    void SetUp() override {
        GameTestEnv::SetUp();
        ResetEngine();
        auto* frames = eng::SpriteFrameCache::getInstance();
        for (const char* sheet : {"image/common_ui.plist", "image/common_ui2.plist", "image/cannon.plist"})
            frames->addSpriteFramesWithFile(sheet);
        scene_ = eng::Scene::create();
        // Stands for the layers under the one tested: counts the touches that reach it.
        below_ = eng::Layer::create();
        scene_->addChild(below_.get());
        auto listener = eng::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](eng::Touch*, eng::Event*) {
            ++touchesBelow_;
            return false;
        };
        below_->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener.get(), below_.get());
        eng::Director::getInstance()->runWithScene(scene_.get());
        Frames(1);
    }
    void TearDown() override {
        below_ = nullptr;
        scene_ = nullptr;
        ResetEngine();
        GameTestEnv::TearDown();
    }
    static void Step(float seconds) { Frames(static_cast<int>(std::lround(seconds * 60))); }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance()->mainLoop(1.0f / 60);
    }
    // A tap (began and ended) at a world point, delivered in the next frame.
    static void Tap(eng::Vec2 at) {
        eng::Director::getInstance()->queueTouch(eng::EventTouch::EventCode::BEGAN, 1, at.x, at.y);
        eng::Director::getInstance()->queueTouch(eng::EventTouch::EventCode::ENDED, 1, at.x, at.y);
        Frames(1);
    }
    static eng::Vec2 WorldCentre(eng::Node* node) {
        const eng::Size s = node->getContentSize();
        return node->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
    }
    static bool Shows(eng::Sprite* sprite, const std::string& frame) {
        return sprite->isFrameDisplayed(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
    }

    eng::RefPtr<eng::Scene> scene_;
    eng::RefPtr<eng::Layer> below_;
    int touchesBelow_ = 0;
};
