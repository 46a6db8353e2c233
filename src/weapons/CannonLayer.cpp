/*
 * Builds the gun at the bottom centre and turns aim and shot requests into bullets with a body, a
 * velocity and a filled record. A shot goes through the weapon, which makes the bullet, then
 * makeBulletBody, then initBulletData; the player's own shots also spend the armed special weapon.
 * The level decides the cannon and bet lists, and arming a special weapon overrides the cannon and
 * bet until removeSpecialCannon restores them from the two list indices. So the lists must be
 * filled before the weapon is made, and shots get a body only while a physics manager is held,
 * which ends in onExit.
 */
#include "weapons/CannonLayer.h"

#include <cmath>

#include "base/PersonalAudioEngine.h"
#include "base/TextFormat.h"
#include "data/DataDefine.h"
#include "economy/ShowWinValueMgr.h"
#include "economy/UserDataMgr.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/cache/AnimationCache.h"
#include "engine/cache/ShaderCache.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/platform/Director.h"
#include "engine/render/ShaderProgram.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "fish/Fish.h"
#include "items/ItemMgr.h"
#include "weapons/BaseBullet.h"

using eng::RefPtr;
using eng::Vec2;

namespace {

// Base draw order: the switch buttons and the cost label sit one above it, the muzzle flash and
// the special glow two above.
constexpr int kWeaponZ = 100;
const eng::Color3B kGrey(128, 128, 128);
const eng::Color3B kWhite(255, 255, 255);

// Registers an animation once per name, so building a second layer reuses the first one's. If a
// frame is missing nothing is stored under the name, and the next layer tries again.
void addFrameAnimation(const char* name, const std::vector<std::string>& frames) {
    eng::AnimationCache* cache = eng::AnimationCache::getInstance();
    if (cache->getAnimation(name)) return;
    std::vector<RefPtr<eng::SpriteFrame>> list;
    for (const std::string& frame : frames) {
        eng::SpriteFrame* f = eng::SpriteFrameCache::getInstance()->findSpriteFrame(frame);
        if (!f) {
            eng::log("CannonLayer: frame %s of %s is missing", frame.c_str(), name);
            return;
        }
        list.emplace_back(f);
    }
    cache->addAnimation(eng::Animation::createWithSpriteFrames(list, 0.05f).get(), name);
}

// Unit vector of v. A zero vector gives straight up instead of a division by zero; fireChainOnFish
// relies on this, as it fires from a point to the same point.
Vec2 normalised(const Vec2& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y);
    return length > 0 ? Vec2(v.x / length, v.y / length) : Vec2(0, 1);
}

}  // namespace

RefPtr<CannonLayer> CannonLayer::create(PhysicsMgr* physicsMgr) {
    RefPtr<CannonLayer> layer(new CannonLayer());
    return layer->initWithPhysicsMgr(physicsMgr) ? layer : nullptr;
}

