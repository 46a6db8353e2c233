#include "weapons/Phaser.h"

#include "data/DataDefine.h"
#include "scene/GameScene.h"
#include "weapons/Bullet.h"
#include "weapons/CannonLayer.h"

// The beam's sweep and its catches come with the special weapons; what is here keeps the weapon honest:
// the beam ends after its time and hands the cannon back.
void Phaser::Init(int id, int cannonSN, eng::Node* node) {
    (void)node;
    BaseBulletInit(id, cannonSN);
    const BulletData& rec = DataDefine::GetInstance()->getBulletData(id);
    timeLength_ = rec.lifeTime;
    colliderX_ = rec.beamWidth;
    setSchedulerFixedTimer(rec.lifeTime);
}

void Phaser::onDestory(eng::Node* node) {
    (void)node;
    showWinValueDestroyBullet();
}

bool Phaser::onCollision(eng::PhysicsBody* ownBody, eng::PhysicsBody* otherBody) {
    (void)ownBody;
    (void)otherBody;
    return false;
}

void Phaser::invokeSchedulerTimeout(eng::Node* node) {
    auto* bullet = dynamic_cast<Bullet*>(node);
    if (!bullet) return;
    GameScene* scene = CannonLayer::findGameScene(bullet);
    bullet->end();
    if (scene) scene->resetSpecialWeapon();
}

void Phaser::invokeScheduleLoop(eng::Node* node, float dt) {
    (void)node;
    (void)dt;
}
