/*
 * Plays a running fishing scene by dispatching synthetic touches, advancing by one frame per Step.
 * Step first answers what blocks the sea (a spotlight, a dialog, the offer of the next location),
 * then may tap for free coins or a lower bet, and then runs framesLeft_, one countdown shared by
 * holds and pauses. When it runs out, a held finger is lifted, or a stocked weapon card is tapped
 * and a new fish pressed. holding_, aim_ and target_ remember the finger between frames, and
 * Release lifts it when the session ends.
 */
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
#include "frontend/DialogLayer.h"
#include "frontend/GiftLayer.h"
#include "frontend/SettingLayer.h"
#include "frontend/VisibleDialogs.h"
#include "items/ItemMgr.h"
#include "scene/ClipLayer.h"
#include "scene/GameScene.h"
#include "scene/MainGameUILayer.h"
#include "scene/TipsLayer.h"
#include "shop/ShopUILayerNew.h"
#include "weapons/CannonLayer.h"
#include "weapons/Weapon.h"

namespace {
// Clear of the top row of buttons and the cannon's bar: a touch there belongs to the HUD.
constexpr float kTopMargin = 110;
constexpr float kBottomMargin = 110;
constexpr float kGiftButtonsRight = 130;
constexpr int kTouchId = 7;

// A node's position is in its parent's space, so it goes through the parent to reach the space
// touches use. Without a parent the position is taken as it is.
eng::Vec2 screenPositionOf(const eng::Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}
}  // namespace

// The cast gives null while another kind of scene runs, for example a fade between scenes; Step
// then does nothing for that frame.
GameScene* AutoPlayer::CurrentScene() {
    return dynamic_cast<GameScene*>(eng::Director::getInstance()->getRunningScene());
}

// The phase indexes the table below: 0 presses, 1 moves, 2 lifts; no other value is allowed. The
// fixed touch id makes the three read as one finger. Counting the press alone makes a press and
// its lift one touch in touches_.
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
        // On a view of 1136 by 640 this keeps fish with x from 40 to 986 and y from 110 to 530, so
        // a press on the fish does not land on the HUD.
        if (p.x < 40 || p.x > vs.width - 150 || p.y < kBottomMargin || p.y > vs.height - kTopMargin) continue;
        if (p.x < kGiftButtonsRight && p.y > vs.height / 2) continue;  // the gift buttons on the left
        candidates.push_back(fish);
    }
    if (candidates.empty()) return nullptr;
    // The empty list was turned away above, so the remainder never divides by zero. A draw is
    // spent only when there is a candidate, which matters for replaying a seeded session.
    return candidates[static_cast<size_t>(lrand48() % static_cast<long>(candidates.size()))];
}

// The first open dialog in this order wins: gifts, shop, settings, leave. If several are open,
// later Steps close the rest one at a time.
eng::Node* AutoPlayer::openDialogClose(GameScene* scene) {
    if (GiftLayer* gifts = scene->getGiftLayer(); gifts && gifts->isVisible()) {
        if (gifts->getVIPDialog() && gifts->getVIPDialog()->isVisible()) return gifts->getButton(2);
        if (gifts->getBestDialog() && gifts->getBestDialog()->isVisible()) return gifts->getButton(4);
        if (gifts->getItemDialog() && gifts->getItemDialog()->isVisible()) return gifts->getButton(6);
    }
    if (ShopUILayerNew* shop = scene->getShopLayer(); shop && shop->isVisible()) return shop->getCloseButton();
    if (SettingLayer* settings = scene->getSettingLayer(); settings && settings->isVisible())
        return settings->getCloseButton();
    if (DialogLayer* leave = scene->getDialogLayer(); leave && leave->IsLeaveDialogShown())
        return leave->getNoBtn();
    return nullptr;
}

