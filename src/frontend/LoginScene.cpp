/*
 * Builds the location select scene from its layers and turns the events they send into rewards,
 * purchases and panel changes. init creates the layers, points the win manager at this scene's
 * coin counter and registers for the notifiers, whose events then arrive in MyOnEvnet. A sign-in
 * claim goes on to CheckDailySignReward, and a purchase result reaches PayFinish. UserDataMgr
 * holds the balance; after a credit the counter is set from it, and the user data is saved once
 * the reward has been applied.
 */
#include "frontend/LoginScene.h"

#include <rapidjson/document.h>

#include <cstdlib>

#include "base/AndroidEventMgr.h"
#include "base/AppRoutes.h"
#include "base/PersonalAudioEngine.h"
#include "data/DataDefine.h"
#include "economy/ChanceMgr.h"
#include "economy/GoldCounterLayer.h"
#include "economy/ShowWinValueMgr.h"
#include "economy/UserDataMgr.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/input/EventListener.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Director.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Sprite.h"
#include "frontend/DialogLayer.h"
#include "frontend/GiftLayer.h"
#include "frontend/LoginMainLayer.h"
#include "frontend/PanelLayer.h"
#include "frontend/SignInLayer.h"
#include "frontend/VisibleDialogs.h"
#include "items/ChannelPay.h"
#include "items/ItemMgr.h"

namespace {

// Where a gift's coins start their flight: the middle of the screen, where its dialog was.
const eng::Vec2 kRewardFrom(568, 320);

// The number passed in is the game's own; the payment channel's event data for it is what gets
// sent.
void reportEvent(int eventId, int value) {
    AndroidEventMgr::GetInstance()->OnQ7_Event(ItemMgr::GetInstance()->getChannelPay().getEventData(eventId),
                                               value);
}

void playSound(int number) { PersonalAudioEngine::GetInstance()->playSound(number, false); }

}  // namespace

// Returns null when init fails, and the local reference then drops the half-built scene.
eng::RefPtr<LoginScene> LoginScene::create() {
    eng::RefPtr<LoginScene> scene(new LoginScene());
    if (!scene->init()) return nullptr;
    return scene;
}

LoginScene::~LoginScene() {
    UnRegediterAllNotifier();
    // HasInstance keeps teardown from creating a manager just to clear it. The comparison with
    // this matters because another scene may already have registered itself by the time this one
    // is destroyed, and its registration must stay.
    if (PaymentMgr::HasInstance() && PaymentMgr::GetInstance()->GetPayFinishScene() == this)
        PaymentMgr::GetInstance()->SetPayFinishScene(PAYFINISH_NONE, nullptr);
}

// Bet by level band: 10 below level 10, 25 for 10 to 19, 50 for 20 to 29, 100 from 30. The last
// return is what remains after the tests, so level 29 gives 50 and level 30 gives 100.
int LoginScene::GetCalBet(int level) {
    if (level < 10) return 10;
    if (level < 20) return 25;
    if (level > 29) return 100;
    return 50;
}

int LoginScene::GetCalBet() const { return GetCalBet(UserDataMgr::GetInstance()->getLevel()); }

