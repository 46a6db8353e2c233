/*
 * Turns one fish hit into a chain of frozen fish, draws it link by link and pays for it in one
 * sum. onCollision starts it: the struck fish goes into chain_, Attack adds the others and fills
 * coinsWon_, and active_ then lets invokeScheduleLoop work. Each call of the loop compares
 * elapsed_ with nextStart_ and linkCompleteTime_ to wait, grow the current bolt or go on to the
 * next link. Past the last link it catches the chain and ends the bullet, while the coins wait for
 * onDestory.
 */
#include "weapons/ThunderChain.h"

#include <algorithm>
#include <cmath>

#include "base/PersonalAudioEngine.h"
#include "economy/ChanceMgr.h"
#include "economy/CreditPath.h"
#include "engine/action/Actions.h"
#include "engine/cache/AnimationCache.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/scene/Sprite.h"
#include "fish/Fish.h"
#include "fish/FishLayer.h"
#include "weapons/Bullet.h"
#include "weapons/CannonLayer.h"
#include "weapons/PhysicsMgr.h"
#include "weapons/Weapon.h"

using eng::Vec2;

float ThunderChain::CHAIN_DELAY = 0.05f;
float ThunderChain::MAX_COUGHT = 30.0f;
std::string ThunderChain::ThunderChainSpriteName = "ef_t5_01.png";

namespace {
constexpr const char* kRingFrame = "ef_t04_01.png";

// An animation missing from the cache leaves the sprite on its still frame.
void runForever(eng::Sprite* sprite, const char* animation) {
    if (eng::Animation* a = eng::AnimationCache::getInstance()->getAnimation(animation))
        if (eng::RefPtr<eng::Animate> animate = eng::Animate::create(a))
            sprite->runAction(eng::RepeatForever::create(animate));
}
}  // namespace

void ThunderChain::Init(int id, int cannonSN, eng::Node* node) {
    BaseBulletInit(id, cannonSN);
    // Null when the node is not a Bullet, so each use of bullet_ below is guarded.
    bullet_ = dynamic_cast<Bullet*>(node);
    // With both deadlines at zero, the first loop call after a hit starts the first link without
    // waiting.
    elapsed_ = growth_ = linkLength_ = growthSpeed_ = linkCompleteTime_ = nextStart_ = 0;
    active_ = false;
    chain_.clear();
    linkIndex_ = 0;
    currentLink_ = nullptr;
    coinsWon_ = 0;
}

bool ThunderChain::onCollision(eng::PhysicsBody* ownBody, eng::PhysicsBody* otherBody) {
    if (active_ || !otherBody) return false;
    auto* bullet = ownBody ? dynamic_cast<Bullet*>(ownBody->getNode()) : bullet_;
    Fish* fish =
        otherBody->getCategoryBitmask() == kCategoryFish ? dynamic_cast<Fish*>(otherBody->getNode()) : nullptr;
    if (!fish) {
        // It vanishes at the edge without effect.
        if (bullet) bullet->end();
        return false;
    }
    // The shot is not ended here: it flies on past such a fish and can still strike another.
    if (!fish->getCanBeBeaten() || fish->getFishType() == FISH_BONUS) return false;
    // Marked before Attack searches the sea, so the struck fish is already out of play when the
    // others are picked.
    fish->setCanBeBeaten(false);
    chain_.assign(1, eng::RefPtr<Fish>(fish));
    Attack(otherBody);
    if (ownBody) ownBody->setEnabled(false);
    if (bullet) {
        if (bullet->getPicture()) bullet->getPicture()->setVisible(false);
        // makeRing and makeBolt add their sprites to this batch node, so it has to exist before
        // the loop first runs.
        bullet->CreateBatchNode("ThunderChain");
    }
    active_ = true;
    return false;
}

void ThunderChain::Attack(eng::PhysicsBody* fishBody) {
    (void)fishBody;
    ShotHost* scene = bullet_ ? bullet_->getShotHost() : nullptr;
    FishLayer* sea = scene ? scene->getFishLayer() : nullptr;
    // Without a scene or fish layer the chain stays at the struck fish alone and coinsWon_ stays
    // 0.
    if (sea) {
        std::vector<Fish*> more;
        sea->CoughtFishByItemValue(getItemValue(), static_cast<int>(MAX_COUGHT), getBet(), more, coinsWon_);
        for (Fish* fish : more) chain_.emplace_back(fish);
    }
    // Covers the struck fish too: with its body disabled and its actions paused, each fish stays
    // where the bolts will be drawn to it.
    for (const auto& fish : chain_) {
        if (eng::PhysicsBody* body = eng::PhysicsBody::of(fish.get())) body->setEnabled(false);
        fish->setCanBeBeaten(false);
        fish->setOnChainState(true);
        fish->pause();
    }
}

// Goes through world space because the fish and the bullet may hang under different parents.
Vec2 ThunderChain::placeOf(Fish* fish) const {
    const Vec2 world =
        fish->getParent() ? fish->getParent()->convertToWorldSpace(fish->getPosition()) : fish->getPosition();
    eng::Node* parent = bullet_ ? bullet_->getParent() : nullptr;
    return parent ? parent->convertToNodeSpace(world) : world;
}

