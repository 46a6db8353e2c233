// The fishing scene with the front end's panels: the shop, settings, gift and leave dialogs.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/scene/LabelBMFont.h"
#include "engine/scene/Sprite.h"
#include "frontend/DialogLayer.h"
#include "frontend/GiftLayer.h"
#include "frontend/SettingLayer.h"
#include "items/ChannelPay.h"
#include "scene/SceneEventsFixture.h"
#include "shop/ShopUILayerNew.h"
#include "support/LayoutCheck.h"

namespace {

// Drives the fishing scene through the entry points its panels use: MyOnEvnet with a sender's name
// and an event number, the back key, and messages delivered through the bridge. Most tests start a
// scene with RunGame, send events and read back dialogs, the pause flag, purchases or labels. The
// scene is held in game_ while managers such as ItemMgr and PaymentMgr are singletons, so a test
// that runs several scenes has to drop the old one before starting the next. The channel rules are
// checked first by direct lookup and then through scenes entered on chosen channels.
class GameScenePanelsTest : public SceneEventsFixture {
protected:
    // Sends press and release straight to the dispatcher instead of queueing them, so a test can
    // check the result without running a frame.
    static void BackKey() {
        eng::Director::getInstance()->getEventDispatcher()->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK,
                                                                        true);
        eng::Director::getInstance()->getEventDispatcher()->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK,
                                                                        false);
    }
    DialogLayer* Leave() const { return game_->getDialogLayer(); }
    GiftLayer* Gifts() const { return game_->getGiftLayer(); }
};

}  // namespace

TEST_F(GameScenePanelsTest, TheBackKeyOpensTheLeaveDialogInEveryGameState) {
    RunGame(5);
    for (MainGameState state : {MAINGAME_PLAYING, MAINGAME_CHANGING_BG}) {
        SCOPED_TRACE(state);
        game_->setGameState(state);
        // The dialog must be shut at the start of each pass, or the check after the key would pass
        // on one left open by the state before.
        ASSERT_FALSE(Leave()->IsLeaveDialogShown());
        BackKey();
        EXPECT_TRUE(Leave()->IsLeaveDialogShown());
        game_->MyOnEvnet("", 2, "");  // its close button
        EXPECT_FALSE(Leave()->IsLeaveDialogShown());
    }
    // Event 3 has to hide the dialog just as event 2 does, so the dialog is opened afresh for it.
    game_->setGameState(MAINGAME_PLAYING);
    BackKey();
    game_->MyOnEvnet("", 3, "");
    EXPECT_FALSE(Leave()->IsLeaveDialogShown());
}

TEST_F(GameScenePanelsTest, TheWeaponOffersOpenTheirPackUnlessAWeaponIsArmed) {
    RunGame(9);
    // Pairs each offer event with the item its pack sells: the second offer, for example, must
    // show item 5.
    const struct {
        uint32_t event;
        int item;
    } cases[] = {{MainGameUILayer::EVENT_OFFER_1, 3},
                 {MainGameUILayer::EVENT_OFFER_2, 5},
                 {MainGameUILayer::EVENT_OFFER_3, 7}};
    for (const auto& c : cases) {
        game_->MyOnEvnet("MainGameUILayer", c.event, "");
        EXPECT_TRUE(Gifts()->getItemDialog()->isVisible());
        EXPECT_EQ(Gifts()->getshowingItemID(), c.item);
        // Hides the pack again, so the next pass cannot pass its visibility check on a dialog left
        // over from this one.
        game_->MyOnEvnet("GiftLayer", 6, "");
        EXPECT_FALSE(Gifts()->getItemDialog()->isVisible());
    }
    // With a special bullet armed, the same event that opened item 5's pack in the loop must now
    // leave the dialog hidden.
    Cannon()->switchSpecialBullet(3, 1, 1000);
    game_->MyOnEvnet("MainGameUILayer", MainGameUILayer::EVENT_OFFER_2, "");
    EXPECT_FALSE(Gifts()->getItemDialog()->isVisible());
}

