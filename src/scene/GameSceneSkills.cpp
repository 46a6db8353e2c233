/*
 * Runs the player's three timed skills and three weapon items, keeping the HUD, cannon, touch and
 * fish layers in step. UseSkill switches a skill on; SkillTimesUp undoes it and starts its
 * recharge, while the timers themselves live in the UI layer. Using, buying and dropping an item
 * each ask ItemMgr first and, when it agrees, meet in UseImmediateItem, which arms the cannon and
 * locks the bet. A drop can also spotlight its holder, and a card can fly to it. Layers may be
 * null, so they are checked before use.
 */
#include "scene/GameScene.h"

#include "data/DataDefine.h"
#include "economy/UserDataMgr.h"
#include "engine/action/Actions.h"
#include "engine/scene/Sprite.h"
#include "fish/FishLayer.h"
#include "items/ItemMgr.h"
#include "scene/ClipLayer.h"
#include "scene/MainGameUILayer.h"
#include "weapons/Cannon.h"
#include "weapons/CannonLayer.h"
#include "weapons/TouchLayer.h"
#include "weapons/Weapon.h"

// The skills and the weapon items: using, buying and dropping them, and the HUD that shows them.

void GameScene::UseSkill(int skill) {
    if (!uiLayer_) return;
    bool running = false;
    double waiting = 0;
    switch (skill) {
        case 1:
            running = uiLayer_->getIsSkillPauseCD();
            waiting = uiLayer_->getPause_UseCDTime();
            break;
        case 2:
            running = uiLayer_->getIsFastShootCD();
            waiting = uiLayer_->getFast_UseCDTime();
            break;
        case 3:
            running = uiLayer_->getIsLockShootCD();
            waiting = uiLayer_->getLock_UseCDTime();
            break;
        default: return;
    }
    // The UI layer's start methods make the same test and silently refuse, so testing here keeps
    // the fish and cannon effects from starting without a timer to end them.
    if (!running && waiting <= 0) {
        if (skill == 1) {
            uiLayer_->StartSkillPauseCD();
            SetPauseSkillRunning(true);
            if (fishLayer_) fishLayer_->PauseFishes();
        } else if (skill == 2) {
            uiLayer_->StartSkillFastShootCD();
            if (cannonLayer_) cannonLayer_->setIsFastShootCD(true);
        } else {
            uiLayer_->StartSkillLockShootCD();
            if (cannonLayer_) cannonLayer_->setIsAutoShootCD(true);
            if (touchLayer_) touchLayer_->autoStartAutoShoot();
        }
        return;
    }
    // Reached when the skill is active or recharging. A recharging one opens the shop, except
    // while the pause skill is running; an active one with no recharge left just ignores the tap.
    if (uiLayer_->getIsSkillPauseCD()) return;
    if (waiting > 0) ShowShopUI();
}

void GameScene::SkillTimesUp(int skill) {
    if (!uiLayer_) return;
    DataDefine* data = DataDefine::GetInstance();
    // When waived, no recharge is started, so the waiting time is left as it was and UseSkill can
    // accept the skill again at once.
    const bool waived = UserDataMgr::GetInstance()->IsNoUseCD();
    switch (skill) {
        case 1:
            SetPauseSkillRunning(false);
            // If the scene itself is paused the fish must stay still, so the end of the skill does
            // not wake them.
            if (!paused_ && fishLayer_) fishLayer_->ResumeFishes();
            if (!waived) uiLayer_->StartSkillPause_UseCD(static_cast<float>(data->getPause_UseCDTime()));
            break;
        case 2:
            if (cannonLayer_) cannonLayer_->setIsFastShootCD(false);
            if (!waived) uiLayer_->StartSkillFastShoot_UseCD(static_cast<float>(data->getFast_UseCDTime()));
            break;
        case 3:
            if (cannonLayer_) cannonLayer_->setIsAutoShootCD(false);
            if (fishLayer_) fishLayer_->detachFocusEffect(nullptr);
            if (touchLayer_) touchLayer_->StopAutoShoot();
            if (!waived) uiLayer_->StartSkillLockShoot_UseCD(static_cast<float>(data->getLock_UseCDTime()));
            break;
        default: break;
    }
}

void GameScene::UseOwnItem(int category, int slot) {
    // One special weapon at a time: while one is armed, ItemMgr is not even asked and no item is
    // spent.
    if (!cannonLayer_ || cannonLayer_->getIsSpecialArmed()) return;
    int count = 0;
    OwnItem item;
    if (ItemMgr::GetInstance()->UseOwnItem(category, count, item)) UseImmediateItem(slot, item, count);
}

void GameScene::UseImmediateItem(int slot, const OwnItem& item, int count) {
    if (uiLayer_) uiLayer_->SetItemNum(slot, count);
    Save();
    if (cannonLayer_) cannonLayer_->switchSpecialBullet(item.itemid, item.bet, item.value);
    if (uiLayer_) uiLayer_->SetLockBet(true, item.bet);
}

