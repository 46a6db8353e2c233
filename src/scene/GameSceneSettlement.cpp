/*
 * Takes a shot from the touch to the coins it earns. cannonShootTo checks state, fire rate and
 * purse and charges the bet; caughtFish then decides by chance which fish of a net are caught,
 * while caughtFishByItemValue spends a weapon's fixed value on fish. Coins reach the purse, the
 * ledger and the counter through alterGold, except for a black fish, whose pull is paid when its
 * animation ends. A fish's canBeBeaten mark is shared by all of these and keeps it from being paid
 * twice. The ledger must be booked with each credit, because the draws are audited against it.
 */
#include "scene/GameScene.h"

#include <algorithm>

#include "base/PersonalAudioEngine.h"
#include "data/DataDefine.h"
#include "economy/ChanceMgr.h"
#include "economy/GoldCounterLayer.h"
#include "economy/ShowWinValueMgr.h"
#include "economy/UserDataMgr.h"
#include "engine/action/Actions.h"
#include "engine/cache/AnimationCache.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Sprite.h"
#include "fish/Fish.h"
#include "fish/FishLayer.h"
#include "items/ItemMgr.h"
#include "scene/MainGameUILayer.h"
#include "scene/TipsLayer.h"
#include "shop/PaymentMgr.h"
#include "weapons/Cannon.h"
#include "weapons/CannonLayer.h"
#include "weapons/Weapon.h"

// Shots and their settlement: the fire-rate gate, the purse, and what a net, a bullet or a special weapon catches.

void GameScene::cannonAimAt(const eng::Vec2& point) {
    if (cannonLayer_) cannonLayer_->aimAt(point);
}

// A true answer uses up the permission to fire, and ShootTimeUp has to give it back. Call it once
// per attempt and after the other checks, since the interval starts even if the shot then fails.
bool GameScene::canShoot(Cannon* cannon) {
    if (!fireReady_ || !cannon) return false;
    fireReady_ = 0;
    float interval = cannon->getAttackPerSec();
    if (cannonLayer_ && cannonLayer_->getIsFastShootCD()) interval *= DataDefine::CANNON_SPEEDUP_RATE;
    // Counted down in the scene's update, which runs before the touch layer's firing step: a held touch
    // fires exactly at the interval (every 12 frames at 0.2 s and 60 fps).
    shootCountdown_ = interval;
    return true;
}

void GameScene::ShootTimeUp(float dt) {
    (void)dt;
    fireReady_ = 1;
}

void GameScene::scheduleTimeUp(float dt) { (void)dt; }

void GameScene::cannonShootTo(const eng::Vec2& point) {
    if (gameState_ == MAINGAME_CHANGING_BG || !cannonLayer_) return;
    if (tipsLayer_ && tipsLayer_->IsChgBGDialogVisable()) return;
    // Aiming comes before the fire-rate check, so the cannon follows a held touch between shots.
    cannonAimAt(point);
    Weapon* weapon = cannonLayer_->getWeapon();
    Cannon* cannon = weapon ? weapon->getCannon() : nullptr;
    if (!canShoot(cannon)) return;
    const int bet = cannonLayer_->getCurrentBet();
    // A cannon of level 3 at a bet of 10 costs 30 coins per shot.
    const int cost = cannon->getCannonLV() * bet;
    if (cannonLayer_->getIsSpecialArmed()) {
        // A special weapon goes off without touching the purse. If it does not fire, the touch
        // goes on as an ordinary paid shot.
        if (cannonLayer_->shootTo(point)) return;
    }
    UserDataMgr* user = UserDataMgr::GetInstance();
    // The purse is tested first, so shootTo is not tried without enough gold, and the coins are
    // taken only after the shot has really left.
    if (user->getGold() >= cost && cannonLayer_->shootTo(point)) {
        user->AddGold(-cost);
        if (GoldCounterLayer* counter = getGoldCounterLayer()) counter->SetPlayerGold(user->getGold());
        ++ledger_.shots;
        ledger_.spent += cost;
        user->AddExp(cost);
        ChanceMgr::GetInstance()->AddItemBufferCounter(bet);
        if (uiLayer_) uiLayer_->SetLvProgress(user->GetExpProgress());
        return;
    }
    // Nothing was fired. With bullets still counted by the weapon the player is told that gold is
    // short; without any, a coin pack is offered if no items are owned, otherwise an owned weapon
    // is pointed out.
    if (weapon->getBulletsNum() > 0) {
        if (uiLayer_) uiLayer_->ShowGoldNotEnough();
    } else if (ItemMgr::GetInstance()->getItemsNum() <= 0) {
        PersonalAudioEngine::GetInstance()->playSound(7, false);
        PaymentMgr::GetInstance()->internalPay(PAYMODE_COINS, 19, 0);
    } else if (uiLayer_) {
        // The first category with stock wins, so a thunder chain is shown before a light sword and
        // that before a torpedo.
        for (int category = CATEGORY_THUNDER_CHAIN; category <= CATEGORY_TORPEDO; ++category) {
            if (ItemMgr::GetInstance()->getItemNum(category) <= 0) continue;
            lastSpotlightSlot_ = category - 1;
            SpotlightItemHolder(lastSpotlightSlot_);
            break;
        }
    }
}

