#pragma once
// The record of the light-sword beam (type 5). Its sweep belongs to the special weapons.
#include "weapons/BaseBullet.h"

class Phaser : public BaseBullet {
public:
    void Init(int id, int cannonSN, eng::Node* node) override;
    void onDestory(eng::Node* node) override;
    bool onCollision(eng::PhysicsBody* ownBody, eng::PhysicsBody* otherBody) override;
    void invokeSchedulerTimeout(eng::Node* node) override;
    bool enableSchedualeLoop() override { return true; }
    void invokeScheduleLoop(eng::Node* node, float dt) override;
    uint32_t getCategoryBitmask() override { return kCategoryShot | kCategoryBeam; }
    uint32_t getContactTestBitmask() override { return kCategoryEdge | kCategoryFish | kCategoryShot; }

    virtual float getTimeLength() { return timeLength_; }
    virtual void setTimeLength(float v) { timeLength_ = v; }
    virtual float getColliderX() { return colliderX_; }
    virtual void setColliderX(float v) { colliderX_ = v; }

private:
    float timeLength_ = 0;
    float colliderX_ = 0;
};
