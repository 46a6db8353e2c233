#include "weapons/Launcher.h"

#include <cmath>
#include <memory>

#include "data/DataDefine.h"
#include "engine/physics/PhysicsBody.h"
#include "weapons/Bullet.h"
#include "weapons/CannonLayer.h"
#include "weapons/PhysicsMgr.h"
#include "weapons/Weapon.h"

using eng::Vec2;

namespace {

// Turns v clockwise by degrees.
Vec2 turnClockwise(const Vec2& v, float degrees) {
    const float r = -degrees * 0.017453292f;
    return Vec2(v.x * std::cos(r) - v.y * std::sin(r), v.x * std::sin(r) + v.y * std::cos(r));
}

}  // namespace

void Launcher::Init(int id, int cannonSN, eng::Node* node) {
    BaseBulletInit(id, cannonSN);
    setSchedulerFixedTimer(DataDefine::GetInstance()->getBulletData(id).lifeTime);
    if (node) referencePoint_ = node->getPosition();
}

void Launcher::onDestory(eng::Node* node) {
    (void)node;
    showWinValueDestroyBullet();
}

bool Launcher::onCollision(eng::PhysicsBody* ownBody, eng::PhysicsBody* otherBody) {
    if (ownBody && ownBody->getNode()) referencePoint_ = ownBody->getNode()->getPosition();
    // It bounces off every edge and flies through fish.
    return otherBody && otherBody->getCategoryBitmask() == kCategoryEdge;
}

void Launcher::invokeSchedulerTimeout(eng::Node* node) {
    auto* bullet = dynamic_cast<Bullet*>(node);
    Weapon* weapon = bullet ? bullet->getWeapon() : nullptr;
    auto* layer = weapon ? dynamic_cast<CannonLayer*>(weapon->getParent()) : nullptr;
    if (!layer) return;
    const BulletData& rec = DataDefine::GetInstance()->getBulletData(getSN());
    int n = rec.level >= 1 ? rec.level : layer->getCannonStage();
    const Vec2 p = bullet->getPosition();
    float angle = 0;
    eng::PhysicsBody* body = eng::PhysicsBody::of(bullet);
    if (p != referencePoint_) {
        PhysicsMgr::Get2DRotationAngle(referencePoint_, p, angle);
    } else if (body && body->getVelocity() != Vec2::ZERO) {
        // Splitting before the physics has moved it (the multi-barrel bullets split at once): it has not
        // flown a segment yet, so its aim is its velocity.
        PhysicsMgr::Get2DRotationAngle(Vec2::ZERO, body->getVelocity(), angle);
    } else {
        angle = bullet->getRotation();
    }
    const Vec2 d = turnClockwise(Vec2(0, 1), angle);

    if (getShowWinValueID() == -1)
        showWinValueRequareID(n + 1);
    else
        showWinValueAddNewBullet(n);
    // Two children (the double machine gun) each keep the full cannon level.
    const int childLevel = n > 2 ? getCannonLv() / n : getCannonLv();
    // A fixed-value shot's children spend its one value between them, not each the whole of it.
    std::shared_ptr<int> budget = getItemBudget();
    if (!budget && getItemValue() > 0) budget = std::make_shared<int>(getItemValue());
    auto fire = [&](const Vec2& from, const Vec2& to) {
        if (!layer->shootTo(rec.childBullet, getCannonSN(), childLevel, weapon->convertToWorldSpace(from),
                            weapon->convertToWorldSpace(to), getItemValue(), getShowWinValueID(), false))
            return;
        if (budget)
            if (Bullet* child = weapon->getNewestBullet())
                if (BaseBullet* record = child->getRecord()) record->ShareItemBudget(budget);
    };
    if (n % 2 == 1) {
        fire(p, p + d);
        --n;
    }
    if (rec.spreadAngle > 0) {
        for (float a = rec.spreadAngle; n > 1; n -= 2, a += rec.spreadAngle) {
            fire(p, p + turnClockwise(d, a));
            fire(p, p + turnClockwise(d, -a));
        }
    } else {
        const Vec2 left = turnClockwise(Vec2(-1, 0), angle), leftUp = turnClockwise(Vec2(-1, 1), angle);
        const Vec2 right = turnClockwise(Vec2(1, 0), angle), rightUp = turnClockwise(Vec2(1, 1), angle);
        for (float s = rec.spacing; n > 1; n -= 2, s += rec.spacing) {
            fire(p + left * s, p + leftUp * s);
            fire(p + right * s, p + rightUp * s);
        }
    }
    bullet->end();
}
