/*
 * Puts a fish that touches an open net inside the window on that net's list, from which
 * FishingNet::Attack settles the catch later.
 */
#include "weapons/FishNetBullet.h"

#include "engine/physics/PhysicsBody.h"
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