void GameScene::BuyOwnItem(int itemId, int slot) {
    if (!cannonLayer_ || cannonLayer_->getIsSpecialArmed()) return;
    const int bet = cannonLayer_->getCurrentBet();
    // The value is a random 500 to 999 times the square of the bet. At bet 10 that is 50000 to
    // 99900; at bet 900 the top is 809190000, which still fits an int.
    const int value = static_cast<int>((500 + lrand48() % 500) * bet * bet);
    int count = 0;
    OwnItem out;
    if (ItemMgr::GetInstance()->BuyOwnItem(itemId, bet, value, count, &out))
        UseImmediateItem(slot, out, count);
    else
        Save();
    if (uiLayer_) uiLayer_->SetItemNum(slot, count);
}

void GameScene::DropOwnItem(const DropItem& drop) {
    ++ledger_.drops;
    ledger_.dropValue += drop.value;
    int count = 0;
    OwnItem out;
    if (ItemMgr::GetInstance()->BuyOwnItem(drop.itemid, drop.bet, drop.value, count, &out))
        UseImmediateItem(drop.kind, out, count);
    else
        Save();
    if (!uiLayer_) return;
    eng::Node* holder = uiLayer_->getItemHolder(drop.kind);
    // Must be asked before the SetItemNum below, which makes the holder visible for a count of 1
    // or more and would hide that the slot is new.
    if (holder && !holder->isVisible()) {
        lastSpotlightSlot_ = drop.kind;
        SpotlightItemHolder(drop.kind);
        uiLayer_->ShowItem(drop.kind);
    }
    uiLayer_->SetItemNum(drop.kind, count);
}

void GameScene::DropItemFlyToCardFromLastDeadFish(const DropItem& drop, const eng::Vec2& target) {
    if (!fishLayer_) return;
    DropItemFlyToCard(drop, target, fishLayer_->getLastCaughtPosition());
}

void GameScene::DropItemFlyToCard(const DropItem& drop, const eng::Vec2& target, const eng::Vec2& from) {
    if (!fishLayer_) return;
    eng::Node* card = fishLayer_->CreateDropItemFlyToCard(drop);
    if (!card || !card->getParent()) return;
    eng::Node* parent = card->getParent();
    // The actions move the card in its parent's coordinates, so both world points have to be
    // converted.
    const eng::Vec2 start = parent->convertToNodeSpace(from);
    card->setPosition(start);
    FishLayer* fishes = fishLayer_;
    eng::RefPtr<eng::Node> keep(card);
    // Both branches start together: the swelling takes 1.0 + 0.3 + 0.2 = 1.5 seconds, as long as
    // the hop in place, then the card flies for 1.0 second. The captured keep holds the card alive
    // until the callback has passed it to the fish layer.
    card->runAction(eng::Spawn::create(
        {eng::Sequence::create(
             {eng::ScaleTo::create(1.0f, 1.5f), eng::DelayTime::create(0.3f), eng::ScaleTo::create(0.2f, 1.0f)}),
         eng::Sequence::create(
             {eng::JumpTo::create(1.5f, start, 50, 1),
              eng::EaseBackOut::create(eng::MoveTo::create(1.0f, parent->convertToNodeSpace(target))),
              eng::CallFunc::create([fishes, keep] { fishes->DropItemFlyToCardEnd(keep.get()); })})}));
}

void GameScene::resetUILockBet(int bet) {
    if (uiLayer_) uiLayer_->SetLockBet(false, bet);
}

void GameScene::resetSpecialWeapon() {
    if (cannonLayer_) cannonLayer_->removeSpecialCannon();
}

void GameScene::SpotlightItemHolder(int slot) {
    if (!clipLayer_ || !uiLayer_ || !uiLayer_->getItemHolder(slot)) return;
    eng::Sprite* firstCard = uiLayer_->getItemCard(1);
    const eng::Vec2 anchor = firstCard ? firstCard->getAnchorPoint() : eng::Vec2(0.5f, 0.5f);
    clipLayer_->ShowClip(uiLayer_->GetPosition_Item(slot), anchor, kSpotlightPicture);
    // What to do, in a line; the bet and the cannon stay in reach, so a smaller stake is a tap away.
    const char* const weapons[3] = {"thunder chain", "light sword", "torpedo"};  // holders 1..3
    clipLayer_->SetLine(slot >= 1 && slot <= 3 ? std::string("Tap your ") + weapons[slot - 1] + " to fire it"
                                               : std::string());
    std::vector<eng::RefPtr<eng::Node>> usable{uiLayer_->getBetButton()};
    if (cannonLayer_) {
        usable.emplace_back(cannonLayer_->getPrevButton());
        usable.emplace_back(cannonLayer_->getNextButton());
    }
    clipLayer_->SetPassThrough(std::move(usable));
}
