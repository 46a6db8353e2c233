#include "weapons/ThunderChain.h"

// The chain's jumps from fish to fish come with the special weapons; until then the chain flies out through
// the edge and its safety timer ends it, releasing its win-display slot.
void ThunderChain::Init(int id, int cannonSN, eng::Node* node) {
    (void)node;
    BaseBulletInit(id, cannonSN);
}

void ThunderChain::onDestory(eng::Node* node) {
    (void)node;
    showWinValueDestroyBullet();
}

bool ThunderChain::onCollision(eng::PhysicsBody* ownBody, eng::PhysicsBody* otherBody) {
    (void)ownBody;
    (void)otherBody;
    return false;
}

void ThunderChain::invokeScheduleLoop(eng::Node* node, float dt) {
    (void)node;
    (void)dt;
}
