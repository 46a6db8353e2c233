#pragma once
// The record of an open net (type 4): gathers every fish it overlaps, once per physics step.
#include "weapons/BaseBullet.h"

class FishNetBullet : public BaseBullet {
public:
    void Init(int id, int cannonSN, eng::Node* node) override;
    void onDestory(eng::Node* node) override;
    // Always false: the fish is reported again each step, and the net passes through the edge.
    bool onCollision(eng::PhysicsBody* ownBody, eng::PhysicsBody* otherBody) override;
    uint32_t getCategoryBitmask() override { return kCategoryShot | kCategoryNet; }
    uint32_t getContactTestBitmask() override { return kCategoryEdge | kCategoryFish | kCategoryShot; }
};
