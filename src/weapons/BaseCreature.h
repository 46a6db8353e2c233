#pragma once
// The collision record of a fish. Fish only answer questions; the shots decide what a touch means.
#include "weapons/FishUserData.h"

class BaseCreature : public FishUserData {
public:
    void Init(int id, int cannonSN, eng::Node* node) override;
    void onDestory(eng::Node* node) override;
    bool onCollision(eng::PhysicsBody* ownBody, eng::PhysicsBody* otherBody) override;
    uint32_t getCategoryBitmask() override { return kCategoryFish; }
    // Edge, fish and shots.
    uint32_t getContactTestBitmask() override { return kCategoryEdge | kCategoryFish | kCategoryShot; }
};