TEST_F(GameScenePanelsTest, AWeaponBoughtFromItsPackGoesToItsOwnHolder) {
    RunGame(9);
    int count = 0;
    // Starts with a stock and a displayed count of one each, so that a purchase credited to the
    // wrong holder shows up as a changed number in the last checks.
    ItemMgr::GetInstance()->BuyOwnItem(8, 1, 1000, count);
    Hud()->SetItemNum(3, 1);
    game_->MyOnEvnet("MainGameUILayer", MainGameUILayer::EVENT_OFFER_1, "");  // the thunder chain's pack
    game_->MyOnEvnet("GiftLayer", 5, "");
    EXPECT_FALSE(Gifts()->getItemDialog()->isVisible());
    // Exactly one purchase must be waiting before the bridge answers; front() below also needs the
    // list not to be empty.
    ASSERT_EQ(PaymentMgr::GetInstance()->GetOutstanding().size(), 1u);
    const PaymentMgr::Purchase asked = PaymentMgr::GetInstance()->GetOutstanding().front();
    EXPECT_EQ(asked.itemId, 3);
    EXPECT_EQ(asked.amount, 3);
    ASSERT_FALSE(bridge_->sent.empty());
    TestBridge::Deliver(0, bridge_->sent.back().second);  // the activity answers with what it was sent
    EXPECT_TRUE(Cannon()->getIsSpecialArmed());           // the thunder chain, armed at once
    // The three units bought leave both earlier numbers at 1: they went to the cannon, not to this
    // counter or to the torpedoes.
    EXPECT_EQ(Hud()->getItemCountLabel(3)->getString(), "1");
    EXPECT_EQ(ItemMgr::GetInstance()->getItemNum(CATEGORY_TORPEDO), 1);
    EXPECT_EQ(UserDataMgr::GetInstance()->getPayTimes(), 1);
}

TEST_F(GameScenePanelsTest, SettingsPauseTheFishUntilTheyClose) {
    RunGame(5);
    game_->MyOnEvnet("MainGameUILayer", MainGameUILayer::EVENT_SETTINGS, "");
    EXPECT_TRUE(game_->getSettingLayer()->isVisible());
    // The pause flag has to follow the dialog in both directions; a panel that closed without
    // clearing it would leave the fish held.
    EXPECT_TRUE(game_->IsGlobalPaused());
    game_->MyOnEvnet("SettingLayer", 2, "");
    EXPECT_FALSE(game_->getSettingLayer()->isVisible());
    EXPECT_FALSE(game_->IsGlobalPaused());
}

TEST_F(GameScenePanelsTest, TheShopOpensPausedAndItsCloseResumes) {
    RunGame(5);
    game_->MyOnEvnet("MainGameUILayer", MainGameUILayer::EVENT_SHOP, "");
    EXPECT_TRUE(game_->getShopLayer()->isVisible());
    EXPECT_TRUE(game_->IsGlobalPaused());
    EXPECT_EQ(Reported(0), 1);
    game_->MyOnEvnet("ShopUILayerNew", 0, "");
    EXPECT_FALSE(game_->IsGlobalPaused());
}

TEST_F(GameScenePanelsTest, TheSoundMessageDuringAChangeOfSeaLeavesSwitchesAndVolumesAgreeing) {
    RunGame(12, 2);
    SettingLayer* settings = game_->getSettingLayer();
    game_->setGameState(MAINGAME_CHANGING_BG);
    // Off, on and off again crosses the switch in both directions.
    for (const char* text : {"0", "1", "0"}) {
        // The text decides all four values together: "1" gives both switches on and both volumes
        // 1.0, "0" gives both switches off and both volumes 0.0.
        TestBridge::Deliver(6, text);
        const bool on = std::string(text) == "1";
        EXPECT_EQ(settings->getIsMusicOn(), on) << text;
        EXPECT_EQ(settings->getIsSoundOn(), on) << text;
        EXPECT_FLOAT_EQ(audio_->musicVolume, on ? 1.0f : 0.0f) << text;
        EXPECT_FLOAT_EQ(audio_->effectsVolume, on ? 1.0f : 0.0f) << text;
    }
}

TEST_F(GameScenePanelsTest, GiftButtonsOpenTheirDialogsAndTheBestGiftFromItsButtonIsItem16) {
    // The channel is set and ItemMgr dropped before the scene starts, so the manager the scene
    // uses is built under this channel and not carried over.
    bridge_->channel = "carrier_unicom";
    ItemMgr::DestroyInstance();
    RunGame(6);
    game_->MyOnEvnet("MainGameUILayer", MainGameUILayer::EVENT_VIP_GIFT, "");
    EXPECT_TRUE(Gifts()->getVIPDialog()->isVisible());
    game_->MyOnEvnet("GiftLayer", 2, "");
    EXPECT_FALSE(Gifts()->getVIPDialog()->isVisible());
    game_->MyOnEvnet("MainGameUILayer", MainGameUILayer::EVENT_BEST_GIFT, "");
    EXPECT_TRUE(Gifts()->getBestDialog()->isVisible());
    // The flag is set by opening from the button and cleared by the dialog's event 3, so it cannot
    // leak into a later opening of the dialog.
    EXPECT_TRUE(game_->getBestGiftFromButtonFlag());
    game_->MyOnEvnet("GiftLayer", 3, "");
    EXPECT_FALSE(Gifts()->getBestDialog()->isVisible());
    EXPECT_FALSE(game_->getBestGiftFromButtonFlag());
    // One purchase accounts for both dialogs: closing the VIP gift with event 2 left none waiting,
    // and the best gift's event 3 placed the one for item 16.
    ASSERT_EQ(PaymentMgr::GetInstance()->GetOutstanding().size(), 1u);
    EXPECT_EQ(PaymentMgr::GetInstance()->GetOutstanding().front().itemId, 16);
}

