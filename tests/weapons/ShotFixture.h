#pragma once
// A running fishing scene with its spawner stopped, a player with coins, and helpers to fire, touch and
// place fish.
#include "economy/GoldCounterLayer.h"
#include "engine/input/Event.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/physics/PhysicsBody.h"
#include "fish/SeaFixture.h"
#include "scene/MainGameUILayer.h"
#include "weapons/BaseBullet.h"
#include "weapons/CannonLayer.h"
#include "weapons/TouchLayer.h"
#include "weapons/Weapon.h"

class ShotFixture : public SeaFixture {
protected:
    void SetUp() override {
        SeaFixture::SetUp();
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("image/common_ui1.plist");
        UserDataMgr::GetInstance()->setGold(1000000);
        // No level-up in the middle of a test: it would choose the level's cannon and bet.
        UserDataMgr::GetInstance()->setPlayerNextLvExp(1 << 30);
        RunGame();
        Frames(1);
    }
    CannonLayer* Cannon() { return game_->getCannonLayer(); }
    Weapon* Gun() { return Cannon()->getWeapon(); }
    MainGameUILayer* Hud() { return game_->getMainGameUILayer(); }
    static eng::PhysicsBody* BodyOf(eng::Node* node) { return eng::PhysicsBody::of(node); }
    eng::PhysicsBody* Edge() { return BodyOf(game_->getScreenEdge()); }
    // A bullet of that id fired from the muzzle towards a screen point, without recoil or charge.
    Bullet* Fire(int bulletId, eng::Vec2 to = {568, 500}) {
        const int sn = Gun()->getCannon()->getSN();
        if (!Cannon()->shootTo(bulletId, sn, 1, Cannon()->getRotatedGunPoint(), to, 0, -1, false)) return nullptr;
        return Gun()->getNewestBullet();
    }
    static BaseBullet* RecordOf(eng::Node* node) {
        return dynamic_cast<BaseBullet*>(static_cast<FishUserData*>(node->getUserData()));
    }
    // A fish of kind `id` in the middle of the sea, standing still.
    Fish* StillFish(int id = 0, eng::Vec2 where = {568, 380}, FishType type = FISH_NORMAL) {
        Fish* fish = ActiveFish(id, where, type);
        fish->stopAllActions();
        fish->setPosition(where);
        return fish;
    }
    static void Touch(eng::EventTouch::EventCode code, const eng::Vec2& at) {
        eng::RefPtr<eng::Touch> touch = eng::Touch::create(1, at);
        eng::Director::getInstance()->getEventDispatcher()->dispatchTouch(code, touch.get());
    }
    // Open water: clear of every HUD button.
    static eng::Vec2 Water() { return {560, 330}; }
};
