#include "weapons/FishingNet.h"

#include "data/DataDefine.h"
#include "economy/ChanceMgr.h"
#include "engine/action/Actions.h"
#include "fish/Fish.h"
#include "weapons/BaseBullet.h"
#include "weapons/ShotHost.h"
#include "weapons/Weapon.h"

using eng::RefPtr;
using eng::Vec2;

RefPtr<FishingNet> FishingNet::create(int cannonSN, int netBulletId, const Vec2& position) {
    RefPtr<FishingNet> net(new FishingNet());
    return net->initNet(cannonSN, netBulletId, position) ? net : nullptr;
}

bool FishingNet::initNet(int cannonSN, int netBulletId, const Vec2& position) {
    if (!eng::Node::init()) return false;
    const CannonData& cannon = DataDefine::GetInstance()->getCannonData(cannonSN);
    const BulletData& data = DataDefine::GetInstance()->getBulletData(netBulletId);
    bulletSN_ = netBulletId;
    cannonSN_ = cannonSN;
    picture_ =
        data.spriteName.empty() ? eng::Sprite::create() : eng::Sprite::createWithSpriteFrameName(data.spriteName);
    picture_->setScale(cannon.netScale);
    setContentSize(picture_->getContentSize());
    picture_->setPosition(Vec2(getContentSize().width / 2, getContentSize().height / 2));
    addChild(picture_.get());
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setPosition(position);
    exploreRange_ = cannon.netScale;
    // A net lists each fish under it once per step for a quarter of a second: some seventy entries in a
    // full sea, so the list is made roomy enough at once.
    fishList_.reserve(128);
    return true;
}

Vec2 FishingNet::getScreenPosition() const {
    return getParent() ? getParent()->convertToWorldSpace(getPosition()) : getPosition();
}

void FishingNet::showAt() {
    setVisible(true);
    stopAllActions();
    setCascadeOpacityEnabled(true);
    netAction();
}

void FishingNet::netAction() {
    runAction(eng::Sequence::create({eng::ScaleTo::create(0.1f, 1.3f), eng::DelayTime::create(0.05f),
                                     eng::ScaleTo::create(0.1f, 1.0f), eng::CallFunc::create([this] { Attack(); }),
                                     eng::DelayTime::create(0.1f), eng::FadeTo::create(0.3f, 0),
                                     eng::CallFunc::create([this] { internalEnd(); })}));
}

void FishingNet::AddFishToAttack(Fish* fish) {
    if (fish) fishList_.emplace_back(fish);
}

void FishingNet::Attack() {
    if (attacked_) return;
    attacked_ = true;
    RefPtr<FishingNet> keep(this);
    auto* record = dynamic_cast<BaseBullet*>(static_cast<FishUserData*>(getUserData()));
    auto* weapon = dynamic_cast<Weapon*>(getParent());
    ShotHost* scene = weapon ? weapon->getShotHost() : nullptr;
    if (record && scene) {
        const int bet = record->getBet();
        if (!fishList_.empty()) {
            std::vector<Fish*> fishes;
            fishes.reserve(fishList_.size());
            for (const auto& fish : fishList_) fishes.push_back(fish.get());
            int won = 0;
            if (record->getItemValue() <= 0) {
                won = scene->caughtFish(record->getCannonLv(), bet, fishes, getScreenPosition());
            } else {
                won = scene->caughtFishByItemValue(record->getItemValue(), bet, fishes, getScreenPosition());
                record->SpendItemValue(won);
                ChanceMgr::GetInstance()->AddNegtiveBuffer(-won);
            }
            record->showWinValueAddValue(won, bet != 0 ? won / bet : 0);
        } else if (record->getItemValue() == 0) {
            ChanceMgr::GetInstance()->AddNegtiveBuffer(static_cast<double>(record->getCannonLv()) * bet);
            scene->auditEmptyNet(record->getCannonLv(), bet);
        }
    }
    fishList_.clear();
    if (weapon) weapon->RemoveFishNet(this);
}

void FishingNet::internalEnd() {
    RefPtr<FishingNet> keep(this);
    if (picture_) {
        picture_->removeFromParent();
        picture_ = nullptr;
    }
    stopAllActions();
    removeFromParent();
}