TEST_F(GameScenePanelsTest, TheVIPGiftIsOfferedAfterTheAnnouncementOfItsLevels) {
    for (const auto& [level, offered] : {std::pair{8, true}, std::pair{9, false}, std::pair{21, true}}) {
        SCOPED_TRACE(level);
        // Starts one level short so that LevelUpTo crosses exactly the level under test; for 21
        // that means level 20 in location 3.
        RunGame(level - 1, level > 20 ? 3 : 1);
        LevelUpTo(level);
        // The offer waits for the announcement to end, so its visibility is only read after this
        // call.
        FinishAnnouncement();
        EXPECT_EQ(Gifts()->getVIPDialog()->isVisible(), offered);
        game_ = nullptr;
    }
}

TEST_F(GameScenePanelsTest, LevelTwentyRaisesTheGiftsGold) {
    RunGame(19, 2);
    auto* before = dynamic_cast<eng::LabelBMFont*>(Gifts()->getVIPGoldLabel());
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->getString(), "x125,000");
    LevelUpTo(20);
    EXPECT_TRUE(game_->getShopLayer()->isPayGiftTipsShown());
    // The labels are fetched again after the level-up instead of reusing the earlier pointer. A
    // node that is not a LabelBMFont yields an empty string, which fails the comparison without a
    // null access.
    auto text = [](eng::Node* label) {
        auto* bm = dynamic_cast<eng::LabelBMFont*>(label);
        return bm ? bm->getString() : std::string();
    };
    // Level 20 multiplies the gift's gold by ten, from 125,000 to 1,250,000, and the leave dialog
    // must quote the same amount.
    EXPECT_EQ(text(Gifts()->getVIPGoldLabel()), "x1,250,000");
    EXPECT_EQ(text(Leave()->getGoldLabel()), "x1,250,000");
}

TEST_F(GameScenePanelsTest, TheFirstFishingSceneOfTheRunOffersTheVIPGift) {
    // The flag belongs to the class and outlives a scene, so it is set by hand in case an earlier
    // scene in this process has used it up.
    GameScene::SetFirstGameSceneOfRun(true);
    RunGame(5);
    EXPECT_TRUE(Gifts()->getVIPDialog()->isVisible());
    // The first scene has to be released and replaced, with frames run to let it go, before the
    // second starts; that one must find the flag spent.
    game_ = nullptr;
    eng::Director::getInstance()->replaceScene(eng::Scene::create().get());
    Frames(2);
    RunGame(5);
    EXPECT_FALSE(Gifts()->getVIPDialog()->isVisible());
}

TEST_F(GameScenePanelsTest, TheChannelTableOfTheBestGift) {
    struct Case {
        const char* channel;
        int sim;
        bool hideButton;
        bool limitedOffer;
    };
    // The SIM number can reverse a channel's rule: carrier_mobile keeps the button with 1 and
    // hides it with 2, while carrier_unicom does the opposite. The last row pins the rule for a
    // name the table does not know: button shown, limited offer picture.
    const Case cases[] = {
        {"Q7_Play_Terminal", 1, true, false},   {"Q7_Play_Terminal_Mix", 4, true, false},
        {"carrier_mobile", 1, false, false},    {"carrier_mobile", 2, true, false},
        {"carrier_unicom", 2, false, false},    {"carrier_unicom", 1, true, false},
        {"gamebase", 4, false, false},          {"egame", 1, false, true},
        {"egame_mix", 1, false, false},         {"egame_mix", 3, false, true},
        {"desktop", 1, false, false},           {"desktop", 4, false, true},
        {"an unknown channel", 2, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.channel) + " sim " + std::to_string(c.sim));
        const GameScene::GiftChannelRule& rule = GameScene::GiftChannelRuleFor(c.channel, c.sim);
        EXPECT_EQ(rule.hideBestGiftButton, c.hideButton);
        EXPECT_EQ(rule.limitedOfferPicture, c.limitedOffer);
    }
}