bool LoginScene::init() {
    if (!Scene::init()) return false;
    setName("LoginScene");
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("image/common_ui.plist");
    signInOffered_ = false;
    PaymentMgr::GetInstance()->SetPayFinishScene(PAYFINISH_LOGIN, this);

    auto keys = eng::EventListenerKeyboard::create();
    // dialogLayer_ is not set yet at this point; the callback runs on a later key release, when
    // init has filled it in.
    keys->onKeyReleased = [this](eng::EventKeyboard::KeyCode key, eng::Event*) {
        // Back closes the panel on top (sign-in, gifts, help); with none open it asks to leave.
        if (key == eng::EventKeyboard::KeyCode::KEY_BACK && !VisibleDialogs::CloseTopmost(this))
            dialogLayer_->ShowLeaveDailog();
    };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys.get(), this);

    UserDataMgr* user = UserDataMgr::GetInstance();
    const int level = user->getLevel();
    // The local references in this function end with it. From then on the child list keeps the
    // layers alive, and the members are plain pointers to them. With equal z-order, a layer added
    // later draws above the earlier ones.
    auto main = LoginMainLayer::create();
    addChild(main.get());
    mainLayer_ = main.get();
    auto signIn = SignInLayer::create();
    signIn->SetData(user->getDailySignInCount());
    addChild(signIn.get());
    signInLayer_ = signIn.get();
    auto gifts = GiftLayer::create(level);
    addChild(gifts.get());
    giftLayer_ = gifts.get();
    // The panel layer: the coin counter's home, where the big wins of this scene play.
    auto panel = PanelLayer::create();
    addChild(panel.get());
    panelLayer_ = panel.get();
    goldCounter_ = panel->getGoldCounterLayer();
    goldCounter_->SetPlayerGold(user->getGold());
    auto dialog = DialogLayer::create(level);
    addChild(dialog.get());
    dialogLayer_ = dialog.get();

    ShowWinValueMgr* wins = ShowWinValueMgr::GetInstance();
    wins->SetBigWinRange(level);
    // The manager is shared and outlives the scene, so it is given this scene's counter before any
    // claim or purchase can call ShowReward.
    wins->reset(goldCounter_);
    if (goldCounter_->getScoreLabel()) goldCounter_->getScoreLabel()->setVisible(false);

    RegediterNotifier(dialogLayer_);
    RegediterNotifier(AndroidEventMgr::GetInstance());
    RegediterNotifier(mainLayer_);
    RegediterNotifier(signInLayer_);
    RegediterNotifier(giftLayer_);

    // The cards stand 300 apart around x 568, the same middle as kRewardFrom, and stay hidden
    // until ItemCardAction shows one.
    const float cardX[3] = {268, 568, 868};
    for (int i = 0; i < 3; ++i) {
        auto card = eng::Sprite::createWithSpriteFrameName("card_3.png");
        card->setPosition(cardX[i], 320);
        card->setVisible(false);
        addChild(card.get());
        cards_[i] = card.get();
    }
    // A gift bought earlier today must leave the button off in a newly built scene too; PayFinish
    // turns it off at the moment of purchase.
    if (user->IsToDayPaidVIPGift()) dialogLayer_->SetLeaveDialogGiftGetBtnState(false);
    return true;
}

// Tests the day after the last one signed: with 2 days signed it asks about day 3, and the panel
// stays closed if that day cannot be claimed.
void LoginScene::OfferSignIn() {
    if (UserDataMgr::GetInstance()->CheckSignInReward(UserDataMgr::GetInstance()->getDailySignInCount() + 1))
        signInLayer_->Show();
}

void LoginScene::ItemCardAction(int index, int type) {
    eng::Sprite* card = getCard(index);
    if (!card) return;
    // A card may still be running its last animation, or be left at opacity 0 by the fade, so both
    // are reset before it starts again.
    card->stopAllActions();
    card->setSpriteFrame(type == 6 ? "card_2.png" : type == 8 ? "card_1.png" : "card_3.png");
    card->setOpacity(255);
    card->setVisible(true);
    // The card grows to 3 times its size, fades out, waits, and shrinks back to 1 while it cannot
    // be seen, ready for the next use: 2.1 seconds in all.
    card->runAction(eng::Sequence::create({eng::ScaleTo::create(0.5f, 3), eng::FadeOut::create(0.5f),
                                           eng::DelayTime::create(1.0f), eng::ScaleTo::create(0.1f, 1)}));
}

