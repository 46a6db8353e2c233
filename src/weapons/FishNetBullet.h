#pragma once
// The record of an open net (type 4): gathers every fish it overlaps, once per physics step.
#include "weapons/BaseBullet.h"

class FishingNet;

class FishNetBullet : public BaseBullet {
public:
    void Init(int id, int cannonSN, eng::Node* node) override;
    void onDestory(eng::Node* node) override;
    // Always false: the fish is reported again each step, and the net passes through the edge.
    bool onCollision(eng::PhysicsBody* ownBody, eng::PhysicsBody* otherBody) override;
    // Makes `body` of `net` gather the fish it touches straight from the physics step, as onCollision would
    // through the scene's contact rules, without the way round them.
    void GatherFishWith(eng::PhysicsBody* body, FishingNet* net);
    uint32_t getCategoryBitmask() override { return kCategoryShot | kCategoryNet; }
    uint32_t getContactTestBitmask() override { return kCategoryEdge | kCategoryFish | kCategoryShot; }
};
