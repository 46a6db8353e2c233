/*
 * Draws the bolts of a struck chain all at once, as a star around the first fish, and settles the
 * fish when the bullet is destroyed. The collision and the choice of fish are inherited;
 * linkIndex_ serves here as a stage: 0 before the ring, 1 before the bolts, and the chain's size
 * once they stand. Unlike the base loop, this one leaves chain_ filled when it finishes, because
 * onDestory reads the fish to pay and catch from it.
 */
#include "weapons/ThunderChainDiffusion.h"

#include "base/PersonalAudioEngine.h"
#include "economy/ChanceMgr.h"
#include "economy/CreditPath.h"
#include "economy/ShowWinValueMgr.h"
#include "engine/cache/ShaderCache.h"
#include "engine/scene/Sprite.h"
#include "fish/Fish.h"
#include "weapons/Bullet.h"
#include "weapons/CannonLayer.h"

namespace {
// World position, the space in which alterGold takes its point.
eng::Vec2 screenOf(Fish* fish) {
    return fish->getParent() ? fish->getParent()->convertToWorldSpace(fish->getPosition()) : fish->getPosition();
}
}  // namespace

void ThunderChainDiffusion::invokeScheduleLoop(eng::Node* node, float dt) {
    if (!active_) return;
    auto* bullet = dynamic_cast<Bullet*>(node);
    const int n = static_cast<int>(chain_.size());
    if (linkIndex_ == 0) {
        // With no second fish there is nothing to draw, so the bullet ends at once and onDestory
        // settles the struck fish.
        if (n <= 1) {
            finish(bullet);
            return;
        }
        // The high z-order puts the ring above the bolts, which all start at this fish.
        makeRing(chain_[0].get(), 100);
        linkIndex_ = 1;
    }
    elapsed_ += dt;
    if (elapsed_ < nextStart_) return;
    if (elapsed_ < linkCompleteTime_) {
        growth_ += dt;
        return;
    }
    // Reached once the bolts have stood for STAND_SECONDS plus CHAIN_DELAY, about 2.05 s.
    if (linkIndex_ == n) {
        finish(bullet);
        return;
    }
    eng::ShaderProgram* program = eng::ShaderCache::getInstance()->getProgram("ThunderChain");
    for (int k = 1; k < n; ++k) {
        float length = 0;
        eng::Sprite* bolt = makeBolt(chain_[0].get(), chain_[k].get(), length);
        if (!bolt) continue;
        const float height = bolt->getContentSize().height;
        // Stretched to full length straight away; these bolts do not grow.
        bolt->setScaleY(height > 0 ? length / height : 1);
        bolt->setScaleX(1.5f);
        bolt->setVisible(true);
        if (program) bolt->setShaderProgram(program);
        if (k % 3 == 0) PersonalAudioEngine::GetInstance()->playSound(14, false);
    }
    nextStart_ = elapsed_ + STAND_SECONDS;
    linkCompleteTime_ = nextStart_ + CHAIN_DELAY;
    linkIndex_ = n;
}

void ThunderChainDiffusion::onDestory(eng::Node* node) {
    CreditPathScope paidBy(CreditPath::ThunderChains);
    active_ = false;
    currentLink_ = nullptr;
    std::vector<eng::RefPtr<Fish>> chain;
    // Taking the chain out of the member makes a repeated call find it empty and pay nothing.
    chain.swap(chain_);
    // A bullet that struck nothing pays nothing.
    if (chain.empty()) {
        showWinValueDestroyBullet();
        return;
    }
    ShotHost* scene = Bullet::ShotHostOf(node);
    const int bet = getBet();
    int oddsSum = 0;
    if (coinsWon_ < 1) {
        Fish* struck = chain.front().get();
        // No win came from the search, so the struck fish pays its own price: odds of 12 at a bet
        // of 50 give 600 coins.
        coinsWon_ = struck->getOdds() * bet;
        if (scene) scene->alterGold(coinsWon_, screenOf(struck), bet, false);
        oddsSum = struck->getOdds();
        if (!struck->getDead()) struck->beCaught(true);
    } else {
        // Starts at 1: the struck fish is caught with the others below but adds no coins or odds
        // here. Payment comes before any beCaught, while the fish are still in their frozen
        // places.
        for (size_t k = 1; k < chain.size(); ++k) {
            Fish* fish = chain[k].get();
            if (scene) scene->alterGold(fish->getOdds() * bet, screenOf(fish), bet, false);
            oddsSum += fish->getOdds();
        }
        for (const auto& fish : chain)
            if (!fish->getDead()) fish->beCaught(true);
    }
    ShowWinValueMgr::GetInstance()->ShowWinValue(coinsWon_, oddsSum);
    ChanceMgr::GetInstance()->AddNegtiveBuffer(-static_cast<double>(coinsWon_));
    coinsWon_ = 0;
    PersonalAudioEngine::GetInstance()->playSound(8, false);
    showWinValueDestroyBullet();
}
