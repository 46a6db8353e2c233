#include "scene/AutoPlayer.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "economy/UserDataMgr.h"
#include "engine/input/Event.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Director.h"
#include "fish/Fish.h"
#include "fish/FishLayer.h"
#include "scene/GameScene.h"
#include "scene/MainGameUILayer.h"
#include "weapons/CannonLayer.h"
#include "weapons/Weapon.h"

namespace {
// Clear of the top row of buttons and the cannon's bar: a touch there belongs to the HUD.
constexpr float kTopMargin = 110;
constexpr float kBottomMargin = 110;
constexpr int kTouchId = 7;

eng::Vec2 screenPositionOf(const eng::Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}
}  // namespace

GameScene* AutoPlayer::CurrentScene() {
    return dynamic_cast<GameScene*>(eng::Director::getInstance()->getRunningScene());
}

void AutoPlayer::touch(int phase, const eng::Vec2& at) {
    const eng::EventTouch::EventCode codes[] = {
        eng::EventTouch::EventCode::BEGAN, eng::EventTouch::EventCode::MOVED, eng::EventTouch::EventCode::ENDED};
    eng::RefPtr<eng::Touch> t = eng::Touch::create(kTouchId, at);
    eng::Director::getInstance()->getEventDispatcher()->dispatchTouch(codes[phase], t.get());
    if (phase == 0) ++touches_;
}

Fish* AutoPlayer::pickTarget(GameScene* scene) const {
    FishLayer* sea = scene->getFishLayer();
    if (!sea) return nullptr;
    const eng::Size vs = eng::Director::getInstance()->getVisibleSize();
    std::vector<Fish*> candidates;
    for (Fish* fish : sea->getFishes()) {
        if (!fish->getCanBeBeaten() || !fish->IsInWindow()) continue;
        const eng::Vec2 p = screenPositionOf(fish);
        if (p.x < 40 || p.x > vs.width - 150 || p.y < kBottomMargin || p.y > vs.height - kTopMargin) continue;
        candidates.push_back(fish);
    }
    if (candidates.empty()) return nullptr;
    return candidates[static_cast<size_t>(lrand48() % static_cast<long>(candidates.size()))];
}

void AutoPlayer::Step() {
    GameScene* scene = CurrentScene();
    if (!scene || !scene->getMainGameUILayer()) return;
    MainGameUILayer* hud = scene->getMainGameUILayer();
    if (!holding_ && hud->getFreeGoldButton()->isVisible() &&
        UserDataMgr::GetInstance()->getNextGetFreeGoldTime() <= eng::Clock::get().now()) {
        const eng::Vec2 at = hud->GetFreeGoldBtnPoint() + eng::Vec2(10, 10);
        touch(0, at);
        touch(2, at);
        ++freeCoinTaps_;
    }
    // Low on coins, a player lowers the bet: a tap on the bet button steps it (wrapping to the lowest).
    CannonLayer* cannon = scene->getCannonLayer();
    if (!holding_ && cannon && !cannon->getIsSpecialArmed() && !hud->getIsLockBet() &&
        cannon->getBetIndex() != 0 && framesLeft_ % 10 == 0) {
        const int cost = cannon->getWeapon()->getCannon()->getCannonLV() * cannon->getCurrentBet();
        if (UserDataMgr::GetInstance()->getGold() < 30 * cost) {
            const eng::Rect box = hud->getBetButton()->getBoundingBox();
            const eng::Vec2 at(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2);
            touch(0, at);
            touch(2, at);
        }
    }
    if (--framesLeft_ > 0) {
        if (holding_ && target_ && target_->getCanBeBeaten() && target_->IsInWindow()) {
            aim_ = screenPositionOf(target_.get());
            touch(1, aim_);
        }
        return;
    }
    if (holding_) {
        touch(2, aim_);
        holding_ = false;
        target_ = nullptr;
        framesLeft_ = 12 + static_cast<int>(lrand48() % 50);  // 0.2 to 1 s between bursts
        return;
    }
    Fish* fish = pickTarget(scene);
    if (!fish) {
        framesLeft_ = 30;
        return;
    }
    target_ = fish;
    aim_ = screenPositionOf(fish);
    touch(0, aim_);
    holding_ = true;
    framesLeft_ = 24 + static_cast<int>(lrand48() % 66);  // 0.4 to 1.5 s on the trigger
}

std::string AutoPlayer::Summary(const GameScene* scene, double simulatedSeconds, double wallSeconds) {
    const PlayLedger empty;
    const PlayLedger& l = scene ? scene->getLedger() : empty;
    const double fps = wallSeconds > 0 ? simulatedSeconds * 60 / wallSeconds : 0;
    char text[512];
    std::snprintf(
        text, sizeof text,
        "autoplay: %.0f s played; shots %lld, catches %lld, coins spent %lld, won %lld, free coins %lld; "
        "coins %d, level %d; %.0f frames per second of simulation",
        simulatedSeconds, static_cast<long long>(l.shots), static_cast<long long>(l.catches),
        static_cast<long long>(l.spent), static_cast<long long>(l.wins()),
        static_cast<long long>(l.freeCoinCredits), UserDataMgr::GetInstance()->getGold(),
        UserDataMgr::GetInstance()->getLevel(), fps);
    return text;
}