// Wherever the best gift can be bought, its dialog shows a price exactly when the gift goes through billing.
TEST_F(GameScenePanelsTest, TheBestGiftShowsAPriceExactlyWhereItIsBilled) {
    size_t count = 0;
    const ChannelInfo* channels = ChannelPay::Channels(count);
    for (size_t i = 0; i < count; ++i) {
        for (int sim = 1; sim <= 4; ++sim) {
            SCOPED_TRACE(std::string(channels[i].id) + " sim " + std::to_string(sim));
            const GameScene::GiftChannelRule& rule = GameScene::GiftChannelRuleFor(channels[i].id, sim);
            // With the button hidden the dialog cannot be opened from it, so its picture is not
            // compared.
            if (rule.hideBestGiftButton) continue;
            // Unequal booleans mean exactly one holds: either the limited offer picture is shown
            // or the gift is paid through the activity.
            EXPECT_NE(rule.limitedOfferPicture, GameScene::IsBestGiftPaidThroughActivity(channels[i].id, sim));
        }
    }
}

TEST_F(GameScenePanelsTest, EnteringTheSceneAppliesTheChannelTable) {
    struct Case {
        const char* channel;
        int sim;
        bool buttonShown;
        bool limitedOffer;
    };
    // The three rows cover a hidden button, a limited offer, and a shown button with the ordinary
    // price.
    for (const Case& c : {Case{"Q7_Play_Terminal", 1, false, false}, Case{"desktop", 4, true, true},
                          Case{"carrier_unicom", 2, true, false}}) {
        SCOPED_TRACE(c.channel);
        bridge_->channel = c.channel;
        bridge_->sim = c.sim;
        ItemMgr::DestroyInstance();
        RunGame(6);
        // Stops here if the scene did not take up the channel, since the checks below would then
        // test another row of the table.
        ASSERT_EQ(ChannelPay::CURRENT_CHANNEL_NAME, c.channel);
        EXPECT_EQ(game_->getMainGameUILayer()->getBestButton()->isVisible(), c.buttonShown);
        auto* price = dynamic_cast<eng::Sprite*>(Gifts()->getPriceSprite());
        ASSERT_NE(price, nullptr);
        eng::SpriteFrame* offer =
            eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(GameScene::kLimitedOfferFrame);
        ASSERT_NE(offer, nullptr);
        // One sprite carries either the price or the offer picture, so the frame it displays tells
        // which rule was applied.
        EXPECT_EQ(price->isFrameDisplayed(offer), c.limitedOffer);
        game_ = nullptr;
        eng::Director::getInstance()->replaceScene(eng::Scene::create().get());
        Frames(2);
    }
}

TEST_F(GameScenePanelsTest, FlyingCoinsAndTheirAmountDrawUnderAnOpenDialog) {
    RunGame(5);
    game_->MyOnEvnet("MainGameUILayer", MainGameUILayer::EVENT_SHOP, "");
    ASSERT_TRUE(game_->getShopLayer()->isVisible());
    game_->getGoldCounterLayer()->setNumber(500, eng::Vec2(568, 320));
    Step(1.3f);  // the coin on its way, its amount fading in
    LayoutCheck drawn(game_.get());
    // Zero stands for "not found", which the ASSERT_GT lines below turn into a failure before any
    // orders are compared.
    size_t shopPanel = 0, lastCoin = 0, amount = 0;
    for (const LayoutCheck::Element& e : drawn.Elements()) {
        if (e.node == game_->getShopLayer()->getPanel()) shopPanel = e.order;
        // Keeps the highest order among the coins: if the topmost one is under the shop, they all
        // are.
        if (e.id.rfind("ef_c_", 0) == 0) lastCoin = std::max(lastCoin, e.order);
        if (e.id == "\":500\"") amount = e.order;
    }
    ASSERT_GT(shopPanel, 0u);
    ASSERT_GT(lastCoin, 0u);
    ASSERT_GT(amount, 0u);
    EXPECT_LT(lastCoin, shopPanel) << "the shop covers the coins flying to the counter";
    EXPECT_LT(amount, shopPanel);
    // Over the play they still draw above the HUD.
    size_t hud = 0;
    for (const LayoutCheck::Element& e : drawn.Elements())
        if (e.node == Hud()->getShopButton()) hud = e.order;
    // Together with the check against the shop this puts the topmost coin between the two: above
    // the HUD button, below the panel.
    EXPECT_GT(lastCoin, hud);
}
