/*
 * Runs a beam that stays on the cannon and takes fish until its time or its coin budget is used
 * up. Init sizes the beam, blocks shooting and leaves the body disabled; the first
 * invokeScheduleLoop gives the body its full box and enables it. From then on the loop advances
 * the strike timer and moves the beam, while onCollision strikes only in frames where that timer
 * has run over. The timeout starts the narrowing, and onDestory gives shooting back and reports
 * the sum paid.
 */
#include "weapons/Phaser.h"

#include <cmath>

#include "base/PersonalAudioEngine.h"
#include "data/DataDefine.h"
#include "economy/ChanceMgr.h"
#include "economy/CreditPath.h"
#include "economy/UserDataMgr.h"
#include "engine/action/Actions.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/scene/Sprite.h"
#include "fish/Fish.h"
#include "weapons/Bullet.h"
#include "weapons/CannonLayer.h"
#include "weapons/PhysicsMgr.h"
#include "weapons/ShotHost.h"
#include "weapons/TouchLayer.h"
#include "weapons/Weapon.h"

using eng::Vec2;

namespace {
constexpr float kBeamScaleY = 6.0f;
constexpr const char* kSparkFrame = "ef_s_s_27.png";

TouchLayer* touchLayerOf(eng::Node* node) {
    ShotHost* scene = Bullet::ShotHostOf(node);
    return scene ? scene->getTouchLayer() : nullptr;
}
}  // namespace

void Phaser::Init(int id, int cannonSN, eng::Node* node) {
    BaseBulletInit(id, cannonSN);
    const BulletData& rec = DataDefine::GetInstance()->getBulletData(id);
    timeLength_ = rec.lifeTime;
    colliderX_ = rec.beamWidth;
    setSchedulerFixedTimer(rec.lifeTime);
    beam_ = dynamic_cast<Bullet*>(node);
    enableShooting(node, false);
    // Without a touch layer the previous aim point stays.
    if (TouchLayer* touch = touchLayerOf(node)) aimPoint_ = touch->getAimPoint();
    elapsed_ = 0;
    // Starting at the full interval lets the first frame strike: the loop adds dt and the timer
    // passes 0.3 at once.
    attackTimer_ = ATTACK_INTERVAL;
    paid_ = 0;
    ending_ = false;
    grown_ = false;
    if (!beam_) return;
    if (eng::Sprite* picture = beam_->getPicture()) {
        picture->setOpacity(200);
        const float width = picture->getContentSize().width;
        // The beam is drawn half as wide again as the data says: a width of 40 on a picture 60
        // wide gives 40 / 60 * 1.5 = 1, so 60 on screen.
        targetScaleX_ = width > 0 ? colliderX_ / width * 1.5f : 1.0f;
    }
    beam_->setScaleX(targetScaleX_);
    beam_->setScaleY(kBeamScaleY);
    beam_->CreateBatchNode("PhaserSparks");
    // No strikes until the loop has replaced the small starting shape with one of the beam's drawn
    // size.
    if (eng::PhysicsBody* body = eng::PhysicsBody::of(node)) body->setEnabled(false);
}

void Phaser::enableShooting(eng::Node* node, bool enable) {
    if (TouchLayer* touch = touchLayerOf(node)) touch->setDisableShoot(!enable);
}

void Phaser::placeBeam(Bullet* bullet) {
    Weapon* weapon = bullet->getWeapon();
    eng::Sprite* picture = bullet->getPicture();
    if (!weapon || !picture) return;
    // The beam stands on the barrel: its middle sits up the barrel, turned with the cannon.
    const float up = picture->getContentSize().height * bullet->getScaleY() / 2.5f;
    // A cannon turned by 90 gives r = -pi/2 and the position (up, 0), so the beam lies to the
    // right; the angle computed from that position then matches the cannon's, give or take a full
    // turn.
    const float r = -weapon->getCannon()->getRotation() * 0.017453292f;
    const Vec2 position(-up * std::sin(r), up * std::cos(r));
    bullet->setPosition(position);
    float angle = 0;
    PhysicsMgr::Get2DRotationAngle(Vec2::ZERO, position, angle);
    bullet->setRotation(angle);
}

void Phaser::invokeScheduleLoop(eng::Node* node, float dt) {
    auto* bullet = dynamic_cast<Bullet*>(node);
    if (!bullet || bullet->hasEnded()) return;
    elapsed_ += dt;
    if (ending_) {
        // The timeout only sets endTime_; the bullet really ends here, after the narrowing.
        if (elapsed_ >= endTime_) {
            enableShooting(node, true);
            bullet->end();
            return;
        }
        // The seconds left serve directly as the scale: 0.2 s after the timeout the beam stands at
        // 0.3, whatever targetScaleX_ was.
        bullet->setScaleX(endTime_ - elapsed_);
    }
    // The timer stays above the interval for one frame, and in that frame every reported fish can
    // be struck. With dt = 0.04 it climbs to 0.32 on the eighth frame, opens the strike, and
    // restarts from 0 on the next.
    if (attackTimer_ > ATTACK_INTERVAL) attackTimer_ = 0;
    attackTimer_ += dt;
    eng::PhysicsBody* body = eng::PhysicsBody::of(node);
    if (!grown_) {
        grown_ = true;
        bullet->setScaleX(targetScaleX_);
        bullet->setScaleY(kBeamScaleY);
        // The body covers the beam as drawn: shapes do not follow the node's scale.
        if (body && bullet->getPicture()) {
            const eng::Size size = bullet->getPicture()->getContentSize();
            body->removeAllShapes();
            body->addShape(eng::PhysicsShape::createBox(
                eng::Size(size.width * targetScaleX_, size.height * kBeamScaleY), eng::PhysicsMaterial{0, 1, 0}));
        }
        if (body) body->setEnabled(true);
    }
    if (TouchLayer* touch = touchLayerOf(node)) aimPoint_ = touch->getAimPoint();
    // The aim goes before placeBeam, which reads the cannon's rotation.
    if (ShotHost* scene = Bullet::ShotHostOf(node)) scene->cannonAimAt(aimPoint_);
    placeBeam(bullet);
}

