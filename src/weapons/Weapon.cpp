/*
 * Keeps a cannon node, a pointing-finger hint and two lists of ref-held bullets and nets, and
 * passes changes on to the CannonLayer above it. shootTo adds a bullet, CreateFishNet opens a net
 * and announces it to the layer, and the two Remove methods tell the layer first and then drop the
 * list entry. The layer is looked up through getParent() at the time of use, so its steps are
 * skipped when the parent is missing or of another type.
 */
#include "weapons/Weapon.h"

#include <algorithm>

#include "base/PersonalAudioEngine.h"
#include "data/DataDefine.h"
#include "economy/UserDataMgr.h"
#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"
#include "weapons/CannonLayer.h"
#include "weapons/FishUserData.h"
#include "weapons/PhysicsMgr.h"

using eng::RefPtr;
using eng::Vec2;

namespace {
constexpr int kCannonZ = 500;
constexpr int kPhaserBullet = 27;
}  // namespace

RefPtr<Weapon> Weapon::create(int cannonSN) {
    // The reference is taken before init runs, so when init fails the half-built object is
    // released here and the caller gets null.
    RefPtr<Weapon> weapon(new Weapon());
    return weapon->initWithSN(cannonSN) ? weapon : nullptr;
}

bool Weapon::initWithSN(int cannonSN) {
    if (!eng::Node::init()) return false;
    cannon_ = Cannon::create(cannonSN);
    if (!cannon_) return false;
    addChild(cannon_.get(), kCannonZ);
    fingerTip_ = eng::Node::create();
    RefPtr<eng::Sprite> finger = eng::Sprite::createWithSpriteFrameName("finger_01.png");
    finger->setRotation(12032.11f);
    finger->setAnchorPoint(Vec2(0.5f, 1));
    finger->setPosition(Vec2(0, 200));
    finger->setScale(2.0f);
    fingerTip_->addChild(finger.get());
    fingerTip_->setVisible(false);
    addChild(fingerTip_.get(), kCannonZ + 1);
    return true;
}

void Weapon::aimAt(const Vec2& point) { cannon_->aimAt(point); }

void Weapon::showFingerTip(bool show) {
    // Level 15 still gets the hint; from level 16 on the call changes nothing.
    if (UserDataMgr::GetInstance()->getLevel() > 15) return;
    fingerTip_->setVisible(show);
    // Ends the earlier swing first, so repeated calls do not stack endless actions on the node.
    fingerTip_->stopAllActions();
    if (!show) return;
    fingerTip_->setRotation(-0.785f);
    fingerTip_->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::RotateTo::create(0.4f, 45), eng::RotateTo::create(0.4f, -45)})));
}

int Weapon::shootTo(int bulletId, int cannonSN, const Vec2& from, const Vec2& to, bool playEffect) {
    (void)to;
    if (playEffect) {
        if (bulletId == kPhaserBullet)
            cannon_->phaser();
        else
            cannon_->shoot();
        PersonalAudioEngine::GetInstance()->playSound(
            DataDefine::GetInstance()->getCannonData(cannonSN).shootSound, false);
    }
    RefPtr<Bullet> bullet = Bullet::create(this, bulletId, cannonSN, from);
    if (!bullet) return 0;
    // Added at the back, which is where getNewestBullet() looks.
    bullets_.push_back(bullet);
    return 1;
}

void Weapon::RemoveBullet(Bullet* bullet) {
    // Keeps the bullet alive until the method returns, because the layer call or the erase below
    // may drop the last other reference.
    RefPtr<Bullet> keep(bullet);
    if (auto* layer = dynamic_cast<CannonLayer*>(getParent())) layer->DestoryBullet(bullet);
    auto it = std::find_if(bullets_.begin(), bullets_.end(), [&](const auto& b) { return b.get() == bullet; });
    if (it != bullets_.end()) bullets_.erase(it);
}

FishingNet* Weapon::CreateFishNet(int cannonSN, int netBulletId, const Vec2& position, FishUserData* userData) {
    RefPtr<FishingNet> net = FishingNet::create(cannonSN, netBulletId, position);
    if (!net) return nullptr;
    addChild(net.get());
    net->showAt();
    nets_.push_back(net);
    auto* layer = dynamic_cast<CannonLayer*>(getParent());
    const BulletData& data = DataDefine::GetInstance()->getBulletData(netBulletId);
    if (layer) layer->CreateFishNet(data.type, net.get(), net->getContentSize(), netBulletId);
    // The record is copied only when both sides have one; otherwise the net keeps its own as it
    // is.
    if (auto* record = static_cast<FishUserData*>(net->getUserData()); record && userData) record->Copy(userData);
    return net.get();
}

void Weapon::RemoveFishNet(FishingNet* net) {
    RefPtr<FishingNet> keep(net);
    if (auto* layer = dynamic_cast<CannonLayer*>(getParent())) layer->DestoryFishNet(net);
    auto it = std::find_if(nets_.begin(), nets_.end(), [&](const auto& n) { return n.get() == net; });
    if (it != nets_.end()) nets_.erase(it);
}

ShotHost* Weapon::getShotHost() const {
    auto* layer = dynamic_cast<CannonLayer*>(getParent());
    return layer ? layer->getShotHost() : nullptr;
}

void Weapon::onExit() {
    auto* layer = dynamic_cast<CannonLayer*>(getParent());
    // Walks the list without calling RemoveBullet, which would erase from the vector under the
    // loop. The lists are cleared once both walks are done.
    for (const auto& bullet : bullets_) {
        bullet->stopAllActions();
        if (layer) layer->DestoryBullet(bullet.get());
    }
    for (const auto& net : nets_) {
        net->stopAllActions();
        if (layer) layer->DestoryFishNet(net.get());
    }
    bullets_.clear();
    nets_.clear();
    eng::Node::onExit();
}
