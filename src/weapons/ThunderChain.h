#pragma once
// The record of the thunder chain (type 6): on striking a fish it freezes it, picks further fish across the
// sea whose combined price fits its item value, draws bolts from fish to fish one after another and catches
// them all together; the coins of the whole chain fly from the struck fish in one sum.
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "weapons/BaseBullet.h"

class Bullet;
#include "fish/Fish.h"

namespace eng {
class Sprite;
}

class ThunderChain : public BaseBullet {
public:
    // Seconds a bolt takes to grow.
    static float CHAIN_DELAY;
    // Most fish chained besides the struck one.
    static float MAX_COUGHT;
    static std::string ThunderChainSpriteName;

    void Init(int id, int cannonSN, eng::Node* node) override;
    void onDestory(eng::Node* node) override;
    bool onCollision(eng::PhysicsBody* ownBody, eng::PhysicsBody* otherBody) override;
    bool enableSchedualeLoop() override { return true; }
    void invokeScheduleLoop(eng::Node* node, float dt) override;
    uint32_t getCategoryBitmask() override { return kCategoryShot | kCategoryBeam; }
    uint32_t getContactTestBitmask() override { return kCategoryEdge | kCategoryFish | kCategoryShot; }

    // Chains the fish whose prices fit the item value after the struck one.
    void Attack(eng::PhysicsBody* fishBody);

    bool getActive() const { return active_; }
    int getCoinsWon() const { return coinsWon_; }
    int getLinkIndex() const { return linkIndex_; }
    const std::vector<eng::RefPtr<Fish>>& getChain() const { return chain_; }

protected:
    // A spinning ring on a fish; a bolt from one fish turned towards another (its length by vertical scale).
    eng::Sprite* makeRing(Fish* fish, int zOrder = 0);
    eng::Sprite* makeBolt(Fish* from, Fish* to, float& length);
    // The fish's position in the bullet's parent space.
    eng::Vec2 placeOf(Fish* fish) const;
    void finish(Bullet* bullet);

    float elapsed_ = 0;
    float growth_ = 0;
    float linkLength_ = 0;
    float growthSpeed_ = 0;
    float linkCompleteTime_ = 0;
    bool active_ = false;
    std::vector<eng::RefPtr<Fish>> chain_;  // the struck fish first
    int linkIndex_ = 0;
    eng::Sprite* currentLink_ = nullptr;  // owned by the bullet's extra layer
    int coinsWon_ = 0;
    float nextStart_ = 0;
    Bullet* bullet_ = nullptr;
};