bool CannonLayer::initWithPhysicsMgr(PhysicsMgr* physicsMgr) {
    if (!eng::Layer::init()) return false;
    physicsMgr_ = physicsMgr;
    addFrameAnimation("CoinAnimation", {"ef_c_0001.png", "ef_c_0002.png", "ef_c_0003.png", "ef_c_0004.png"});
    addFrameAnimation("aniThunderChain", {"ef_t5_01.png", "ef_t5_03.png"});
    eng::ShaderCache* shaders = eng::ShaderCache::getInstance();
    // The program is shared through the cache by name. If it cannot be made, the layer is still
    // built and the name stays unregistered.
    if (!shaders->getProgram("ThunderChain")) {
        RefPtr<eng::ShaderProgram> program =
            eng::ShaderProgram::create("ThunderChain", "shader/ThunderChain.vsh", "shader/ThunderChain.fsh");
        if (program) {
            program->bindAttribute("a_position", eng::ShaderProgram::kAttribPosition);
            program->bindAttribute("a_color", eng::ShaderProgram::kAttribColor);
            program->bindAttribute("a_texCoord", eng::ShaderProgram::kAttribTexCoord);
            shaders->addProgram(program.get(), "ThunderChain");
        }
    }

    // Must be null before notifyPlayerLevelUp, which then only fills the lists and leaves the
    // cannon alone; the weapon is made afterwards from the chosen list entry.
    weapon_ = nullptr;
    lockSwitchCannon_ = false;
    UserDataMgr* user = UserDataMgr::GetInstance();
    notifyPlayerLevelUp(user->getLevel(), user->getCurrentLevel());
    // Without a cannon there is nothing to give Weapon::create, so init fails and create returns
    // null.
    if (cannonList_.empty()) {
        eng::log("CannonLayer: no cannon for level %d", user->getLevel());
        return false;
    }
    const eng::Size vs = eng::Director::getInstance()->getVisibleSize();
    weapon_ = Weapon::create(cannonList_[cannonIndex_]);
    if (!weapon_) return false;
    // The picture can be null for an id without one; the height then counts as 0 and the weapon
    // sits on the bottom edge. A picture 100 high puts it at y = 26.
    eng::Sprite* picture = weapon_->getCannon()->getCurCannonSprite();
    const float pictureHeight = picture ? picture->getContentSize().height : 0;
    weapon_->setPosition(Vec2(vs.width / 2, 0.26f * pictureHeight));
    addChild(weapon_.get(), kWeaponZ);

    // Both buttons share this handler; switchCannon tells them apart by comparing the sender with
    // nextBtn_.
    auto onSwitch = [this](eng::Ref* sender) { switchCannon(sender); };
    RefPtr<eng::Sprite> prevNormal = eng::Sprite::createWithSpriteFrameName("uiback_2.png");
    RefPtr<eng::Sprite> prevSelected = eng::Sprite::createWithSpriteFrameName("uiback_2.png");
    RefPtr<eng::Sprite> nextNormal = eng::Sprite::createWithSpriteFrameName("uiback_1.png");
    RefPtr<eng::Sprite> nextSelected = eng::Sprite::createWithSpriteFrameName("uiback_1.png");
    prevBtn_ = eng::MenuItemSprite::create(prevNormal.get(), prevSelected.get(), onSwitch);
    nextBtn_ = eng::MenuItemSprite::create(nextNormal.get(), nextSelected.get(), onSwitch);
    prevBtn_->setPosition(Vec2(-79, 0));
    nextBtn_->setPosition(Vec2(82.5f, 0));
    menu_ = eng::Menu::create({prevBtn_.get(), nextBtn_.get()});
    menu_->setPosition(Vec2(vs.width / 2, prevNormal->getContentSize().height / 2));
    addChild(menu_.get(), kWeaponZ + 1);

    fastShoot_ = autoShoot_ = specialArmed_ = false;
    specialEff_ = shootEff_ = nullptr;

    // What the next shot costs, on the bar right of the cannon's switches; it follows the cannon and the
    // bet as they change.
    costLabel_ = eng::LabelTTF::create("", "fonts/Marker Felt.ttf", 19);
    costLabel_->setName("shotCost");
    costLabel_->setPosition(Vec2(vs.width / 2 + 178, 34));
    addChild(costLabel_.get(), kWeaponZ + 1);
    RefreshShotCost();
    // Polling each frame means the code that changes the cannon, the bet or the armed state need
    // not know about the label.
    schedule([this](float) { RefreshShotCost(); }, "CannonLayer.shotCost");
    return true;
}

// A cannon of level 3 with a bet of 20 costs 60.
int CannonLayer::getShotCost() const {
    if (specialArmed_ || !weapon_) return 0;
    return weapon_->getCannon()->getCannonLV() * currentBet_;
}

void CannonLayer::RefreshShotCost() {
    if (!costLabel_) return;
    const int cost = getShotCost();
    // Keeps the per-frame call cheap: the text is rebuilt only when the cost changes. The test for
    // an empty string lets the first text through whatever the cost is.
    if (cost == shownCost_ && !costLabel_->getString().empty()) return;
    shownCost_ = cost;
    costLabel_->setString(specialArmed_ ? std::string("Free shot")
                                        : "Shot " + TextFormat::GroupDigits(std::to_string(cost)));
}

// Lets go of the physics manager: from here on new bullets and nets get no body and the Destory
// calls do nothing, until SetPhysicsMgr supplies a manager. The two effect nodes are made anew on
// their next use.
void CannonLayer::onExit() {
    eng::Layer::onExit();
    physicsMgr_ = nullptr;
    shootEff_ = nullptr;
    specialEff_ = nullptr;
}

