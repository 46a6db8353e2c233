#pragma once
// The record of a launcher (type 3): a carrier bullet that, after its timer, splits into child bullets fired
// from where it is (the multi-barrel cannons, the double machine gun, the torpedo's rockets).
#include "engine/base/Types.h"
#include "weapons/BaseBullet.h"

class Launcher : public BaseBullet {
public:
    void Init(int id, int cannonSN, eng::Node* node) override;
    void onDestory(eng::Node* node) override;
    bool onCollision(eng::PhysicsBody* ownBody, eng::PhysicsBody* otherBody) override;
    void invokeSchedulerTimeout(eng::Node* node) override;
    uint32_t getCategoryBitmask() override { return kCategoryShot; }
    uint32_t getContactTestBitmask() override { return kCategoryEdge | kCategoryFish | kCategoryShot; }

    virtual float getGapDistance() { return gapDistance_; }
    virtual void setGapDistance(float v) { gapDistance_ = v; }
    virtual float getGapAngle() { return gapAngle_; }
    virtual void setGapAngle(float v) { gapAngle_ = v; }
    virtual int getSplitNum() { return splitNum_; }
    virtual void setSplitNum(int v) { splitNum_ = v; }

private:
    float gapDistance_ = 0;
    float gapAngle_ = 0;
    int splitNum_ = 0;
    // Where the launcher was made or last touched something: with its position it gives the flight direction.
    eng::Vec2 referencePoint_;
};
