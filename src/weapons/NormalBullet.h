#pragma once
// The record of plain, piercing and bouncing bullets (types 0, 1, 2): bounce off the edge while bounces
// remain, then open a net; the bouncing bullet passes through fish and settles them on one chosen pass.
#include "weapons/BaseBullet.h"

class NormalBullet : public BaseBullet {
public:
    void Init(int id, int cannonSN, eng::Node* node) override;
    void onDestory(eng::Node* node) override;
    bool onCollision(eng::PhysicsBody* ownBody, eng::PhysicsBody* otherBody) override;
    uint32_t getCategoryBitmask() override { return kCategoryShot; }
    uint32_t getContactTestBitmask() override { return kCategoryEdge | kCategoryFish | kCategoryShot; }

    // 0, or for the bouncing bullet the remaining bounce count at which it settles the fish it passes.
    int getChosenPass() const { return chosenPass_; }
    void setChosenPass(int pass) { chosenPass_ = pass; }

private:
    int chosenPass_ = 0;
};