// ------------------------------------------------------------------ aiming and firing

void CannonLayer::aimAt(const Vec2& point) {
    if (weapon_) weapon_->aimAt(point);
}

Vec2 CannonLayer::getRotatedGunPoint() const {
    if (!weapon_) return Vec2::ZERO;
    Cannon* cannon = weapon_->getCannon();
    // Rotation is in clockwise degrees, while the formula below wants counter-clockwise radians,
    // hence the minus sign and the factor pi/180. With a rotation of 90 and a gun point of (0,
    // 50), r is -pi/2 and the result is (50, 0): the muzzle points right.
    const float r = -cannon->getRotation() * 0.017453292f;
    const Vec2 g = cannon->getGunPoint();
    const Vec2 rotated(g.x * std::cos(r) - g.y * std::sin(r), g.x * std::sin(r) + g.y * std::cos(r));
    return convertToWorldSpace(weapon_->getPosition() + rotated);
}

int CannonLayer::shootTo(const Vec2& target) {
    if (!weapon_) return 0;
    Cannon* cannon = weapon_->getCannon();
    // Bullet and level are read from the cannon at the moment of firing, so an armed special
    // weapon fires the bullet that switchSpecialBullet put there.
    return shootTo(cannon->getDefaultBullet(), cannon->getCannonLV(), getRotatedGunPoint(), target);
}

eng::PhysicsBody* CannonLayer::makeBulletBody(Bullet* bullet) {
    // A null result is allowed: initBulletData still fills the record and only leaves out the
    // velocity.
    if (!physicsMgr_ || !bullet) return nullptr;
    return physicsMgr_->Create(PhysicsMgr::CREATE_BULLET, bullet, bullet->getContentSize(),
                               bullet->getBulletType(), bullet->getBulletId());
}

int CannonLayer::shootTo(int bulletId, int cannonLevel, const Vec2& from, const Vec2& to) {
    // A refused shot returns before the armed state is touched, so the special weapon is not used
    // up by it.
    if (!weapon_ || !weapon_->shootTo(bulletId, weapon_->getCannon()->getSN(), from, to, true)) return 0;
    Bullet* bullet = weapon_->getNewestBullet();
    eng::PhysicsBody* body = makeBulletBody(bullet);
    initBulletData(bullet, cannonLevel, body, normalised(to - from), -1);
    // Runs after initBulletData on purpose: the record has by then taken the armed bet, which
    // removeSpecialCannon below replaces with the list's bet.
    if (specialArmed_) {
        if (BaseBullet* record = bullet->getRecord()) {
            record->setItemValue(specialItemValue_);
            // The item value goes to one bullet only. Armed with 500, the first shot carries 500
            // and a further shot under the same arming carries 0.
            specialItemValue_ = 0;
            // A short-lived bullet ends the arming with this shot. With a lifetime of 1 or more
            // the special cannon stays until removeSpecialCannon is called from elsewhere.
            if (record->getLifeTime() < 1.0f) removeSpecialCannon();
        }
        if (bullet->getBulletType() != BULLET_PHASER) enableShootEff(true);
        enableSpecialCannonEffect(false);
    }
    return 1;
}

int CannonLayer::shootTo(int bulletId, int cannonSN, int cannonLevel, const Vec2& from, const Vec2& to,
                         int itemValue, int showWinValueId, bool playEffect) {
    // Cannon id and level come from the caller, and the armed state, flash and glow stay as they
    // are. The bet is still the gun's current one, set in initBulletData.
    if (!weapon_ || !weapon_->shootTo(bulletId, cannonSN, from, to, playEffect)) return 0;
    Bullet* bullet = weapon_->getNewestBullet();
    eng::PhysicsBody* body = makeBulletBody(bullet);
    initBulletData(bullet, cannonLevel, body, normalised(to - from), showWinValueId);
    // Zero or less leaves the record's own value alone, so the odds engine decides the catch.
    if (itemValue > 0)
        if (BaseBullet* record = bullet->getRecord()) record->setItemValue(itemValue);
    return 1;
}