// The standard way to pay a catch: purse, ledger and counter together. Coins that are no catch go
// through CreditReward, which corrects the ledger afterwards.
void GameScene::alterGold(int amount, const eng::Vec2& point, int bet, bool flag) {
    UserDataMgr::GetInstance()->AddGold(amount);
    ledger_.creditCatch(amount);
    if (GoldCounterLayer* counter = getGoldCounterLayer()) counter->setNumber(amount, point, bet, flag);
}

void GameScene::alterGoldWithCycleSprite(int amount, const eng::Vec2& point, int bet, bool flag) {
    UserDataMgr::GetInstance()->AddGold(amount);
    ledger_.creditCatch(amount);
    if (GoldCounterLayer* counter = getGoldCounterLayer())
        counter->setNumberWithCycleSprite(amount, point, bet, flag);
}

namespace {
eng::Vec2 worldPositionOf(const eng::Node* node) {
    // A position is relative to the parent, so it is converted for the counter and the cards. A
    // node without a parent has nothing to convert from.
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
}
}  // namespace

// Settles one net. For each fish it draws whether it is caught and pays by its type; a rescue pays
// normal fish whatever the draw says. Returns the coins won, leaving out cards, chains and a black
// fish.
int GameScene::caughtFish(int cannonLevel, int bet, const std::vector<Fish*>& fishes, const eng::Vec2& point) {
    (void)point;
    UserDataMgr* user = UserDataMgr::GetInstance();
    ChanceMgr* chance = ChanceMgr::GetInstance();
    ItemMgr* items = ItemMgr::GetInstance();
    const int level = user->getLevel();
    const int gold = user->getGold();
    const long long shot = static_cast<long long>(cannonLevel) * bet;
    // The shot is divided over the whole list, repeated fish included: cannon level 5 at a bet of
    // 10 over 4 entries gives 12.5 each.
    const float share = fishes.empty() ? 0.0f : static_cast<float>(shot) / static_cast<float>(fishes.size());
    // Asked once per net. The card goes to the first beatable fish in the list, whether or not
    // that fish is caught.
    bool drop = chance->CheckItemBuffer(bet);
    const bool ownsItems = items->getItemsNum() > 0;
    bool rescue = false;
    if (level > 10) {
        // Above level 10 the buffer is asked only when the purse holds less than 20 shots and no
        // item is owned.
        rescue = (gold >= 20 * shot || ownsItems) ? false : chance->Check_DedicateBuffer(bet);
    } else {
        // At levels 8, 9 and 10 a player without items is rescued by chance, one net in 5, 36 or
        // 24 on average. Up to level 10 a purse below 30 shots is rescued as well: with shots of
        // 50 coins, below 1500.
        const int mod = level == 8 ? 5 : level == 9 ? 36 : level == 10 ? 24 : 0;
        if (mod > 0 && lrand48() % mod == 0 && !ownsItems) rescue = true;
        if (gold < 30 * shot && !ownsItems) rescue = true;
    }
    chance->AddBounsBufferCounter(cannonLayer_ ? cannonLayer_->getCurrentBet() : bet);
    // Must run before the loop, which changes the canBeBeaten marks the audit reads.
    auditDraws(level, shot, bet, fishes, rescue);

    int total = 0;
    int64_t paidByDraws = 0;
    for (Fish* fish : fishes) {
        if (!fish || !fish->getCanBeBeaten()) continue;
        // Cleared while the fish is being settled. A caught fish keeps it cleared, so a second
        // entry of it in the same list is skipped; a missed fish gets it back and is drawn again
        // at its next entry.
        fish->setCanBeBeaten(false);
        // Where the fish is matters only for a fish that pays or drops a card; most shots miss their odds.
        if (drop) {
            DropItem item;
            items->getRandomDropItem(level, item);
            item.bet = bet;
            item.value = chance->ExecItemBuffer(bet) + (level <= 12 ? 500 * bet : 0);
            // The card starts at the fish being settled, not at an earlier catch.
            if (uiLayer_) DropItemFlyToCard(item, uiLayer_->GetPosition_Item(item.kind), worldPositionOf(fish));
            drop = false;
        }
        const int odds = fish->getOdds();
        // Drawn even when a rescue is on, so a rescue changes what is paid but not the number of
        // draws.
        const bool dead = chance->CheckFishDead(level, share, bet, odds);
        const FishType type = fish->getFishType();
        if (rescue && type == FISH_NORMAL) {
            const eng::Vec2 at = worldPositionOf(fish);
            total += odds * bet;
            ++ledger_.catches;
            fish->beCaught(true);
            // Marks the credit as a rescue for the ledger while this block lasts. It is left out
            // of paidByDraws because chance did not decide it.
            CreditPathScope path(CreditPath::Rescue);
            alterGold(odds * bet, at, bet, false);
            continue;
        }
        if (!dead) {
            fish->setCanBeBeaten(true);
            continue;
        }
        const eng::Vec2 at = worldPositionOf(fish);
        const int thunderValue = level <= 12 ? 3 * bet : static_cast<int>(1.5 * bet);
        switch (type) {
            case FISH_NORMAL:
            case FISH_MEGA:
                total += odds * bet;
                paidByDraws += odds * bet;
                ++ledger_.catches;
                fish->beCaught(true);
                alterGold(odds * bet, at, bet, false);
                break;
            case FISH_THUNDER_CHAIN:
                // Made beatable again and handed to the cannon layer with thunderValue; nothing is
                // added to this net's total. The diffusion fish below is treated the same way.
                fish->setCanBeBeaten(true);
                if (cannonLayer_) cannonLayer_->KillThunderFish(fish, thunderValue);
                break;
            case FISH_BONUS: {
                // Pays double up to level 12 and one and a half times above, cut to whole coins:
                // odds 5 at a bet of 1 give 10 or 7.
                const int value = level <= 12 ? 2 * odds * bet : static_cast<int>(1.5 * odds * bet);
                total += value;
                paidByDraws += value;
                ++ledger_.catches;
                fish->beCaught(true);
                alterGoldWithCycleSprite(value, at, bet, false);
                break;
            }
            case FISH_ITEM: {
                // The item fish pays in a weapon, not in coins: its value is no win to show.
                ++ledger_.catches;
                fish->beCaught(true);
                const int k = fish->getItemNumber();
                DropItem item;
                item.kind = k;
                // Kind 2 is item 6, kind 3 is item 8, and any other kind falls back to item 4.
                item.itemid = k == 2 ? 6 : k == 3 ? 8 : 4;
                item.bet = bet;
                item.value = odds * bet + (level <= 12 ? 300 * bet : 0);
                if (uiLayer_) DropItemFlyToCard(item, uiLayer_->GetPosition_Item(k), at);
                break;
            }
            case FISH_BLACK:
                ++ledger_.catches;
                StartCaughtBlackFish(fish);
                // Clears the returned sum so far. Coins already credited for earlier fish of this
                // net stay in the purse.
                total = 0;
                break;
            case FISH_THUNDER_DIFFUSION:
                fish->setCanBeBeaten(true);
                if (cannonLayer_) cannonLayer_->KillThunderDiffusionFish(fish, thunderValue);
                break;
        }
    }
    ledger_.draws.paid += paidByDraws;
    if (total > 0) PersonalAudioEngine::GetInstance()->playSound(8, false);
    return total;
}

