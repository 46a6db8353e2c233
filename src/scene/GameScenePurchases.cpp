/*
 * Decides which gifts are offered on entering the scene, starts purchases from the shop and the
 * gift dialogs, and grants what was paid for. A purchase takes two steps: a handler calls
 * internalPay with a mode, an item number and an amount, and later PayFinish receives the result
 * as JSON and grants by that item number. The item numbers therefore link the two ends and must be
 * changed on both. The best gift can skip the first step, because channels that do not bill it
 * grant it at once.
 */
#include "scene/GameScene.h"

#include <rapidjson/document.h>
#include <iterator>

#include "base/AndroidEventMgr.h"
#include "data/DataDefine.h"
#include "economy/ChanceMgr.h"
#include "economy/GoldCounterLayer.h"
#include "economy/ShowWinValueMgr.h"
#include "economy/UserDataMgr.h"
#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Director.h"
#include "engine/scene/Sprite.h"
#include "frontend/DialogLayer.h"
#include "frontend/GiftLayer.h"
#include "items/ChannelPay.h"
#include "items/ItemMgr.h"
#include "scene/MainGameUILayer.h"
#include "shop/PaymentMgr.h"
#include "weapons/Cannon.h"
#include "weapons/CannonLayer.h"

// The gift offers and purchases: the shop and the gift dialogs, the best gift by channel, and the results of paid
// purchases.

namespace {

// The integer member `key` of a JSON object; false when it is missing or not an integer.
bool intMember(const rapidjson::Document& doc, const char* key, int& out) {
    // FindMember needs an object, so callers must check IsObject first, as PayFinish does. A
    // quoted number or a fraction such as 1.5 is not an Int and gives false, and out is then left
    // unchanged.
    auto it = doc.FindMember(key);
    if (it == doc.MemberEnd() || !it->value.IsInt()) return false;
    out = it->value.GetInt();
    return true;
}

}  // namespace

void GameScene::offerGiftsOnEntry() {
    UserDataMgr* user = UserDataMgr::GetInstance();
    const bool first = firstOfRun_;
    // Cleared even when no gift is shown, so the VIP dialog gets one chance, at the first entry.
    firstOfRun_ = false;
    if (first && !user->IsToDayPaidVIPGift() && user->getLevel() >= 5 && giftLayer_) giftLayer_->ShowVIPGift();
    if (!uiLayer_) return;
    if (user->IsCurrentMonthPaidBestGift()) uiLayer_->SetBestBtnVisable(false);
    if (user->IsToDayPaidVIPGift()) {
        uiLayer_->SetVIPBtnVisable(false);
        if (dialogLayer_) dialogLayer_->SetLeaveDialogGiftGetBtnState(false);
    }
    // The counterpart of OnPlayerLevelUp, which shows the button on reaching level 5.
    if (user->getLevel() <= 4) uiLayer_->SetVIPBtnVisable(false);
    const GiftChannelRule& rule = GiftChannelRuleFor(ChannelPay::CURRENT_CHANNEL_NAME,
                                                     AndroidEventMgr::GetInstance()->GetCN_SimServiceType());
    if (rule.hideBestGiftButton) uiLayer_->SetBestBtnVisable(false);
    if (rule.limitedOfferPicture && giftLayer_) {
        // The price node need not be a sprite. If it is another kind of node the cast gives null
        // and the picture stays as it is.
        if (auto* price = dynamic_cast<eng::Sprite*>(giftLayer_->getPriceSprite()))
            price->setSpriteFrame(kLimitedOfferFrame);
    }
}

