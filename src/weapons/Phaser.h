#pragma once
// The record of the light-sword beam (type 5): a beam along the barrel that follows the finger for its time,
// strikes the fish it overlaps about three times a second and takes them while its coin budget lasts. While
// it runs, touches only move it.
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "weapons/BaseBullet.h"

class Bullet;
#include "fish/Fish.h"

class Phaser : public BaseBullet {
public:
    // Seconds between two strikes of the beam.
    static constexpr float ATTACK_INTERVAL = 0.3f;
    // Seconds the beam takes to narrow to nothing once its time is over.
    static constexpr float END_SECONDS = 0.5f;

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

    // Takes the fish of that body if it is in the window, can be beaten and its price fits the budget.
    void Attack(eng::PhysicsBody* fishBody);

    int getPaid() const { return paid_; }
    bool getEnding() const { return ending_; }
    bool getGrown() const { return grown_; }
    float getElapsed() const { return elapsed_; }
    const std::vector<eng::RefPtr<Fish>>& getLastStruck() const { return lastStruck_; }

private:
    void placeBeam(Bullet* bullet);
    void enableShooting(eng::Node* node, bool enable);

    float timeLength_ = 0;
    float colliderX_ = 0;
    eng::Vec2 aimPoint_;
    float elapsed_ = 0;
    float attackTimer_ = 0;
    int paid_ = 0;
    bool ending_ = false;
    float endTime_ = 0;
    float targetScaleX_ = 1;
    bool grown_ = false;
    Bullet* beam_ = nullptr;  // the bullet node this record belongs to
    std::vector<eng::RefPtr<Fish>> lastStruck_;
};