void LoginScene::CheckDailySignReward(int day) {
    UserDataMgr* user = UserDataMgr::GetInstance();
    // The range also protects the table lookup below, where day 1 reads entry 0 and day 7 entry 6.
    if (day < 1 || day > 7) return;
    if (!user->CheckSignInReward(day)) {
        signInLayer_->ShowDayNote(day);
        return;
    }
    reportEvent(2, day);
    user->GetSignInReward(day);
    const SignInData& reward = DataDefine::GetInstance()->getSignInData()[day - 1];
    // An itemId of -999 marks a coin reward, with count as the amount; any other id is handed over
    // as an item and shown on a card.
    if (reward.itemId == -999) {
        // A reward, not a win: its coins fly from the day's box.
        eng::Node* box = signInLayer_->getDayBox(day);
        // Half the content size is the box's centre in its own space; the conversion turns it into
        // a world position for the flight's start.
        const eng::Size bs = box->getContentSize();
        ShowWinValueMgr::GetInstance()->ShowReward(
            reward.count, box->convertToWorldSpace(eng::Vec2(bs.width / 2, bs.height / 2)));
        user->AddGold(reward.count);
        goldCounter_->SetPlayerGold(user->getGold());
    } else {
        ItemCardAction(1, reward.itemId);
        int count = 0;
        ItemMgr::GetInstance()->BuyOwnItem(reward.itemId, GetCalBet(), 1000, count, nullptr);
    }
    playSound(10);
    signInLayer_->SignIn(day);
    // The claim must survive a crash or a killed process as surely as the coins it gave.
    user->save();
}

// Counts and reports the purchase first, then lets PayMode and ItemID choose what is given. The
// save at the end covers every branch.
void LoginScene::PayFinish(const std::string& text) {
    UserDataMgr* user = UserDataMgr::GetInstance();
    const int payTimes = user->getPayTimes() + 1;
    user->setPayTimes(payTimes);
    reportEvent(3, user->getLevel());
    reportEvent(4, payTimes);

    rapidjson::Document doc;
    // The iterative parser does not recurse, so deeply nested text cannot exhaust the call stack.
    doc.Parse<rapidjson::kParseIterativeFlag>(text.c_str(), text.size());
    // Gives 0 for a missing key or a value that is not a 32-bit integer, so "100" in quotes reads
    // as 0. FindMember may be called on an object only, hence the first test. Text that does not
    // parse leaves all the fields at 0, and no branch below credits anything.
    auto member = [&](const char* key) {
        if (!doc.IsObject()) return 0;
        auto it = doc.FindMember(key);
        return it != doc.MemberEnd() && it->value.IsInt() ? it->value.GetInt() : 0;
    };
    if (doc.HasParseError() || !doc.IsObject()) eng::log("LoginScene: purchase result is not an object");
    const int payMode = member("PayMode"), amount = member("Amount"), itemId = member("ItemID"),
              price = member("Price");
    const int level = user->getLevel();

    if (payMode == PAYMODE_COINS && amount > 0) {
        // A coin pack bought in play whose answer arrives here is paid for: it is credited here.
        playSound(10);
        user->AddGold(amount);
        goldCounter_->SetPlayerGold(user->getGold());
        ChanceMgr::GetInstance()->Add_DedicateBuffer(price, amount);
        if (itemId == 12 || itemId == 19) {
            user->setSkill_Pause_UseCDTime(0);
            user->setSkill_Fast_UseCDTime(0);
            user->setSkill_Lock_UseCDTime(0);
            user->setLastSpecialPay_Time(eng::Clock::get().now());
        }
    } else if (payMode == PAYMODE_ITEMS) {
        // These ids share one reward: 17 is ordered from the gift layer and 21 from the leave
        // dialog.
        if (itemId == 17 || itemId == 18 || itemId == 21) {
            dialogLayer_->SetLeaveDialogGiftGetBtnState(false);
            user->SetTodayPaidVIPGift();
            playSound(10);
            const int coins = VipGiftCoins(level);
            user->AddGold(coins);
            goldCounter_->SetPlayerGold(user->getGold());
            ShowWinValueMgr::GetInstance()->ShowReward(coins, kRewardFrom);
            ChanceMgr::GetInstance()->Add_DedicateBuffer(price, amount);
            user->SetTodayPaidGift();
            const int bet = GetCalBet();
            int count = 0;
            // The third argument grows with the bet: at level 12 the bet is 25, so 125000 is
            // passed.
            ItemMgr::GetInstance()->BuyOwnItem(4, bet, bet * 5000, count, nullptr);
        } else if (itemId == 14 || itemId == 15 || itemId == 16 || itemId == 20) {
            // Id 14 is what the gift layer's event 3 orders. Marking the month makes that event
            // return early from now on.
            user->SetCurrentMonthPaidBestGift();
            user->AddGold(2500);
            goldCounter_->SetPlayerGold(user->getGold());
            ShowWinValueMgr::GetInstance()->ShowReward(2500, kRewardFrom);
        }
    }
    user->save();
}

