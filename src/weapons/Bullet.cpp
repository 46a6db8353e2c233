/*
 * Carries one shot from its creation under a weapon to its delayed removal. initBullet attaches
 * and turns the node and starts the safety timer; scheduleOnceBullet adds a second timer once a
 * record with a time is attached. Ending takes two steps: end tells the weapon and hides the
 * picture at once, and internalEnd takes the nodes out of the scene a moment later.
 */
#include "weapons/Bullet.h"

#include "data/DataDefine.h"
#include "weapons/BaseBullet.h"
#include "weapons/PhysicsMgr.h"
#include "weapons/Weapon.h"

using eng::RefPtr;
using eng::Vec2;

namespace {
constexpr const char* kSafetyKey = "Bullet.safety";
constexpr const char* kTimeupKey = "Bullet.timeup";
constexpr const char* kEndKey = "Bullet.end";
}  // namespace

RefPtr<Bullet> Bullet::create(Weapon* weapon, int bulletId, int cannonSN, const Vec2& from) {
    RefPtr<Bullet> bullet(new Bullet());
    return bullet->initBullet(weapon, bulletId, cannonSN, from) ? bullet : nullptr;
}

bool Bullet::initBullet(Weapon* weapon, int bulletId, int cannonSN, const Vec2& from) {
    if (!weapon || !eng::Node::init()) return false;
    const BulletData& data = DataDefine::GetInstance()->getBulletData(bulletId);
    weapon_ = weapon;
    weapon->addChild(this);
    setPosition(weapon->convertToNodeSpace(from));
    lastPosition_ = getPosition();
    float angle = 0;
    // The angle runs from the weapon's origin to the start point, so the shot faces outwards.
    PhysicsMgr::Get2DRotationAngle(Vec2::ZERO, getPosition(), angle);
    setRotation(angle);
    cannonSN_ = cannonSN;
    bulletId_ = bulletId;
    bulletType_ = data.type;
    picture_ =
        data.spriteName.empty() ? eng::Sprite::create() : eng::Sprite::createWithSpriteFrameName(data.spriteName);
    addChild(picture_.get());
    setContentSize(picture_->getContentSize());
    picture_->setPosition(Vec2(getContentSize().width / 2, getContentSize().height / 2));
    scheduleOnce([this](float dt) { internalscheduleOnceErrorEnd(dt); }, SAFETY_SECONDS, kSafetyKey);
    return true;
}

BaseBullet* Bullet::getRecord() const {
    // The user data must have been stored as a FishUserData pointer. Without a record, or with one
    // of another kind, the result is null, and callers have to check it.
    return dynamic_cast<BaseBullet*>(static_cast<FishUserData*>(getUserData()));
}

Vec2 Bullet::getScreenPosition() const {
    return getParent() ? getParent()->convertToWorldSpace(getPosition()) : getPosition();
}

ShotHost* Bullet::getShotHost() const {
    // A bullet moved to another parent or already removed has no host.
    return weapon_ && getParent() == weapon_ ? weapon_->getShotHost() : nullptr;
}

ShotHost* Bullet::ShotHostOf(const eng::Node* node) {
    auto* bullet = dynamic_cast<const Bullet*>(node);
    return bullet ? bullet->getShotHost() : nullptr;
}

void Bullet::scheduleOnceBullet() {
    BaseBullet* record = getRecord();
    if (!record || record->getSchedulerFixedTimer() <= 0) return;
    scheduleOnce([this](float dt) { internalscheduleOnceTimeup(dt); }, record->getSchedulerFixedTimer(),
                 kTimeupKey);
}

void Bullet::internalscheduleOnceErrorEnd(float) {
    // The mark is set before end, so whoever handles the removal can already read it.
    if (BaseBullet* record = getRecord()) record->setErrorEnd(true);
    end();
}

void Bullet::internalscheduleOnceTimeup(float) {
    // The record decides what the timeout means; the bullet does not end itself here.
    if (BaseBullet* record = getRecord()) record->invokeSchedulerTimeout(this);
}

void Bullet::end() {
    // The first call wins, so a hit and a timer cannot end the same bullet twice.
    if (ended_ || !picture_) return;
    ended_ = true;
    // Holds the bullet in memory in case the weapon drops the last reference to it.
    RefPtr<Bullet> keep(this);
    // This must come before the removal is scheduled below, or it would cancel that too.
    unscheduleAllCallbacks();
    if (weapon_) weapon_->RemoveBullet(this);
    picture_->setVisible(false);
    scheduleOnce([this](float) { internalEnd(); }, 0.1f, kEndKey);
}

void Bullet::internalEnd() {
    RefPtr<Bullet> keep(this);
    if (extraLayer_) {
        // The layer is a sibling of the bullet, not its child, so it would stay behind if it were
        // not removed here.
        extraLayer_->removeFromParent();
        extraLayer_ = nullptr;
    }
    if (picture_) {
        picture_->removeFromParent();
        picture_ = nullptr;
    }
    stopAllActions();
    removeFromParent();
}

void Bullet::CreateFishNet(int netBulletId) {
    if (weapon_) weapon_->CreateFishNet(cannonSN_, netBulletId, getPosition(), getRecord());
}

eng::Node* Bullet::CreateBatchNode(const std::string& name) {
    // One layer serves the whole bullet, so a name given on a later call is ignored.
    if (!extraLayer_) {
        extraLayer_ = eng::Node::create();
        extraLayer_->setName(name);
        if (getParent()) getParent()->addChild(extraLayer_.get());
    }
    return extraLayer_.get();
}

eng::Sprite* Bullet::CreateSpriteAndAddToBatchNode(const std::string& frameName, const Vec2& position) {
    eng::Node* layer = CreateBatchNode("BulletBatch");
    RefPtr<eng::Sprite> sprite = eng::Sprite::createWithSpriteFrameName(frameName);
    // The position is in the space of the bullet's parent, so the sprite does not move or turn
    // with the bullet.
    sprite->setPosition(position);
    layer->addChild(sprite.get());
    return sprite.get();
}
