/*
 * Gives each test a freshly reset engine and lets it move time and touches by hand. Every frame
 * passes the same 1/60 s to the main loop, so timing does not depend on the machine's speed, and
 * touches go straight to the dispatcher.
 */
#pragma once
// A running scene with the play sheets loaded, stepped in 1/60 s frames, for the fishing scene's layers.
#include <cmath>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/cache/AnimationCache.h"
#include "engine/cache/ShaderCache.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/input/Event.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "support/GameTestEnv.h"

class SceneFixture : public GameTestEnv {
protected:
    void SetUp() override {
        GameTestEnv::SetUp();
        ResetEngine();
        auto* frames = eng::SpriteFrameCache::getInstance();
        for (const char* sheet :
             {"image/common_ui.plist", "image/common_ui1.plist", "image/common_ui2.plist", "image/cannon.plist",
              "image/bullet.plist", "image/cute.plist", "image/cute_big.plist"})
            frames->addSpriteFramesWithFile(sheet);
    }
    void TearDown() override {
        ResetEngine();
        GameTestEnv::TearDown();
    }
    // Hides the base's function of the same name, so that calls from here also drop the
    // ShowWinValueMgr instance, before the engine itself is reset.
    static void ResetEngine() {
        ShowWinValueMgr::DestroyInstance();
        GameTestEnv::ResetEngine();
    }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance()->mainLoop(1.0f / 60);
    }
    // Rounds to the nearest whole frame, so 5.05 s is 303 frames and a product just under a whole
    // number does not lose one.
    static void Step(float seconds) { Frames(static_cast<int>(std::lround(seconds * 60))); }
    static void Touch(eng::EventTouch::EventCode code, const eng::Vec2& at, int id = 1) {
        eng::RefPtr<eng::Touch> touch = eng::Touch::create(id, at);
        eng::Director::getInstance()->getEventDispatcher()->dispatchTouch(code, touch.get());
    }
    static void Tap(const eng::Vec2& at) {
        Touch(eng::EventTouch::EventCode::BEGAN, at);
        Touch(eng::EventTouch::EventCode::ENDED, at);
    }
};