// Event numbers belong to their sender, so the name is matched first: event 1 means leaving,
// closing a panel or buying a gift depending on who sent it.
void LoginScene::MyOnEvnet(const std::string& name, uint32_t event, const std::string& text) {
    UserDataMgr* user = UserDataMgr::GetInstance();
    if (name.empty()) {  // the leave dialog
        if (event == 1) {
            AndroidEventMgr::GetInstance()->SendMessageToJava(TO_ANDROID_EXIT, "");
            // On a carrier exit channel the message to Java is all that is done here; on other
            // channels the application ends itself as well.
            if (!ChannelPay::IsCarrierExitChannel(AndroidEventMgr::GetInstance()->GetChannelID())) {
                AppRoutes::Finish();
                eng::Director::getInstance()->end();
            }
        } else if (event == 2 || event == 3) {
            dialogLayer_->CloseLeaveDialog();
        } else if (event == 4) {
            // Once today's gift is paid, the event does nothing and the dialog stays open.
            if (!user->IsToDayPaidVIPGift()) {
                dialogLayer_->CloseLeaveDialog();
                PaymentMgr::GetInstance()->internalPay(PAYMODE_ITEMS, 21, 1);
            }
        }
    } else if (name == "AndroidEventMgr") {
        // Through the purchase manager, which applies only the answer to an open purchase, once; one that
        // is up hears the result itself.
        if (event == 0 && !PaymentMgr::HasInstance()) PaymentMgr::GetInstance()->PayFinish(text);
    } else if (name == "SignInLayer") {
        if (event == 0) {
            char* end = nullptr;
            long day = std::strtol(text.c_str(), &end, 10);
            // end equals the start when the text has no leading number. The range is tested while
            // day is still a long, so a huge value cannot be cut down to a valid day by the cast.
            if (end != text.c_str() && day >= 1 && day <= 7) CheckDailySignReward(static_cast<int>(day));
            playSound(3);
        } else if (event == 1) {
            signInLayer_->Close();
            playSound(4);
        }
    } else if (name == "GiftLayer") {
        if (event == 1) {
            giftLayer_->HideVIPGift();
            playSound(3);
            PaymentMgr::GetInstance()->internalPay(PAYMODE_ITEMS, 17, 1);
            OfferSignIn();
        } else if (event == 2) {
            giftLayer_->HideVIPGift();
            playSound(4);
        } else if (event == 3) {
            // Tested before anything is hidden or given, so a repeated event in the same month has
            // no effect.
            if (user->IsCurrentMonthPaidBestGift()) return;
            giftLayer_->HideBestGift();
            playSound(3);
            // With any service type but 1 the gift is given at once and saved here, as no purchase
            // result will follow. With type 1 it is ordered as item 14, and PayFinish gives the
            // same 2500 coins.
            if (AndroidEventMgr::GetInstance()->GetCN_SimServiceType() != 1) {
                user->SetCurrentMonthPaidBestGift();
                user->AddGold(2500);
                goldCounter_->SetPlayerGold(user->getGold());
                ShowWinValueMgr::GetInstance()->ShowReward(2500, kRewardFrom);
                user->save();
            } else {
                PaymentMgr::GetInstance()->internalPay(PAYMODE_ITEMS, 14, 1);
                OfferSignIn();
            }
        } else if (event == 4) {
            giftLayer_->HideBestGift();
            playSound(4);
            OfferSignIn();
        }
    } else if (name == "LoginMainLayer") {
        // The flag lets the title event offer the sign-in once per scene, even if the event comes
        // again.
        if (event == 1 && !signInOffered_) {
            signInOffered_ = true;
            OfferSignIn();
        }
    }
}