namespace {

// The terminals have no carrier billing; a carrier bills only its own SIM cards; where the best gift is
// not billed it is given at once, and its dialog shows no price.
const GameScene::GiftChannelRule kGiftChannelRules[] = {
    {"Q7_Play_Terminal", GameScene::kAnySim, true, false},
    {"Q7_Play_Terminal_Mix", GameScene::kAnySim, true, false},
    {"carrier_mobile", 1, false, false},
    {"carrier_mobile", GameScene::kAnySim, true, false},
    {"carrier_unicom", 2, false, false},
    {"carrier_unicom", GameScene::kAnySim, true, false},
    {"gamebase", GameScene::kAnySim, false, false},
    {"egame", GameScene::kAnySim, false, true},
    {nullptr, 1, false, false},
    {nullptr, GameScene::kAnySim, false, true},
};

}  // namespace

// The first matching row wins, so a row for one SIM must stand above the kAnySim row of its
// channel, and the rows without a channel must come last. "carrier_mobile" with SIM 1 takes the
// third row, with SIM 2 the fourth.
const GameScene::GiftChannelRule& GameScene::GiftChannelRuleFor(const std::string& channel, int sim) {
    for (const GiftChannelRule& rule : kGiftChannelRules)
        if ((!rule.channel || channel == rule.channel) && (rule.sim == kAnySim || rule.sim == sim)) return rule;
    // The last row matches any channel and SIM, so the loop always finds a rule as long as that
    // row stays in the table.
    return kGiftChannelRules[std::size(kGiftChannelRules) - 1];
}

// Event 0 closes the shop and lets play go on; event 1 carries the number of the chosen pack as
// text.
void GameScene::OnShopEvent(uint32_t event, const std::string& text) {
    if (event == 0) {
        GlobalResume();
        playSound(kSoundClick);
    } else if (event == 1) {
        ShopPay(text);
    }
}

// The events come in pairs of buy and close: 1 and 2 for the VIP gift, 3 and 4 for the best gift,
// 5 and 6 for a weapon. Buying hides the dialog before the payment is asked for.
void GameScene::OnGiftEvent(uint32_t event) {
    UserDataMgr* user = UserDataMgr::GetInstance();
    PaymentMgr* pay = PaymentMgr::GetInstance();
    switch (event) {
        case 1:
            playSound(kSoundClick);
            if (giftLayer_) giftLayer_->HideVIPGift();
            if (!user->IsToDayPaidVIPGift()) pay->internalPay(PAYMODE_ITEMS, 18, 1);
            break;
        case 2:
            if (giftLayer_) giftLayer_->HideVIPGift();
            playSound(kSoundClose);
            break;
        case 3:
            if (user->IsCurrentMonthPaidBestGift()) break;
            if (giftLayer_) giftLayer_->HideBestGift();
            playSound(kSoundClick);
            BuyBestGift();
            break;
        case 4:
            if (giftLayer_) giftLayer_->HideBestGift();
            playSound(kSoundClose);
            break;
        case 5: {
            // The dialog asks with amount 3 whatever it sells; the result goes by the item's own holder.
            const int item = giftLayer_ ? giftLayer_->getshowingItemID() : 0;
            // The item number was read above, before the dialog is hidden, so the purchase does
            // not depend on what hiding does to it. It is 0 without a gift layer, and then nothing
            // is bought.
            if (giftLayer_) giftLayer_->HideItemDialog();
            playSound(kSoundClose);
            if (item > 0) pay->internalPay(PAYMODE_ITEMS, item, 3);
            break;
        }
        case 6:
            playSound(kSoundClose);
            if (giftLayer_) giftLayer_->HideItemDialog();
            break;
        default: break;
    }
}

bool GameScene::IsBestGiftPaidThroughActivity() {
    return IsBestGiftPaidThroughActivity(ChannelPay::CURRENT_CHANNEL_NAME,
                                         AndroidEventMgr::GetInstance()->GetCN_SimServiceType());
}

bool GameScene::IsBestGiftPaidThroughActivity(const std::string& channel, int sim) {
    if (ChannelPay::IsBestGiftBillingChannel(channel)) return true;
    // Outside the billing channels only SIM 1 pays through the activity, and not on an egame
    // channel. False means the gift is granted free of charge, so widening or narrowing this test
    // changes who pays.
    return sim == 1 && !ChannelPay::IsEgameChannel(channel);
}