void AutoPlayer::Step() {
    GameScene* scene = CurrentScene();
    if (!scene || !scene->getMainGameUILayer()) return;
    MainGameUILayer* hud = scene->getMainGameUILayer();
    // The spotlight keeps every touch but one in its hole, and a dialog every touch but its own buttons:
    // the bot answers them as a player does, pressing the hole, or closing the dialog without buying.
    eng::Vec2 answer;
    if (ClipLayer* clip = scene->getClipLayer(); clip && clip->isVisible()) {
        const eng::Rect hole = clip->getStencil()->getBoundingBox();
        answer = eng::Vec2(hole.getMidX(), hole.getMidY());
    } else if (eng::Node* close = openDialogClose(scene)) {
        const eng::Size size = close->getContentSize();
        answer = close->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
    } else {
        // A negative x marks that nothing has to be answered; the test below relies on it.
        answer = eng::Vec2(-1, -1);
    }
    if (answer.x >= 0) {
        // The held finger is lifted where it last was before the answer is pressed, because both
        // use the same touch id. framesLeft_ is left alone, so the rest of the hold becomes a
        // pause.
        if (holding_) {
            touch(2, aim_);
            holding_ = false;
            target_ = nullptr;
        }
        touch(0, answer);
        touch(2, answer);
        return;
    }
    // An announcement keeps every touch while it plays: the player waits for it, and sets sail when it
    // offers the next location.
    TipsLayer* tips = scene->getTipsLayer();
    // A lambda, so the list of visible dialogs is built only after the cheaper tests for free
    // coins have passed.
    auto panelOpen = [&] { return (tips && tips->isVisible()) || !VisibleDialogs::List(scene).empty(); };
    // The dialog must have finished its own actions, so that the button is pressed where it comes
    // to rest.
    if (tips && tips->IsChgBGDialogVisable() && tips->getChgBGDialog()->getNumberOfRunningActions() == 0) {
        eng::Node* go = tips->getGoButton();
        const eng::Size size = go->getContentSize();
        const eng::Vec2 at = go->convertToWorldSpace(eng::Vec2(size.width / 2, size.height / 2));
        touch(0, at);
        touch(2, at);
        return;
    }
    if (!holding_ && hud->getFreeGoldButton()->isVisible() &&
        UserDataMgr::GetInstance()->getNextGetFreeGoldTime() <= eng::Clock::get().now() && !panelOpen()) {
        const eng::Vec2 at = hud->GetFreeGoldBtnPoint() + eng::Vec2(10, 10);
        touch(0, at);
        touch(2, at);
        ++freeCoinTaps_;
    }
    // Low on coins, a player lowers the bet: a tap on the bet button steps it (wrapping to the lowest).
    CannonLayer* cannon = scene->getCannonLayer();
    // The remainder test limits the taps to one in ten frames of the countdown, giving the bet
    // time to step. With a level 5 cannon at bet 10 a shot costs 50, so the bet is tapped down
    // below 1500 coins. Bet index 0 is the lowest and needs no tap.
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
    // While the countdown runs, a held finger follows its fish. If the fish is caught or leaves
    // the window, the finger stays down at the last aim until the hold ends.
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
    // A weapon in stock is used from its card; the next hold fires it.
    if (cannon && !cannon->getIsSpecialArmed()) {
        // Slot 1 to 3 holds item category 2 to 4, hence slot + 1. The loop stops at the first
        // usable card, since one weapon can be armed at a time.
        for (int slot = 1; slot <= 3; ++slot) {
            eng::Sprite* card = hud->getItemCard(slot);
            if (!card || !card->isVisible() || !card->getParent() || !card->getParent()->isVisible() ||
                ItemMgr::GetInstance()->getItemNum(slot + 1) <= 0)
                continue;
            const eng::Rect box = card->getBoundingBox();
            const eng::Vec2 at = card->getParent()->convertToWorldSpace(
                eng::Vec2(box.origin.x + box.size.width / 2, box.origin.y + box.size.height / 2));
            touch(0, at);
            touch(2, at);
            ++itemTaps_;
            break;
        }
    }
    Fish* fish = pickTarget(scene);
    if (!fish) {
        // With no fish to aim at, nothing is pressed and the search is repeated 30 frames later.
        framesLeft_ = 30;
        return;
    }
    // The counted reference keeps the fish object alive during the hold, even if the sea lets go
    // of it meanwhile.
    target_ = fish;
    aim_ = screenPositionOf(fish);
    touch(0, aim_);
    holding_ = true;
    framesLeft_ = 24 + static_cast<int>(lrand48() % 66);  // 0.4 to 1.5 s on the trigger
}

void AutoPlayer::Release() {
    if (!holding_) return;
    touch(2, aim_);
    holding_ = false;
    target_ = nullptr;
}

// A null scene reports an empty ledger, while coins and level still come from the player record.
// The speed is simulated frames per real second: 120 s played in 10 s gives 120 * 60 / 10 = 720. A
// wall time of zero gives 0 instead of a division by zero.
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