void Phaser::invokeSchedulerTimeout(eng::Node* node) {
    ending_ = true;
    // elapsed_ keeps running through the narrowing, so the end is set relative to it. The disabled
    // body stops further strikes meanwhile.
    endTime_ = elapsed_ + END_SECONDS;
    if (eng::PhysicsBody* body = eng::PhysicsBody::of(node)) body->setEnabled(false);
}

bool Phaser::onCollision(eng::PhysicsBody* ownBody, eng::PhysicsBody* otherBody) {
    (void)ownBody;
    if (attackTimer_ > ATTACK_INTERVAL) Attack(otherBody);
    return false;
}

void Phaser::Attack(eng::PhysicsBody* fishBody) {
    CreditPathScope paidBy(CreditPath::LightSword);
    Fish* fish = fishBody ? dynamic_cast<Fish*>(fishBody->getNode()) : nullptr;
    if (!fish || !fish->IsInWindow() || !fish->getCanBeBeaten()) return;
    ShotHost* scene = beam_ ? beam_->getShotHost() : nullptr;
    // The reference keeps the fish alive through the calls below, which may catch and remove it;
    // it is held until the next strike or onDestory.
    lastStruck_.assign(1, eng::RefPtr<Fish>(fish));
    fish->onHit(-1);
    const Vec2 at =
        fish->getParent() ? fish->getParent()->convertToWorldSpace(fish->getPosition()) : fish->getPosition();
    if (beam_ && beam_->getWeapon()) {
        eng::Sprite* spark =
            beam_->CreateSpriteAndAddToBatchNode(kSparkFrame, beam_->getWeapon()->convertToNodeSpace(at));
        spark->setOpacity(200);
        spark->runAction(eng::Sequence::create(
            {eng::Spawn::create({eng::ScaleBy::create(0.1f, 1.2f), eng::FadeOut::create(0.2f)}),
             eng::RemoveSelf::create()}));
    }
    const int bet = getBet();
    const int value = bet * fish->getOdds();
    // What the budget would hold after this fish. With 1000 left, a bet of 10 and odds of 120 the
    // price is 1200, so the fish has been hit and sparked but stays free and nothing is charged. A
    // price equal to the budget is still paid.
    const int rest = getItemValue() - value;
    if (rest < 0) return;
    const int level = UserDataMgr::GetInstance()->getLevel();
    CannonLayer* cannon = scene ? scene->getCannonLayer() : nullptr;
    // The cast drops the fraction: a bet of 5 gives 7 above level 12 and 15 up to it.
    const int thunderValue = level > 12 ? static_cast<int>(1.5 * bet) : 3 * bet;
    switch (fish->getFishType()) {
        case FISH_THUNDER_CHAIN:
            fish->setCanBeBeaten(true);
            if (cannon) cannon->KillThunderFish(fish, thunderValue);
            break;
        case FISH_THUNDER_DIFFUSION:
            fish->setCanBeBeaten(true);
            if (cannon) cannon->KillThunderDiffusionFish(fish, thunderValue);
            break;
        case FISH_BONUS: {
            fish->beCaught(true);
            // The player gets more than the budget loses: a price of 300 pays 600 up to level 12
            // and 450 above it, while 300 is charged.
            const int doubled = level > 12 ? static_cast<int>(1.5 * value) : 2 * value;
            if (scene) scene->alterGoldWithCycleSprite(doubled, at, bet, false);
            break;
        }
        case FISH_BLACK:
            if (scene) scene->StartCaughtBlackFish(fish);
            break;
        case FISH_NORMAL:
        case FISH_MEGA:
        case FISH_ITEM:
            fish->beCaught(true);
            if (scene) scene->alterGold(value, at, bet, false);
            break;
    }
    // The undoubled price is charged, and counted as paid even where the coins come by another road.
    setItemValue(rest);
    paid_ += value;
}

void Phaser::onDestory(eng::Node* node) {
    // However the beam ends (its time, the scene leaving), the cannon and the touches come back.
    enableShooting(node, true);
    ShotHost* scene = Bullet::ShotHostOf(node);
    if (scene) scene->resetSpecialWeapon();
    if (paid_ > 0) {
        const int bet = getBet();
        // The second value is the win in whole bets: 250 paid at a bet of 20 gives 12.
        showWinValueAddValue(paid_, bet != 0 ? paid_ / bet : 0);
        ChanceMgr::GetInstance()->AddNegtiveBuffer(-static_cast<double>(paid_));
        // Cleared so that another call could not report the same sum twice.
        paid_ = 0;
        PersonalAudioEngine::GetInstance()->playSound(8, false);
    }
    if (beam_ && beam_->getWeapon()) beam_->getWeapon()->showFingerTip(false);
    lastStruck_.clear();
}