void GameScene::BuyBestGift() {
    if (IsBestGiftPaidThroughActivity()) {
        // 16 when the player opened the gift from its button, otherwise 15. PayFinish grants the
        // same for both. The mark is cleared so that it does not count for a later purchase.
        const int item = bestGiftFromButton_ ? 16 : 15;
        bestGiftFromButton_ = 0;
        PaymentMgr::GetInstance()->internalPay(PAYMODE_ITEMS, item, 1);
    } else {
        // Channels that cannot bill the best gift give it at once.
        ApplyBestGift();
    }
}

// Packs "1" to "4" become items 9 to 12. Any other text gives 0, which ShopPay passes on without a
// check.
int GameScene::ShopPayItem(const std::string& text) {
    if (text == "1") return 9;
    if (text == "2") return 10;
    if (text == "3") return 11;
    if (text == "4") return 12;
    return 0;
}

void GameScene::ShopPay(const std::string& text) {
    eng::log("ShopPay , arg = %s ", text.c_str());
    PaymentMgr::GetInstance()->internalPay(PAYMODE_COINS, ShopPayItem(text), 0);
}

// Grants coins and a thunder chain. The coins depend on the player's level and not on amount;
// amount and price only feed the ChanceMgr buffer.
void GameScene::ApplyGiftPack(int amount, int price) {
    UserDataMgr* user = UserDataMgr::GetInstance();
    playSound(kSoundPurchase);
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const int coins = user->getLevel() >= 20 ? 1250000 : 125000;
    // CreditReward books the coins as other income, so the ledger does not count a purchase as a
    // catch.
    CreditReward(coins, eng::Vec2(visible.width / 2, visible.height / 2));
    ChanceMgr::GetInstance()->Add_DedicateBuffer(price, amount);
    user->SetTodayPaidGift();
    // A thunder chain comes with the pack.
    const int bet = getCurrentBet();
    DropItem drop;
    // Kind 1 with item 4 is the same pairing that caughtFish uses for a thunder chain card.
    drop.kind = 1;
    drop.itemid = 4;
    drop.bet = bet;
    // The random part is 0 to 499 and the whole sum is multiplied by the bet. With a
    // getMaxCannon() of 7 and a bet of 10 the value lies between 514 * 10 = 5140 and 1013 * 10 =
    // 10130.
    drop.value = static_cast<int>((2 * DataDefine::GetInstance()->getMaxCannon() + 500 + lrand48() % 500) * bet);
    if (uiLayer_) DropItemFlyToCard(drop, uiLayer_->GetPosition_Item(1), eng::Vec2(568, 320));
}

// Reached both from a paid result and directly from BuyBestGift, so it also marks the month as
// paid and hides the button itself.
void GameScene::ApplyBestGift() {
    UserDataMgr* user = UserDataMgr::GetInstance();
    user->SetCurrentMonthPaidBestGift();
    if (uiLayer_) uiLayer_->SetBestBtnVisable(false);
    user->AddGold(2500);
    // Booked by hand because alterGold would count it as a catch. The 2500 stands in the purse,
    // the ledger and the display, and all three must stay equal.
    ledger_.otherCredits += 2500;
    if (GoldCounterLayer* counter = getGoldCounterLayer()) counter->SetPlayerGold(user->getGold());
    ShowWinValueMgr::GetInstance()->ShowReward(2500, eng::Vec2(568, 320));  // a gift, not a win
}