// Records what this net could pay by chance, so the ledger can compare it with paidByDraws. The
// pay formulas repeat those of caughtFish and must be changed together with them.
void GameScene::auditDraws(int level, long long shot, int bet, const std::vector<Fish*>& fishes, bool rescue) {
    // A fish under a net for many steps is listed many times: each is weighed once, with its count.
    std::vector<DrawListed>& listed = drawList_;
    listed.clear();
    for (Fish* fish : fishes) {
        auto it =
            std::find_if(listed.begin(), listed.end(), [&](const DrawListed& l) { return l.entry.fish == fish; });
        if (it != listed.end()) {
            ++it->count;
            continue;
        }
        DrawEntry e;
        e.fish = fish;
        // A null entry keeps the defaults of DrawEntry but still counts, as it does in the divisor
        // of share in caughtFish.
        if (fish) {
            e.odds = fish->getOdds();
            e.beatable = fish->getCanBeBeaten();
            const FishType type = fish->getFishType();
            // What the net itself pays on a catch; other fish pay through cards, chains or the rescue.
            if (type == FISH_MEGA || (type == FISH_NORMAL && !rescue))
                e.pay = static_cast<double>(e.odds) * bet;
            else if (type == FISH_BONUS)
                e.pay = level <= 12 ? 2.0 * e.odds * bet : static_cast<int>(1.5 * e.odds * bet);
        }
        listed.push_back({e, 1});
    }
    // Passes the full length of the list, repeats included, and not the number of different fish,
    // to match the way the shot was shared out.
    ledger_.draws.SettleListed(ChanceMgr::ReturnFactor(level), shot, bet, static_cast<int64_t>(fishes.size()),
                               listed);
}

