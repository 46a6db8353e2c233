#pragma once
// A running fishing scene (or a bare scene) with the fish sheets loaded, for the tests of the sea.
#include <cmath>
#include <cstdlib>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/cache/AnimationCache.h"
#include "engine/cache/ShaderCache.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "fish/Fish.h"
#include "fish/FishLayer.h"
#include "scene/GameScene.h"
#include "support/GameTestEnv.h"

class SeaFixture : public GameTestEnv {
protected:
    void SetUp() override {
        GameTestEnv::SetUp();
        ResetEngine();
        eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
        for (const char* sheet :
             {"image/cute.plist", "image/cute_big.plist", "image/bullet.plist", "image/common_ui.plist"})
            frames->addSpriteFramesWithFile(sheet);
        UserDataMgr::GetInstance()->setLevel(1);
    }
    void TearDown() override {
        scene_ = nullptr;
        game_ = nullptr;
        ResetEngine();
        GameTestEnv::TearDown();
    }
    // A running fishing scene with its spawner stopped, so a test makes its own fish.
    GameScene* RunGame(int location = 1, bool spawning = false) {
        game_ = GameScene::createForLocation(location);
        eng::Director::getInstance()->runWithScene(game_.get());
        if (!spawning) game_->getFishLayer()->SetStopCreateFishes(true);
        return game_.get();
    }
    // A running bare scene (fish without a spawner stay where their path ends).
    eng::Scene* RunBare() {
        scene_ = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene_.get());
        return scene_.get();
    }
    // A fish of catalogue kind `id`, reset as a pooled fish would be, on the bare scene and with no layer.
    Fish* LooseFish(int id, FishType type = FISH_NORMAL, int extraOdds = 0) {
        if (!scene_) RunBare();
        const FishData& data = fishMgr_.getFishData(id);
        eng::RefPtr<Fish> fish = Fish::create(data.frameName, nullptr, type, data, extraOdds);
        fish->ResetFish(data.frameName, nullptr, type, data, extraOdds);
        scene_->addChild(fish.get());
        return fish.get();
    }
    FishLayer* Sea() { return game_->getFishLayer(); }
    // A fish of kind `id` from the layer's pool, made active (with its body) and placed at `where`.
    Fish* ActiveFish(int id, eng::Vec2 where, FishType type = FISH_NORMAL) {
        const FishData& data = Sea()->getFishMgr().getFishData(id);
        Fish* fish = Sea()->GetFishFromUnUsedList(data.frameName, Sea(), type, data, 0);
        Sea()->AddFishData(fish, data.boundWidth, data.boundHeight);
        fish->setPosition(where);
        return fish;
    }
    static void Step(float seconds) {
        int frames = static_cast<int>(std::lround(seconds * 60));
        for (int i = 0; i < frames; ++i) eng::Director::getInstance()->mainLoop(1.0f / 60);
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance()->mainLoop(1.0f / 60);
    }
    static float W() { return eng::Director::getInstance()->getVisibleSize().width; }
    static float H() { return eng::Director::getInstance()->getVisibleSize().height; }
    // The k-th draw (1-based) after srand48(seed).
    static long DrawAfter(long seed, int k) {
        srand48(seed);
        long v = 0;
        for (int i = 0; i < k; ++i) v = lrand48();
        return v;
    }
    static float Uniform(long draw) { return static_cast<float>(draw * (1.0 / 2147483648.0)); }
    static float AngleDiff(float a, float b) {
        float d = std::fmod(std::fabs(a - b), 360.0f);
        return d > 180 ? 360 - d : d;
    }

    FishMgr fishMgr_;
    eng::RefPtr<eng::Scene> scene_;
    eng::RefPtr<GameScene> game_;
};
