#include "weapons/FishNetBullet.h"

#include <typeinfo>

#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsWorld.h"
#include "fish/Fish.h"
#include "weapons/FishingNet.h"

void FishNetBullet::Init(int id, int cannonSN, eng::Node* node) {
    (void)node;
    BaseBulletInit(id, cannonSN);
}

void FishNetBullet::onDestory(eng::Node* node) {
    (void)node;
    showWinValueDestroyBullet();
}

void FishNetBullet::GatherFishWith(eng::PhysicsBody* body, FishingNet* net) {
    if (!body || !net) return;
    body->setGatherer(kCategoryFish, [this, net](eng::PhysicsBody& own, eng::PhysicsBody& other) {
        // What the contact rules do with a net and a fish, for as long as this is the net's record; any
        // other pair, or a record that went, takes the usual way.
        if (own.getNode() != net || net->getUserData() != static_cast<FishUserData*>(this) ||
            other.getCategoryBitmask() != kCategoryFish)
            return false;
        eng::Node* node = other.getNode();
        // Every step asks this of each fish under each net: the exact class first, the full cast otherwise.
        auto* fish = node && typeid(*node) == typeid(Fish) ? static_cast<Fish*>(node) : dynamic_cast<Fish*>(node);
        if (!fish) return false;
        const eng::PhysicsWorld* world = own.getWorld();
        const uint64_t step = world->getStepCount();
        if (fish->IsInWindowDuringStep(world, step, &other)) {  // the fish's node is other's
            fish->onHitDuringStep(world, step);
            net->AddFishToAttack(fish);
        }
        return true;
    });
}

bool FishNetBullet::onCollision(eng::PhysicsBody* ownBody, eng::PhysicsBody* otherBody) {
    auto* net = ownBody ? dynamic_cast<FishingNet*>(ownBody->getNode()) : nullptr;
    auto* fish = otherBody ? dynamic_cast<Fish*>(otherBody->getNode()) : nullptr;
    if (!net || !fish) return false;
    if (fish->IsInWindow()) {
        fish->onHit();
        // The list keeps duplicates, so a fish reported in two steps is on it twice.
        net->AddFishToAttack(fish);
    }
    return false;
}