void CannonLayer::initBulletData(Bullet* bullet, int cannonLevel, eng::PhysicsBody* body, const Vec2& direction,
                                 int showWinValueId) {
    if (!bullet) return;
    BaseBullet* record = bullet->getRecord();
    if (record) {
        float speed = record->getSpeed();
        if (fastShoot_) speed *= record->getFastShootSpeedRate();
        // The speed is cut to a whole number after the fast-shoot rate: 333 at a rate of 1.25 is
        // 416.25 and flies at 416. The flag is read only here, so switching it does not change
        // this bullet later.
        speed = std::trunc(speed);
        if (body) body->setVelocity(direction * speed);
        record->setCannonLv(cannonLevel);
        record->setBet(currentBet_);
        record->setShowWinValueID(showWinValueId);
    }
    bullet->scheduleOnceBullet();
}

// ------------------------------------------------------------------ cannons and bets

void CannonLayer::switchCannon(eng::Ref* sender) {
    if (lockSwitchCannon_ || cannonList_.empty() || !weapon_) return;
    const int count = static_cast<int>(cannonList_.size());
    // Any sender other than the next button steps back. Both ways wrap: with 5 cannons, next goes
    // from index 4 to 0 and previous from 0 to 4.
    if (sender == nextBtn_.get())
        cannonIndex_ = (cannonIndex_ + 1) % count;
    else
        cannonIndex_ = cannonIndex_ - 1 < 0 ? count - 1 : cannonIndex_ - 1;
    weapon_->getCannon()->setSN(cannonList_[cannonIndex_]);
    PersonalAudioEngine::GetInstance()->playSound(5, false);
}

int CannonLayer::switchBet() {
    // With no bets for the level the current bet simply stays in force.
    if (betList_.empty()) return currentBet_;
    betIndex_ = (betIndex_ + 1) % static_cast<int>(betList_.size());
    currentBet_ = betList_[betIndex_];
    PersonalAudioEngine::GetInstance()->playSound(6, false);
    return currentBet_;
}

void CannonLayer::setCannonRange(int level) {
    DataDefine::GetInstance()->setCannonRange(level, cannonList_);
    // Selects the last cannon of the new list but does not touch the weapon; notifyPlayerLevelUp
    // puts it on the gun.
    cannonIndex_ = cannonList_.empty() ? 0 : static_cast<int>(cannonList_.size()) - 1;
}

void CannonLayer::setBetsRange(int level, int location) {
    DataDefine::GetInstance()->setBetRange(level, location, betList_);
    betIndex_ = betList_.empty() ? 0 : static_cast<int>(betList_.size()) - 1;
    // An armed special weapon keeps its item's bet; the new list's bet comes when it is disarmed.
    if (!betList_.empty() && !specialArmed_) currentBet_ = betList_[betIndex_];
}

void CannonLayer::notifyPlayerLevelUp(int level, int location) {
    // Both lists are refreshed even while a special weapon is armed. Only their indices move then,
    // and removeSpecialCannon later applies the new level's choice.
    setBetsRange(level, location);
    setCannonRange(level);
    ShowWinValueMgr::GetInstance()->SetBigWinRange(level);
    // An armed special weapon keeps its cannon (and with it its bullet) until it is disarmed.
    if (weapon_ && !cannonList_.empty() && !specialArmed_) weapon_->getCannon()->setSN(cannonList_[cannonIndex_]);
    cannonStage_ = DataDefine::getCannonStagebyUserLV(level);
}

// ------------------------------------------------------------------ special bullets

int CannonLayer::switchSpecialBullet(int itemId, int bet, int specialItemValue) {
    CommonItemInfo* row = ItemMgr::GetInstance()->getItemInfo(itemId);
    // Checked before anything changes, so a failed call leaves the gun as it was.
    if (!row || !weapon_) return 0;
    const int bulletId = row->bulletType;
    const BulletData& data = DataDefine::GetInstance()->getBulletData(bulletId);
    Cannon* cannon = weapon_->getCannon();
    // setSN copies the cannon's record, so the item's bullet has to be set after it or it would be
    // overwritten.
    cannon->setSN(data.specialCannon);
    cannon->setDefaultBullet(bulletId);
    specialItemValue_ = specialItemValue;
    // betIndex_ is left alone, which is what lets removeSpecialCannon find the player's bet again.
    currentBet_ = bet;
    // A switch while armed would call setSN and lose the special bullet.
    SetLockSwitchCannon(true);
    specialArmed_ = true;
    enableSpecialCannonEffect(true);
    if (data.type == BULLET_PHASER) weapon_->showFingerTip(true);
    return 1;
}