// A net that touched no fish still cost its shot, so it is settled with an empty list.
void GameScene::auditEmptyNet(int cannonLevel, int bet) {
    drawList_.clear();
    ledger_.draws.SettleListed(ChanceMgr::ReturnFactor(UserDataMgr::GetInstance()->getLevel()),
                               static_cast<long long>(cannonLevel) * bet, bet, 0, drawList_);
}

// Catches without chance: the weapon's value is a budget spent in list order. A value of 100 at a
// bet of 10 catches odds 4 for 40, spares odds 6 because 60 - 60 leaves less than 1, then catches
// odds 5 for 50. It returns 90, with 10 unspent.
int GameScene::caughtFishByItemValue(int value, int bet, const std::vector<Fish*>& fishes,
                                     const eng::Vec2& point) {
    int sum = 0;
    for (Fish* fish : fishes) {
        if (!fish || !fish->getCanBeBeaten()) continue;
        fish->setCanBeBeaten(false);
        const int price = fish->getOdds() * bet;
        const int rest = value - price;
        if (rest < 1) {
            fish->setCanBeBeaten(true);
            continue;
        }
        ++ledger_.catches;
        fish->beCaught(true);
        sum += price;
        value = rest;
    }
    if (sum > 0) {
        // One credit for all the fish, booked under the rockets path instead of the ordinary one.
        CreditPathScope path(CreditPath::Rockets);
        alterGold(sum, point, bet, false);
        PersonalAudioEngine::GetInstance()->playSound(8, false);
    }
    return sum;
}