void GameScene::PayFinish(const std::string& text) {
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    int payMode = 0, amount = 0, itemId = 0, price = 0;
    // All four members must be present as integers before anything changes, so a damaged result
    // neither counts as a payment nor grants part of one. The log shows at most 120 characters of
    // it.
    if (doc.HasParseError() || !doc.IsObject() || !intMember(doc, "PayMode", payMode) ||
        !intMember(doc, "Amount", amount) || !intMember(doc, "ItemID", itemId) ||
        !intMember(doc, "Price", price)) {
        eng::log("GameScene: purchase result ignored: not a purchase object: %.120s", text.c_str());
        return;
    }
    UserDataMgr* user = UserDataMgr::GetInstance();
    // Raised before the report below, so a first purchase is reported as 1.
    user->setPayTimes(user->getPayTimes() + 1);
    ReportEvent(kEventPayLevel, user->getLevel());
    ReportEvent(kEventPayTimes, user->getPayTimes());
    const eng::Size visible = eng::Director::getInstance()->getVisibleSize();
    const eng::Vec2 centre(visible.width / 2, visible.height / 2);
    ChanceMgr* chance = ChanceMgr::GetInstance();
    if (payMode == PAYMODE_COINS) {
        playSound(kSoundPurchase);
        CreditReward(amount, centre);
        chance->Add_DedicateBuffer(price, amount);
        // 12 is the shop's pack "4"; 19 is the pack cannonShootTo asks for when the player is out
        // of gold, bullets and items.
        if (itemId == 12 || itemId == 19) {
            // The largest pack ends every waiting time now and waives them for a while.
            if (uiLayer_) uiLayer_->SetSkill_UseCDTime(0, 0, 0);
            user->setLastSpecialPay_Time(eng::Clock::get().now());
        }
    } else if (payMode == PAYMODE_ITEMS) {
        switch (itemId) {
            case 13: ApplyGiftPack(amount, price); break;
            case 14:
            case 15:
            case 16:
            // BuyBestGift asks for 15 or 16; 14 and 20 are granted in the same way.
            case 20: ApplyBestGift(); break;
            case 17:
            case 18:
            case 21:
                if (uiLayer_) uiLayer_->SetVIPBtnVisable(false);
                // Marked as paid before the pack is granted; the gift's button, its dialog and the
                // leave dialog's offer all test this mark.
                user->SetTodayPaidVIPGift();
                if (dialogLayer_) dialogLayer_->SetLeaveDialogGiftGetBtnState(false);
                ApplyGiftPack(amount, price);
                break;
            default: {
                // A weapon goes to its own holder (thunder chain 1, light sword 2, torpedo 3), whatever the
                // amount the purchase carried.
                const CommonItemInfo* row = ItemMgr::GetInstance()->getItemInfo(itemId);
                if (!row || row->category < CATEGORY_THUNDER_CHAIN || row->category > CATEGORY_TORPEDO) {
                    eng::log("GameScene: purchase of item %d is no weapon; nothing granted", itemId);
                    break;
                }
                // Holders are numbered one below the category, so the check above also keeps slot
                // within 1 to 3.
                const int slot = static_cast<int>(row->category) - 1;
                if (cannonLayer_ && cannonLayer_->getIsSpecialArmed()) {
                    // A paid weapon is never lost: while another one is armed it waits in the stock.
                    int count = 0;
                    const int bet = cannonLayer_->getCurrentBet();
                    // The value is 500 to 999 times the bet squared: at a bet of 10, from 50000 to
                    // 99900.
                    ItemMgr::GetInstance()->BuyOwnItem(
                        itemId, bet, static_cast<int>((500 + lrand48() % 500) * bet * bet), count);
                    // Asks the manager for the stock again rather than adding one, so the holder
                    // shows what is really there.
                    if (uiLayer_) uiLayer_->SetItemNum(slot, ItemMgr::GetInstance()->getItemNum(row->category));
                } else {
                    BuyOwnItem(itemId, slot);
                }
                playSound(kSoundClick);
                // The amount is 0 because no coins were handed out, only a weapon.
                chance->Add_DedicateBuffer(price, 0);
                break;
            }
        }
    }
    // One save after all grants. An ignored result has returned earlier and writes nothing.
    Save();
}
