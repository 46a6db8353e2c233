#pragma once
// The record of the thunder chain (type 6). Its chaining belongs to the special weapons.
#include "weapons/BaseBullet.h"

class ThunderChain : public BaseBullet {
public:
    void Init(int id, int cannonSN, eng::Node* node) override;
    void onDestory(eng::Node* node) override;
    bool onCollision(eng::PhysicsBody* ownBody, eng::PhysicsBody* otherBody) override;
    bool enableSchedualeLoop() override { return true; }
    void invokeScheduleLoop(eng::Node* node, float dt) override;
    uint32_t getCategoryBitmask() override { return kCategoryShot | kCategoryBeam; }
    uint32_t getContactTestBitmask() override { return kCategoryEdge | kCategoryFish | kCategoryShot; }
};