eng::Sprite* ThunderChain::makeRing(Fish* fish, int zOrder) {
    if (!bullet_ || !fish) return nullptr;
    eng::Sprite* ring = bullet_->CreateSpriteAndAddToBatchNode(kRingFrame, placeOf(fish));
    ring->setLocalZOrder(zOrder);
    const float ringWidth = ring->getContentSize().width;
    if (eng::Sprite* picture = fish->getFishSprite(); picture && ringWidth > 0) {
        const eng::Size size = picture->getContentSize();
        // The ring's width is matched to the picture's longer side: a 120 x 80 fish and a ring 60
        // wide give a scale of 2.
        ring->setScale(std::max(size.width, size.height) / ringWidth);
    }
    ring->runAction(eng::RepeatForever::create(eng::RotateBy::create(1.5f, 360)));
    runForever(ring, "aniThunderCircle");
    return ring;
}

eng::Sprite* ThunderChain::makeBolt(Fish* from, Fish* to, float& length) {
    length = 0;
    if (!bullet_ || !from || !to) return nullptr;
    const Vec2 a = placeOf(from), b = placeOf(to);
    eng::Sprite* bolt = bullet_->CreateSpriteAndAddToBatchNode(ThunderChainSpriteName, a);
    // Anchored at the middle of its bottom edge, the bolt stays fixed on the first fish while its
    // vertical scale stretches it towards the second.
    bolt->setAnchorPoint(Vec2(0.5f, 0));
    float angle = 0;
    PhysicsMgr::Get2DRotationAngle(a, b, angle);
    bolt->setRotation(angle);
    runForever(bolt, "aniThunderChain");
    length = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y));
    return bolt;
}

void ThunderChain::finish(Bullet* bullet) {
    active_ = false;
    if (bullet) bullet->end();
}

void ThunderChain::invokeScheduleLoop(eng::Node* node, float dt) {
    if (!active_) return;
    auto* bullet = dynamic_cast<Bullet*>(node);
    elapsed_ += dt;
    // The pause before a link: its bolt already exists but is still hidden.
    if (elapsed_ < nextStart_) return;
    // The fallback of 1 keeps the divisions below defined when there is no bolt or its height is
    // zero.
    const float boltHeight =
        currentLink_ && currentLink_->getContentSize().height > 0 ? currentLink_->getContentSize().height : 1;
    if (elapsed_ < linkCompleteTime_) {
        growth_ += dt;
        if (currentLink_) {
            // A 200 unit link grows at 200 / 0.05 = 4000 units a second; after 0.02 s a bolt 100
            // high has scale 0.02 * 4000 / 100 = 0.8, on its way to 2.
            currentLink_->setScaleY(growth_ * growthSpeed_ / boltHeight);
            currentLink_->setVisible(true);
        }
        return;
    }
    // Frames seldom land exactly on the deadline, so the finished bolt is set to its exact length.
    if (currentLink_) {
        currentLink_->setScaleY(linkLength_ / boltHeight);
        currentLink_->setVisible(true);
    }
    growth_ = 0;
    const int n = static_cast<int>(chain_.size());
    const int i = linkIndex_;
    if (n == 1) {
        makeRing(chain_[0].get());
        nextStart_ = elapsed_ + 1.0f;
        linkCompleteTime_ = nextStart_ + CHAIN_DELAY;
    } else if (i < n - 1) {
        currentLink_ = makeBolt(chain_[i].get(), chain_[i + 1].get(), linkLength_);
        if (currentLink_) {
            currentLink_->setVisible(false);
            currentLink_->setScaleY(0);
        }
        growthSpeed_ = linkLength_ / CHAIN_DELAY;
        makeRing(chain_[i].get());
        if (i % 3 == 0) PersonalAudioEngine::GetInstance()->playSound(14, false);
        // The first link waits longer than the rest. With three fish, bolts are created at 0 s and
        // about 0.55 s, and the chain is caught at about 0.70 s.
        nextStart_ = elapsed_ + (i == 0 ? 0.5f : 0.1f);
        linkCompleteTime_ = nextStart_ + CHAIN_DELAY;
    }
    linkIndex_ = i + 1;
    if (linkIndex_ >= n) {
        std::vector<eng::RefPtr<Fish>> caught;
        // Emptying chain_ first keeps onDestory from catching these fish again, and the local
        // references hold them alive through beCaught.
        caught.swap(chain_);
        for (const auto& fish : caught) fish->beCaught(true);
        finish(bullet);
    }
}

void ThunderChain::onDestory(eng::Node* node) {
    // A chain cut short (the scene leaving) still takes the fish it froze: they were paid for below.
    std::vector<eng::RefPtr<Fish>> left;
    left.swap(chain_);
    for (const auto& fish : left)
        if (!fish->getDead()) fish->beCaught(true);
    active_ = false;
    // The sum is paid here, so a chain that ends early is still paid; clearing coinsWon_
    // afterwards keeps a second call from paying again.
    if (coinsWon_ >= 1) {
        const int bet = getBet();
        CreditPathScope paidBy(CreditPath::ThunderChains);
        earnMoney(node, coinsWon_, bet);
        // The second value is the win as a multiple of the bet: 600 coins at a bet of 20 show 30.
        // A zero bet shows 0 instead of dividing by it.
        showWinValueAddValue(coinsWon_, bet != 0 ? coinsWon_ / bet : 0);
        ChanceMgr::GetInstance()->AddNegtiveBuffer(-static_cast<double>(coinsWon_));
        coinsWon_ = 0;
        PersonalAudioEngine::GetInstance()->playSound(8, false);
    }
    currentLink_ = nullptr;  // A win slot a caller gave this bullet is not left taken.
    showWinValueDestroyBullet();
}
