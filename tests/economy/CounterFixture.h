/*
 * Each test starts from a reset engine, a running scene and one counter layer, and moves time by
 * hand through Director frames of 1/60 s. SetUp loads the sprite sheet before it builds the layer,
 * and TearDown drops its pointers before it resets the engine they came from.
 */
#pragma once
// A running scene holding a fresh coin counter, with the shared sheets loaded as at launch.
#include <cmath>

#include "economy/GoldCounterLayer.h"
#include "economy/ShowWinValueMgr.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/cache/AnimationCache.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "support/GameTestEnv.h"

class CounterFixture : public GameTestEnv {
protected:
    void SetUp() override {
        GameTestEnv::SetUp();
        ResetEngine();
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("image/bullet.plist");
        scene_ = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene_.get());
        layer_ = AddLayer();
    }
    void TearDown() override {
        layer_ = nullptr;
        scene_ = nullptr;
        ResetEngine();
        GameTestEnv::TearDown();
    }
    static void ResetEngine() {
        ShowWinValueMgr::DestroyInstance();
        GameTestEnv::ResetEngine();
    }
    GoldCounterLayer* AddLayer() {
        eng::RefPtr<GoldCounterLayer> layer = GoldCounterLayer::create(0);
        if (!layer) return nullptr;
        scene_->addChild(layer.get());
        return layer.get();
    }
    // Runs the Director for that long in 1/60 s frames.
    static void Step(float seconds) {
        // Rounds to the nearest whole frame, so 0.55 s is 33 frames and 3.2 s is 192; plain
        // truncation could lose one to float error.
        int frames = static_cast<int>(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) eng::Director::getInstance()->mainLoop(1.0f / 60);
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance()->mainLoop(1.0f / 60);
    }

    eng::RefPtr<eng::Scene> scene_;
    // Borrowed: the scene holds the layer, so a test that removes it must keep a RefPtr of its
    // own.
    GoldCounterLayer* layer_ = nullptr;
};