void CannonLayer::removeSpecialCannon() {
    // The bet is restored first because the host is told the restored value below. An empty list
    // leaves the bet or cannon as it is.
    if (!betList_.empty()) currentBet_ = betList_[betIndex_];
    if (weapon_ && !cannonList_.empty()) weapon_->getCannon()->setSN(cannonList_[cannonIndex_]);
    SetLockSwitchCannon(false);
    if (ShotHost* host = getShotHost()) host->resetUILockBet(currentBet_);
    specialArmed_ = false;
}

void CannonLayer::SetLockSwitchCannon(bool lock) {
    // The grey is only a look; what stops a press is the flag, which switchCannon tests.
    const eng::Color3B color = lock ? kGrey : kWhite;
    if (prevBtn_) prevBtn_->setColor(color);
    if (nextBtn_) nextBtn_->setColor(color);
    lockSwitchCannon_ = lock;
}

// ------------------------------------------------------------------ effects

void CannonLayer::enableShootEff(bool on) {
    if (!shootEff_) {
        shootEff_ = eng::Node::create();
        RefPtr<eng::Sprite> flash = eng::Sprite::createWithSpriteFrameName("ef_f01.png");
        // Anchored at its bottom centre, so the flash grows out of the muzzle and turns about it.
        flash->setAnchorPoint(Vec2(0.5f, 0));
        shootEff_->addChild(flash.get(), 0, 0);
    }
    if (on) {
        // A flash still on show is not restarted: a shot 0.3 s after the last one leaves the
        // running 1 s fade alone.
        if (shootEff_->getParent()) return;
        shootEff_->setPosition(convertToNodeSpace(getRotatedGunPoint()));
        if (weapon_) shootEff_->setRotation(weapon_->getCannon()->getRotation());
        eng::Node* flash = shootEff_->getChildByTag(0);
        // The previous fade left the sprite at opacity 0, and the same sprite is used again.
        flash->setOpacity(255);
        flash->runAction(eng::Sequence::create(
            {eng::FadeTo::create(1.0f, 0), eng::CallFunc::create([this] { ShootEffEnd(); })}));
        addChild(shootEff_.get(), kWeaponZ + 2);
    } else {
        if (eng::Node* flash = shootEff_->getChildByTag(0)) flash->stopAllActions();
        shootEff_->stopAllActions();
        // Taking the node off its parent is also what allows the next flash, as the parent is the
        // test for one on show. The fade arrives here through ShootEffEnd.
        if (shootEff_->getParent()) shootEff_->removeFromParent();
    }
}

void CannonLayer::ShootEffEnd() { enableShootEff(false); }

void CannonLayer::enableSpecialCannonEffect(bool on) {
    if (!specialEff_) {
        specialEff_ = eng::Node::create();
        auto glow = [&](int tag, const char* frame, float rotation) {
            RefPtr<eng::Sprite> s = eng::Sprite::createWithSpriteFrameName(frame);
            s->setRotation(rotation);
            specialEff_->addChild(s.get(), 0, tag);
            return s;
        };
        // Tags 1 to 4 are how the loop below finds the sprites and picks each one's pulse. The
        // large angles are whole turns plus a rest: 3437.75 is 9 turns and 197.75 degrees,
        // 15469.86 is 42 turns and 349.86 degrees.
        glow(1, "ef_s_s_22.png", 0);
        glow(2, "ef_s_s_22.png", 3437.75f);
        glow(3, "ef_s_s_22.png", 15469.86f);
        glow(4, "ef_s_s_20.png", 0)->setOpacity(40);
    }
    auto children = [&](auto fn) {
        for (int tag = 1; tag <= 4; ++tag)
            if (eng::Node* n = specialEff_->getChildByTag(tag)) fn(tag, n);
    };
    if (on) {
        specialEff_->setPosition(convertToNodeSpace(getRotatedGunPoint()));
        children([](int tag, eng::Node* n) {
            // Turning the glow on twice would otherwise leave two endless pulses pulling at the
            // same scale.
            n->stopAllActions();
            RefPtr<eng::ActionInterval> pulse;
            // Each pulse jumps to its full scale in no time and then shrinks. The cycles last 0.4,
            // 0.6, 0.8 and 1.0 s, pauses included, so the sprites drift out of step; the first
            // three meet again every 2.4 s.
            switch (tag) {
                case 1:
                    pulse = eng::Sequence::create({eng::ScaleTo::create(0, 3), eng::ScaleTo::create(0.4f, 0)});
                    break;
                case 2:
                    pulse = eng::Sequence::create(
                        {eng::ScaleTo::create(0, 3), eng::ScaleTo::create(0.5f, 0), eng::DelayTime::create(0.1f)});
                    break;
                case 3:
                    pulse = eng::Sequence::create(
                        {eng::ScaleTo::create(0, 3), eng::ScaleTo::create(0.6f, 0), eng::DelayTime::create(0.2f)});
                    break;
                default:
                    pulse = eng::Sequence::create({eng::ScaleTo::create(0, 6), eng::ScaleTo::create(1.0f, 0.5f)});
                    break;
            }
            n->runAction(eng::RepeatForever::create(pulse));
        });
        if (!specialEff_->getParent()) addChild(specialEff_.get(), kWeaponZ + 2);
    } else {
        specialEff_->stopAllActions();
        children([](int, eng::Node* n) { n->stopAllActions(); });
        if (specialEff_->getParent()) specialEff_->removeFromParent();
    }
}

