/*
 * Fills a shot's record from the bullet table when it is fired, plays the sound of its type and
 * passes winnings to the host of the weapon it belongs to.
 */
#include "weapons/BaseBullet.h"

#include "base/PersonalAudioEngine.h"
#include "data/DataDefine.h"
#include "engine/scene/Node.h"
#include "weapons/Bullet.h"
#include "weapons/ShotHost.h"

void BaseBullet::BaseBulletInit(int bulletId, int cannonSN) {
    setSN(bulletId);
    cannonSN_ = cannonSN;
    const BulletData& data = DataDefine::GetInstance()->getBulletData(bulletId);
    bounceTimes_ = data.bounceTimes;
    fastShootSpeedRate_ = data.fastShootSpeedRate;
    speed_ = static_cast<float>(data.speed);
    lifeTime_ = data.lifeTime;
    level_ = data.level;
    aniRotAngle_ = data.aniRotAngle;
    setShowWinValueID(-1);
    errorEnd_ = false;
    playSound(getType());
}

void BaseBullet::playSound(int type) {
    if (type == BULLET_PHASER)
        PersonalAudioEngine::GetInstance()->playSound(15, false);
    else if (type == BULLET_THUNDER_CHAIN)
        PersonalAudioEngine::GetInstance()->playSound(13, false);
}

void BaseBullet::earnMoney(eng::Node* node, int value, int bet) {
    ShotHost* host = Bullet::ShotHostOf(node);
    // A null node, one that is not a Bullet, or a bullet no longer directly under its weapon pays
    // nothing. The position is converted because it is relative to the parent.
    if (!host || !node || !node->getParent()) return;
    host->alterGold(value, node->getParent()->convertToWorldSpace(node->getPosition()), bet, false);
}
