/*
 * Decides what a plain, piercing or bouncing bullet does when its body touches an edge or a fish.
 * Init draws one bounce count for the bouncing type; onCollision lowers the bounces left at edges
 * and, for that type, at fish, and settles a fish only while the count left equals the draw. With
 * no bounce left, a touch opens the child net, where the data names one.
 */
#include "weapons/NormalBullet.h"

#include <cstdlib>
#include <vector>

#include "data/DataDefine.h"
#include "engine/physics/PhysicsBody.h"
#include "fish/Fish.h"
#include "weapons/Bullet.h"
#include "weapons/ShotHost.h"

void NormalBullet::Init(int id, int cannonSN, eng::Node* node) {
    (void)node;
    BaseBulletInit(id, cannonSN);
    chosenPass_ = 0;
    if (getType() == BULLET_BOUNCE) {
        // A count of -1 (no bounces) still draws and gives pass 1; only 0 has no pass to choose.
        const long bounces = DataDefine::GetInstance()->getBulletData(id).bounceTimes;
        // With 3 bounces the remainder is 0 to 2 and the pass 1 to 3. It is compared with the
        // bounces left, so a higher number comes earlier in the flight.
        if (bounces != 0) chosenPass_ = static_cast<int>(lrand48() % bounces) + 1;
    }
}

void NormalBullet::onDestory(eng::Node* node) {
    (void)node;
    // A bullet that opened a net leaves its win-display slot to the net.
    if (getErrorEnd()) showWinValueDestroyBullet();
}

bool NormalBullet::onCollision(eng::PhysicsBody* ownBody, eng::PhysicsBody* otherBody) {
    auto* bullet = ownBody ? dynamic_cast<Bullet*>(ownBody->getNode()) : nullptr;
    eng::Node* other = otherBody ? otherBody->getNode() : nullptr;
    if (!bullet || !other) return false;
    const BulletData& net =
        DataDefine::GetInstance()->getBulletData(DataDefine::GetInstance()->getBulletData(getSN()).childBullet);
    const bool opensNet = net.type == BULLET_NET;

    if (otherBody->getCategoryBitmask() == kCategoryEdge) {
        if (getBulletBounceTimes() > 0) {
            setBulletBounceTimes(getBulletBounceTimes() - 1);
            return true;
        }
        // Without a net it keeps bouncing until its safety timer ends it.
        if (!opensNet) return true;
        bullet->CreateFishNet(net.id);
        bullet->end();
        return true;
    }

    auto* fish = dynamic_cast<Fish*>(other);
    if (!fish) return false;
    // Such a fish costs no bounce and opens no net.
    if (!fish->IsInWindow() || !fish->getCanBeBeaten()) return false;
    if (getType() == BULLET_BOUNCE && getBulletBounceTimes() > 0) {
        fish->onHit();
        // Compared before the count is lowered: a draw of 2 settles the fish met while 2 bounces
        // are left.
        if (chosenPass_ == getBulletBounceTimes()) {
            if (ShotHost* scene = bullet->getShotHost()) {
                std::vector<Fish*> one{fish};
                scene->caughtFish(getCannonLv(), getBet(), one, bullet->getScreenPosition());
            }
        }
        setBulletBounceTimes(getBulletBounceTimes() - 1);
        return true;
    }
    if (opensNet) bullet->CreateFishNet(net.id);
    bullet->end();
    return true;
}