// ------------------------------------------------------------------ physics

eng::PhysicsBody* CannonLayer::CreateFishNet(int bulletType, eng::Node* netNode, const eng::Size& size,
                                             int bulletId) {
    if (!physicsMgr_) return nullptr;
    return physicsMgr_->Create(PhysicsMgr::CREATE_NET, netNode, size, bulletType, bulletId);
}

void CannonLayer::DestoryBullet(eng::Node* bullet) {
    // After onExit there is no manager and the call does nothing.
    if (physicsMgr_) physicsMgr_->Destory(bullet);
}

void CannonLayer::DestoryFishNet(eng::Node* net) { DestoryBullet(net); }

namespace {
// Ids of bullet records in DataDefine, not bullet types.
constexpr int kThunderChainBullet = 26;
constexpr int kThunderDiffusionBullet = 32;
}  // namespace

void CannonLayer::KillThunderFish(Fish* fish, int itemValue) {
    fireChainOnFish(kThunderChainBullet, fish, itemValue);
}

void CannonLayer::KillThunderDiffusionFish(Fish* fish, int itemValue) {
    fireChainOnFish(kThunderDiffusionBullet, fish, itemValue);
}

void CannonLayer::fireChainOnFish(int bulletId, Fish* fish, int itemValue) {
    if (!fish || !weapon_) return;
    fish->pause();
    // Level and cannon come from the bullet's own special cannon, not from the one the player has
    // chosen.
    const BulletData& rec = DataDefine::GetInstance()->getBulletData(bulletId);
    const CannonData& cannon = DataDefine::GetInstance()->getCannonData(rec.specialCannon);
    // shootTo takes screen points, so the fish's position is converted from its parent's space;
    // without a parent it is used as it stands.
    const Vec2 at =
        fish->getParent() ? fish->getParent()->convertToWorldSpace(fish->getPosition()) : fish->getPosition();
    // Start and target are the same point. An item value of 10 on a fish with odds of 30 makes a
    // shot worth 300; -1 means no slot in the win display.
    if (!shootTo(bulletId, cannon.id, cannon.cannonLV, at, at, itemValue * fish->getOdds(), -1, false)) return;
    Bullet* bullet = weapon_->getNewestBullet();
    eng::PhysicsBody* body = eng::PhysicsBody::of(bullet);
    BaseBullet* record = bullet ? bullet->getRecord() : nullptr;
    eng::PhysicsBody* fishBody = eng::PhysicsBody::of(fish);
    if (!bullet || !body || !record || !fishBody) return;
    // It stands on the fish and strikes at once.
    body->setVelocity(Vec2::ZERO);
    if (bullet->getPicture()) bullet->getPicture()->setVisible(false);
    // Called directly, so the strike does not wait for the physics step to report a contact. The
    // record already holds its level, bet and item value from shootTo.
    record->onCollision(body, fishBody);
}
