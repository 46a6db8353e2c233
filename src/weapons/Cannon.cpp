/*
 * Shows one cannon picture at a time and moves it for aiming and recoil. Pictures for the whole
 * cannon table are built once in initWithSN; setSN then swaps the visible one and copies its
 * record into the fields. Both recoils start from and return to basePosition_ and share one action
 * tag, so a new recoil replaces a running one.
 */
#include "weapons/Cannon.h"

#include <cmath>

#include "data/DataDefine.h"
#include "engine/action/Actions.h"

using eng::RefPtr;
using eng::Vec2;

namespace {
constexpr int kRecoilTag = 1;
}

RefPtr<Cannon> Cannon::create(int sn) {
    RefPtr<Cannon> cannon(new Cannon());
    return cannon->initWithSN(sn) ? cannon : nullptr;
}

bool Cannon::initWithSN(int sn) {
    if (!eng::Node::init()) return false;
    basePosition_ = getPosition();
    for (const auto& [id, data] : DataDefine::GetInstance()->getCannonDataMap()) {
        (void)id;
        // Pictures are stored in the order the table is walked and looked up as id - 1, so the ids
        // have to run 1, 2, 3 and on in that order.
        RefPtr<eng::Sprite> picture = eng::Sprite::createWithSpriteFrameName(data.spriteName);
        picture->setAnchorPoint(Vec2(0.5f, 0.26f));
        RefPtr<eng::Sprite> plate = eng::Sprite::createWithSpriteFrameName(data.labelSprite);
        plate->setAnchorPoint(Vec2(0.5f, 0));
        plate->setPosition(data.labelPos);
        picture->addChild(plate.get());
        pictures_.push_back(picture);
    }
    setSN(sn);
    return true;
}

eng::Sprite* Cannon::getCurCannonSprite() const {
    if (sn_ < 1 || sn_ > static_cast<int>(pictures_.size())) return nullptr;
    return pictures_[sn_ - 1].get();
}

void Cannon::setSN(int sn) {
    // Asking for the cannon already shown changes nothing, so a bullet chosen with
    // setDefaultBullet stays in place.
    if (sn == sn_) return;
    if (sn_ != NO_CANNON) removeChildByTag(sn_);
    // The child's tag is the cannon id, which is how the next call finds the picture to remove.
    if (sn >= 1 && sn <= static_cast<int>(pictures_.size())) addChild(pictures_[sn - 1].get(), 0, sn);
    sn_ = sn;
    const CannonData& data = DataDefine::GetInstance()->getCannonData(sn);
    type_ = data.type;
    cannonLV_ = data.cannonLV;
    attackPerSec_ = data.attackPerSec;
    attackRange_ = data.attackRange;
    gunPoint_ = data.gunPoint;
    defaultBullet_ = data.defaultBullet;
    enableAutoShoot_ = data.enableAutoShoot == 1;
}

void Cannon::aimAt(const Vec2& point) {
    if (!getParent()) return;
    const Vec2 from = getParent()->convertToWorldSpace(getPosition());
    const Vec2 d = point - from;
    if (d.x == 0 && d.y == 0) return;
    // Clockwise from straight up.
    setRotation(std::atan2(d.x, d.y) * 57.29578f);
}

void Cannon::shoot() {
    // Turns the clockwise-from-up rotation into a counterclockwise angle from the x axis. Rotation
    // 0 gives 90 degrees, so the kick goes 10 points straight down; rotation 90 gives 0, so it
    // goes 10 points left.
    const float angle = (90 - getRotation()) * 0.017453292f;
    const Vec2 back = basePosition_ - Vec2(std::cos(angle), std::sin(angle)) * 10;
    // A recoil cut short leaves the gun off its place, so the position is reset before the next
    // one starts.
    stopActionByTag(kRecoilTag);
    setPosition(basePosition_);
    RefPtr<eng::Sequence> recoil =
        eng::Sequence::create({eng::MoveTo::create(0.03f, back), eng::MoveTo::create(0.09f, basePosition_)});
    recoil->setTag(kRecoilTag);
    runAction(recoil);
}

void Cannon::phaser() {
    stopActionByTag(kRecoilTag);
    setPosition(basePosition_);
    RefPtr<eng::Spawn> recoil = eng::Spawn::create(
        {eng::Sequence::create(
             {eng::ScaleTo::create(0.2f, 1.3f), eng::DelayTime::create(0.9f), eng::ScaleTo::create(0.2f, 1.0f)}),
         eng::Sequence::create({eng::MoveTo::create(0.2f, basePosition_ - Vec2(0, 15)),
                                eng::DelayTime::create(0.9f), eng::MoveTo::create(0.09f, basePosition_)})});
    recoil->setTag(kRecoilTag);
    runAction(recoil);
}