void GameScene::StartCaughtBlackFish(Fish* blackFish) {
    if (!blackFish || !fishLayer_) return;
    // No new fish appear during the show; OnBlackDeadFinish lifts this, so the sequence below must
    // reach its end.
    fishLayer_->SetStopCreateFishes(true);
    const int bet = cannonLayer_ ? cannonLayer_->getCurrentBet() : 1;
    // Starts with the black fish's own worth; every other beatable fish is added below at its odds
    // times the same bet, without a draw.
    int total = blackFish->getOdds() * bet;
    blackFish->setCanBeBeaten(false);
    eng::Sprite* blackSprite = blackFish->getFishSprite();
    // The others gather 250 to the right of a flipped black fish and 250 to the left otherwise.
    const float offset = blackSprite && blackSprite->isFlippedX() ? 250.0f : -250.0f;
    const eng::Vec2 gather = blackFish->getPosition() + eng::Vec2(offset, 0);
    eng::Animation* coins = eng::AnimationCache::getInstance()->getAnimation("CoinAnimation");
    for (Fish* fish : fishLayer_->getFishes()) {
        if (fish == blackFish || !fish->getCanBeBeaten()) continue;
        // Puts a fish that runs on its own clock back to normal speed, so that it arrives in time
        // with the others.
        if (fish->getOwnClock()) fish->getOwnClock()->setTimeScale(1);
        if (eng::Sprite* sprite = fish->getFishSprite()) {
            sprite->stopAllActions();
            sprite->setSpriteFrame("ef_c_0004.png");
            if (coins)
                if (eng::RefPtr<eng::Animate> turn = eng::Animate::create(coins))
                    sprite->runAction(eng::RepeatForever::create(turn));
        }
        // Stops a net or bullet still under way from being paid for a fish that is already in
        // total.
        fish->setCanBeBeaten(false);
        total += fish->getOdds() * bet;
        ++ledger_.catches;
        // Old actions are stopped before the new sequence starts; in the other order the sequence
        // would be stopped too.
        fish->stopAllActions();
        // Held by the callback, so the fish still exists when beCaught runs after 1.2 + 1.2 = 2.4
        // seconds.
        eng::RefPtr<Fish> keep(fish);
        fish->runAction(eng::Sequence::create({eng::DelayTime::create(1.2f),
                                               eng::EaseQuinticActionIn::create(eng::MoveTo::create(1.2f, gather)),
                                               eng::CallFunc::create([keep] { keep->beCaught(true); })}));
    }
    blackFish->stopAllActions();
    eng::RefPtr<Fish> black(blackFish);
    // Run by the scene and not by the black fish, so the payment does not depend on that node's
    // actions. The fish changes at 2 seconds and the coins are paid at 4, after the others have
    // gathered. The total is copied now, so a later change of bet does not alter the payment.
    runAction(eng::Sequence::create(
        {eng::DelayTime::create(2.0f), eng::CallFunc::create([black] { black->ChgToBlackFishDead(); }),
         eng::DelayTime::create(2.0f), eng::CallFunc::create([this, total, path = CreditPathScope::Current()] {
             CreditPathScope paidBy(path);  // the weapon that caught the black fish pays its pull
             OnBlackDeadFinish(this, total);
         })}));
}

void GameScene::OnBlackDeadFinish(eng::Node* node, int total) {
    (void)node;
    UserDataMgr* user = UserDataMgr::GetInstance();
    user->AddGold(total);
    ledger_.creditCatch(total);
    if (GoldCounterLayer* counter = getGoldCounterLayer()) counter->SetPlayerGold(user->getGold());
    // At least 1, because it divides below: 900 coins at a bet of 10 show as 90 times the bet.
    const int bet = cannonLayer_ ? std::max(cannonLayer_->getCurrentBet(), 1) : 1;
    ShowWinValueMgr::GetInstance()->ShowWinValue(total, total / bet);
    // Ends the stop that StartCaughtBlackFish began.
    if (fishLayer_) fishLayer_->SetStopCreateFishes(false);
    // The pull is paid from the item pool, which may go below zero and refills before its next pay-out.
    ChanceMgr::GetInstance()->getItemCycle().Buffer -= total;
}

// For coins that were not won from fish, such as level-up rewards and purchases. They need the
// same purse and counter steps as a catch, so alterGold is used and its booking is then moved;
// both calls must get the same amount.
void GameScene::CreditReward(int amount, const eng::Vec2& from) {
    alterGold(amount, from, 1, false);
    // alterGold books a catch; this credit is none.
    ledger_.rebookAsOther(amount);
}
