// The fishing scene's answers to its panels, the activity and the managers.
#include <gtest/gtest.h>

#include "frontend/LoginScene.h"
#include "scene/BackgroundLayer.h"
#include "scene/SceneEventsFixture.h"

namespace {

// Drives a running fishing scene through the routes by which messages reach it: panel events
// handed to MyOnEvnet, activity messages sent with TestBridge::Deliver, the leave dialog's
// notifier, and taps on the screen. The outcome is read back from the managers, the HUD and the
// recordings kept in bridge_ and audio_. RunGame takes the level and, optionally, the location,
// and builds the scene under test, so stock or a channel that the scene must find at its start is
// set before that call.
class GameSceneEventsTest : public SceneEventsFixture {};

// Builds the JSON of a purchase answer. All four values are written as bare numbers, because
// PayFinish ignores a text whose PayMode is quoted. Result(1, 10000, 9, 4) gives
// {"PayMode":1,"Amount":10000,"ItemID":9,"Price":4}.
std::string Result(int payMode, int amount, int itemId, int price) {
    return "{\"PayMode\":" + std::to_string(payMode) + ",\"Amount\":" + std::to_string(amount) +
           ",\"ItemID\":" + std::to_string(itemId) + ",\"Price\":" + std::to_string(price) + "}";
}

}  // namespace

TEST_F(GameSceneEventsTest, TheSceneReceivesPurchaseResultsAndLetsGoWhenItGoes) {
    RunGame();
    EXPECT_EQ(PaymentMgr::GetInstance()->GetPayFinishScene(), game_.get());
    EXPECT_EQ(PaymentMgr::GetInstance()->GetPayFinishMode(), PAYFINISH_GAME);
    eng::Director::getInstance()->replaceScene(eng::Scene::create().get());
    Frames(2);
    // The fixture holds a reference of its own, which would keep the scene alive after the
    // director has let it go. It has to be dropped before the payment manager can be expected to
    // have forgotten the scene.
    game_ = nullptr;
    EXPECT_EQ(PaymentMgr::GetInstance()->GetPayFinishScene(), nullptr);
}

TEST_F(GameSceneEventsTest, WhileTheSeaChangesPanelsAreNotHeardButTheActivityIs) {
    RunGame(12, 2);
    UserDataMgr* user = UserDataMgr::GetInstance();
    const int bet = Cannon()->getCurrentBet();
    // The state alone closes the scene to its panels. The bet event sent here is repeated below in
    // MAINGAME_PLAYING, where it does change the bet, so its silence here is due to the state and
    // not to a wrong name or event number.
    game_->setGameState(MAINGAME_CHANGING_BG);
    game_->MyOnEvnet("MainGameUILayer", MainGameUILayer::EVENT_BET, "");
    // In the playing state this same event opens a purchase of item 10, so an empty bridge_->sent
    // means that the shop was not heard.
    game_->MyOnEvnet("ShopUILayerNew", 1, "2");
    game_->MyOnEvnet("SettingLayer", 4, "");
    game_->MyOnEvnet("GiftLayer", 1, "");
    EXPECT_EQ(Cannon()->getCurrentBet(), bet);
    EXPECT_TRUE(bridge_->sent.empty());  // no purchase started
    EXPECT_TRUE(audio_->calls.empty());

    LogCapture logs;
    // Activity messages take another way in than panel events, and the changing state does not
    // hold them back: 3 saves the game and 6 sets the volumes.
    TestBridge::Deliver(3, "");
    EXPECT_TRUE(logs.contains("ToCppEvent::OnPause"));
    EXPECT_TRUE(logs.contains("GameScene Save"));
    TestBridge::Deliver(6, "0");
    EXPECT_FLOAT_EQ(audio_->musicVolume, 0);
    EXPECT_FLOAT_EQ(audio_->effectsVolume, 0);
    LevelUpTo(13);
    EXPECT_EQ(user->getLevel(), 13);
    EXPECT_TRUE(game_->getTipsLayer()->isVisible());  // the level-up is still announced

    game_->setGameState(MAINGAME_PLAYING);
    game_->MyOnEvnet("MainGameUILayer", MainGameUILayer::EVENT_BET, "");
    EXPECT_NE(Cannon()->getCurrentBet(), bet);
    // The effects volume is still 0 from message 6 above, so a value of 1 can come only from this
    // switch now being heard.
    game_->MyOnEvnet("SettingLayer", 3, "");
    EXPECT_FLOAT_EQ(audio_->effectsVolume, 1);
}

TEST_F(GameSceneEventsTest, TheSoundMessageLeavesTheVolumesAsItSaysInEveryState) {
    RunGame();
    // Muting comes before unmuting in both passes, so the expected 1 is a real change from 0 and
    // not a volume left over from the start.
    for (MainGameState state : {MAINGAME_PLAYING, MAINGAME_CHANGING_BG}) {
        game_->setGameState(state);
        TestBridge::Deliver(6, "0");
        EXPECT_FLOAT_EQ(audio_->musicVolume, 0);
        EXPECT_FLOAT_EQ(audio_->effectsVolume, 0);
        TestBridge::Deliver(6, "1");
        EXPECT_FLOAT_EQ(audio_->musicVolume, 1);
        EXPECT_FLOAT_EQ(audio_->effectsVolume, 1);
    }
}

TEST_F(GameSceneEventsTest, LevelFiveAnnouncesTheSkillsRewardsAndShowsTheVIPButton) {
    RunGame(4);
    UserDataMgr* user = UserDataMgr::GetInstance();
    // Hidden by hand, so that finding the button visible after the level-up shows that reaching
    // level 5 brought it out.
    Hud()->SetVIPBtnVisable(false);
    const int gold = user->getGold();
    LevelUpTo(5);
    TipsLayer* tips = game_->getTipsLayer();
    EXPECT_TRUE(tips->isVisible());
    EXPECT_EQ(tips->getShowingTips().skillCount, 3);
    EXPECT_EQ(tips->getRewardLabel()->getString(), "500");
    EXPECT_EQ(user->getGold(), gold + 500);
    // The ledger keeps the reward apart from money earned by catching fish: the 500 coins appear
    // under otherCredits while catchCredits stays 0. Booking them as a catch would leave the
    // player's gold the same but break this split.
    EXPECT_EQ(game_->getLedger().otherCredits, 500);
    EXPECT_EQ(game_->getLedger().catchCredits, 0);
    EXPECT_EQ(SoundPlays(9), 1);
    EXPECT_EQ(Reported(1), 5);
    EXPECT_TRUE(Hud()->getVIPButton()->isVisible());
    for (int s = 1; s <= 3; ++s) EXPECT_TRUE(Hud()->getSkillButton(s)->isVisible()) << s;
    EXPECT_TRUE(game_->getTouchLayer()->getDisableShoot());  // no shots during the announcement
    // The tips layer blocks shooting while it announces, and the block has to be lifted when it
    // ends. At level 5 no question follows that would keep it in place.
    FinishAnnouncement();
    EXPECT_FALSE(tips->isVisible());
    EXPECT_FALSE(tips->IsChgBGDialogVisable());  // no location keyed 5
    EXPECT_FALSE(game_->getTouchLayer()->getDisableShoot());
}

TEST_F(GameSceneEventsTest, LevelTenOffersTheSecondLocationAndBlocksShotsWhileAsking) {
    RunGame(9);
    LevelUpTo(10);
    EXPECT_EQ(game_->getTipsLayer()->getShowingTips().cannonId, 8);
    FinishAnnouncement();
    TipsLayer* tips = game_->getTipsLayer();
    ASSERT_TRUE(tips->IsChgBGDialogVisable());
    EXPECT_TRUE(game_->getFishLayer()->GetStopCreateFishes());  // the fish leave
    // A shot is paid for in gold, so an unchanged balance shows that none was fired while the
    // question is open.
    const int gold = UserDataMgr::GetInstance()->getGold();
    game_->cannonShootTo(eng::Vec2(568, 400));
    EXPECT_EQ(UserDataMgr::GetInstance()->getGold(), gold);
}

TEST_F(GameSceneEventsTest, LevelThirtyOneBringsNoLocationQuestion) {
    // Level 31 belongs to the location keyed 30 but is not itself a key. The question comes on
    // reaching a level that is a key, as at 10, and not at the levels that follow it.
    RunGame(30, 4);
    LevelUpTo(31);
    TipsLayer* tips = game_->getTipsLayer();
    EXPECT_EQ(tips->getShowingTips().level, 31);
    EXPECT_EQ(tips->getShowingTips().cannonId, -1);  // no tip of its own
    EXPECT_FALSE(GameScene::IsVIPGiftOfferLevel(31));
    FinishAnnouncement();
    EXPECT_FALSE(tips->IsChgBGDialogVisable());
    EXPECT_FALSE(tips->isVisible());
}

TEST_F(GameSceneEventsTest, AcceptingTheChangeAtLevelThirtyFiveSailsToLocationFour) {
    // Level 35 falls under key 30, which is location 4. Starting at location 1 shows that the move
    // goes straight to the location of the level and not to the next one in line.
    RunGame(35, 1);
    UserDataMgr* user = UserDataMgr::GetInstance();
    // The dialog is opened by hand because no level-up happens here; its button still runs the
    // scene's real change of location.
    game_->getTipsLayer()->ShowChgBG_Dialog("image/LoginBackup.jpg");
    Step(1);
    Tap(WorldCentre(game_->getTipsLayer()->getGoButton()));
    EXPECT_FALSE(game_->getTipsLayer()->IsChgBGDialogVisable());
    EXPECT_EQ(game_->getGameState(), MAINGAME_CHANGING_BG);
    EXPECT_EQ(game_->getNowGuankaIndex(), 4);
    EXPECT_EQ(user->getCurrentLevel(), 4);
    // Location 4 keeps the bets from 100.
    EXPECT_EQ(Cannon()->getBetList(), (std::vector<int>{100, 300, 350, 400}));
    // The bet shown after the move is 400, the last and highest entry of the new list, so the HUD
    // has to follow the cannon when the list is replaced.
    EXPECT_EQ(Hud()->getShownBet(), 400);
    EXPECT_EQ(Reported(5), 4);
    EXPECT_EQ(SoundPlays(3), 1);
    // Touches and HUD events wait for the new sea.
    game_->MyOnEvnet("MainGameUILayer", MainGameUILayer::EVENT_BET, "");
    EXPECT_EQ(Cannon()->getCurrentBet(), 400);
    // The change has two stages. After 1.2 the new picture is already named as pending but the
    // state still holds the panels back; a further 1.0, 2.2 in all, returns the scene to playing
    // and lets fish appear again.
    Step(1.2f);
    EXPECT_EQ(game_->getBackgroundLayer()->GetPendingPath(), "image/LoginBackup.jpg");
    EXPECT_EQ(game_->getGameState(), MAINGAME_CHANGING_BG);
    Step(1.0f);
    EXPECT_EQ(game_->getGameState(), MAINGAME_PLAYING);
    EXPECT_FALSE(game_->getFishLayer()->GetStopCreateFishes());
}

TEST_F(GameSceneEventsTest, TheLocationOfEachLevel) {
    // The key is the level at which a location begins, and it holds until the next one: 19 still
    // gives 10, 29 gives 20 and 35 gives 30. The second argument, 3 here, is what comes back under
    // key 1, which is why level 5 yields 3, while 10, 20 and 35 yield 2, 3 and 4 whatever was
    // passed.
    const struct {
        int level, key, number;
    } cases[] = {{5, 1, 3}, {10, 10, 2}, {19, 10, 2}, {20, 20, 3}, {29, 20, 3}, {35, 30, 4}, {60, 60, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(GameScene::LocationKeyForLevel(c.level), c.key) << c.level;
        EXPECT_EQ(GameScene::LocationNumberForLevel(c.level, 3), c.number) << c.level;
    }
}

TEST_F(GameSceneEventsTest, AMissingLocationLeavesTheSceneWhereItIs) {
    // Level 60 has a key of its own, 60, but no location data behind it. The lookup has to fail
    // before the state is touched, or the scene would be left in the changing state with panels
    // unheard.
    RunGame(60, 1);
    LogCapture logs;
    game_->OnChgBG_Click();
    EXPECT_TRUE(logs.contains("in GameScene OnChgBG_Click not find LocationData, index = 60"));
    EXPECT_EQ(game_->getGameState(), MAINGAME_PLAYING);
    EXPECT_EQ(game_->getNowGuankaIndex(), 1);
}

TEST_F(GameSceneEventsTest, ShopPayOfAnUnknownTextAsksForItemZeroInCoinMode) {
    RunGame();
    // The shop sends the number of a pack as text, and the item is that number plus 8: "1" gives 9
    // and "4" gives 12. A text outside the known packs gives 0.
    EXPECT_EQ(GameScene::ShopPayItem("1"), 9);
    EXPECT_EQ(GameScene::ShopPayItem("4"), 12);
    EXPECT_EQ(GameScene::ShopPayItem("7"), 0);
    LogCapture logs;
    // The unknown text is not stopped at the shop handler: both log lines show that it travels on
    // into the payment code. It ends there, with nothing sent to the activity and no purchase left
    // open.
    game_->MyOnEvnet("ShopUILayerNew", 1, "7");
    EXPECT_TRUE(logs.contains("ShopPay , arg = 7 "));
    EXPECT_TRUE(logs.contains("internalPay"));
    EXPECT_TRUE(bridge_->sent.empty());  // item 0 is for sale nowhere
    EXPECT_TRUE(PaymentMgr::GetInstance()->GetOutstanding().empty());
}

// ---- purchase results

namespace {

// Plays purchases from request to answer in a scene already running at level 5. Stock added inside
// a test therefore comes after the HUD was built, and the HUD has to be told about it.
class PayFinishTest : public SceneEventsFixture {
protected:
    void SetUp() override {
        SceneEventsFixture::SetUp();
        RunGame(5);
    }
    // The activity asked for a purchase (as PaymentMgr sends it) and then answers it.
    void Buy(int payMode, int amount, int itemId, int price) {
        // The request comes first because an answer is honoured only if it matches an open
        // purchase. The answer below repeats the same mode, amount, item and price.
        PaymentMgr::GetInstance()->StartPay(static_cast<PayMode>(payMode), amount, itemId, "x", "code", price);
        TestBridge::Deliver(0, Result(payMode, amount, itemId, price));
    }
    // The thunder chain of a gift pack lands in its holder.
    void LetTheCardLand() { Step(3); }
};

}  // namespace

TEST_F(PayFinishTest, TheBiggestCoinPackPaysEndsTheWaitingTimesAndWaivesThem) {
    UserDataMgr* user = UserDataMgr::GetInstance();
    // Three waiting times that are not zero, so that the zeros read later are the work of the
    // purchase.
    Hud()->SetSkill_UseCDTime(20, 50, 40);
    const int gold = user->getGold();
    Buy(1, 150000, 12, 30);
    EXPECT_EQ(user->getGold(), gold + 150000);
    EXPECT_EQ(user->getPayTimes(), 1);
    EXPECT_EQ(Reported(3), 5);
    EXPECT_EQ(Reported(4), 1);
    EXPECT_EQ(SoundPlays(10), 1);
    EXPECT_EQ(user->getLastSpecialPay_Time(), static_cast<unsigned>(kNoon));
    EXPECT_TRUE(user->IsNoUseCD());
    // The waiting times are read after a short step, which gives the HUD time to take up the
    // change.
    Step(0.1f);
    EXPECT_DOUBLE_EQ(Hud()->getPause_UseCDTime(), 0);
    EXPECT_DOUBLE_EQ(Hud()->getLock_UseCDTime(), 0);
    EXPECT_DOUBLE_EQ(Hud()->getFast_UseCDTime(), 0);
    EXPECT_EQ(ChanceMgr::GetInstance()->getDedicateBuffer() > 0, true);

    // The same answer again, and an answer to nothing asked, grant nothing.
    TestBridge::Deliver(0, Result(1, 150000, 12, 30));
    // This answer names a pack that was never requested, unlike the one above, whose purchase is
    // already closed. Both must leave the gold and the number of payments alone.
    TestBridge::Deliver(0, Result(1, 4800, 10, 8));
    EXPECT_EQ(user->getGold(), gold + 150000);
    EXPECT_EQ(user->getPayTimes(), 1);
}

TEST_F(PayFinishTest, OneAnswerPaysOnceWhenTheSamePackWasAskedForBefore) {
    // The player cancelled the store sheet once (that purchase stays open, unanswered), then bought the
    // same pack: the one answer credits one pack.
    UserDataMgr* user = UserDataMgr::GetInstance();
    const int gold = user->getGold();
    PaymentMgr::GetInstance()->StartPay(PAYMODE_COINS, 10000, 9, "10000 coins", "code", 4);
    Buy(1, 10000, 9, 4);
    EXPECT_EQ(user->getGold(), gold + 10000);
    EXPECT_EQ(user->getPayTimes(), 1);
    // Two identical purchases were open and one answer came, so it closes one and leaves the
    // other. Closing both would lose a purchase; paying for both would credit 20000 coins instead
    // of 10000.
    EXPECT_EQ(PaymentMgr::GetInstance()->GetOutstanding().size(), 1u);
}

TEST_F(PayFinishTest, ASmallCoinPackKeepsTheWaitingTimes) {
    UserDataMgr* user = UserDataMgr::GetInstance();
    Hud()->SetSkill_UseCDTime(20, 0, 0);
    const int gold = user->getGold();
    Buy(1, 24000, 10, 8);
    EXPECT_EQ(user->getGold(), gold + 24000);
    EXPECT_EQ(user->getLastSpecialPay_Time(), 0u);
    // The time starts at 20 and keeps running down, so the check allows for a little loss instead
    // of asking for exactly 20.
    EXPECT_GT(Hud()->getPause_UseCDTime(), 19);
}

TEST_F(PayFinishTest, TheGiftPackPaysItsCoinsMarksTheDayAndSendsAThunderChain) {
    UserDataMgr* user = UserDataMgr::GetInstance();
    const int gold = user->getGold();
    // The amount of a gift pack is 1, not a number of coins: the 125000 follow from the item. In
    // coin mode the amount itself is credited.
    Buy(2, 1, 13, 19);
    EXPECT_EQ(user->getGold(), gold + 125000);
    EXPECT_TRUE(user->IsTodayPaidGift());
    EXPECT_EQ(SoundPlays(10), 1);
    // The coins are there at once, but the thunder chain counts as stock only when its card has
    // reached the holder, so the count is read after this wait.
    LetTheCardLand();
    EXPECT_EQ(ItemMgr::GetInstance()->getItemNum(CATEGORY_THUNDER_CHAIN), 1);
    EXPECT_EQ(Hud()->getItemCountLabel(1)->getString(), "1");
    Buy(2, 1, 13, 19);  // a second pack, bought anew, pays again
    EXPECT_EQ(user->getGold(), gold + 250000);
    EXPECT_EQ(user->getPayTimes(), 2);
}

TEST_F(PayFinishTest, TheBestGiftPaysQuietlyAndHidesItsButton) {
    UserDataMgr* user = UserDataMgr::GetInstance();
    Hud()->SetBestBtnVisable(true);
    for (int item : {14, 15, 16, 20}) {
        SCOPED_TRACE(item);
        // Clears the mark of the previous pass. Without it the month would already count as paid,
        // and the check below would prove nothing about this item.
        user->setLastPayBestGiftTimes(0);
        const int gold = user->getGold();
        audio_->calls.clear();
        Buy(2, 1, item, 0);
        EXPECT_EQ(user->getGold(), gold + 2500);
        EXPECT_TRUE(user->IsCurrentMonthPaidBestGift());
        EXPECT_FALSE(Hud()->getBestButton()->isVisible());
        EXPECT_EQ(game_->getGoldCounterLayer()->getPlayerGold(), user->getGold());
        // Sounds 1 to 19 are all checked, because this gift pays without the sound 10 that the
        // coin and gift packs play.
        for (int sound = 1; sound <= 19; ++sound) EXPECT_EQ(SoundPlays(sound), 0) << sound;
    }
}

TEST_F(PayFinishTest, TheVIPGiftHidesItsButtonMarksTheDayAndPaysAsTheGiftPack) {
    UserDataMgr* user = UserDataMgr::GetInstance();
    for (int item : {17, 18, 21}) {
        SCOPED_TRACE(item);
        // Both day marks are cleared because this gift sets both: its own and that of the ordinary
        // gift pack. The button is shown again in each pass for the same reason.
        user->setLastPayVIPGiftTimes(0);
        user->setLastPayGiftTimes(0);
        Hud()->SetVIPBtnVisable(true);
        const int gold = user->getGold();
        Buy(2, 1, item, 19);
        EXPECT_EQ(user->getGold(), gold + 125000);
        EXPECT_TRUE(user->IsToDayPaidVIPGift());
        EXPECT_TRUE(user->IsTodayPaidGift());
        EXPECT_FALSE(Hud()->getVIPButton()->isVisible());
    }
}

TEST_F(PayFinishTest, AWeaponGoesToItsOwnHolder) {
    ItemMgr* items = ItemMgr::GetInstance();
    int count = 0;
    items->BuyOwnItem(8, 1, 1000, count);
    items->BuyOwnItem(8, 1, 1000, count);
    // The torpedoes were bought after the scene had started, so their count is put on the HUD by
    // hand to agree with the stock.
    Hud()->InitItem(0, 0, 2);
    // The weapon-pack dialog asks with amount 3 whatever it sells.
    Buy(2, 3, 5, 8);
    EXPECT_TRUE(Cannon()->getIsSpecialArmed());                // the light sword, armed at once
    EXPECT_EQ(Hud()->getItemCountLabel(3)->getString(), "2");  // the torpedoes keep their count
    EXPECT_EQ(items->getItemNum(CATEGORY_TORPEDO), 2);
    EXPECT_EQ(SoundPlays(3), 1);
    EXPECT_EQ(UserDataMgr::GetInstance()->getPayTimes(), 1);
}

TEST_F(PayFinishTest, AWeaponPaidWhileAnotherIsArmedWaitsInTheStock) {
    Buy(2, 3, 3, 8);
    ASSERT_TRUE(Cannon()->getIsSpecialArmed());
    // With item 3 armed, the torpedo cannot be armed at once as a paid weapon otherwise is, so it
    // goes into stock and its holder shows 1. Replacing the armed weapon would lose what the
    // player paid for.
    Buy(2, 3, 7, 8);
    EXPECT_EQ(ItemMgr::GetInstance()->getItemNum(CATEGORY_TORPEDO), 1);
    EXPECT_EQ(Hud()->getItemCountLabel(3)->getString(), "1");
}

TEST_F(PayFinishTest, AResultThatIsNoPurchaseChangesNothing) {
    UserDataMgr* user = UserDataMgr::GetInstance();
    const int gold = user->getGold();
    // Each text fails in its own way: empty, no JSON, JSON that is not an object, fields absent,
    // and a field of the wrong type. The last would be a valid 10000-coin item but for the quoted
    // mode and its amount, so types are checked as well as names.
    for (const char* text :
         {"", "not json", "[1,2]", "{\"PayMode\":1}", "{\"PayMode\":\"1\",\"Amount\":5,\"ItemID\":9,\"Price\":4}"})
        game_->PayFinish(text);
    EXPECT_EQ(user->getGold(), gold);
    EXPECT_EQ(user->getPayTimes(), 0);
}

TEST_F(GameSceneEventsTest, OutOfCoinsTheSpotlightPointsAtTheFirstOwnedWeaponAndItsHolePressesIt) {
    int count = 0;
    // Bought before RunGame, so the HUD is built with the torpedo already in its holder.
    ItemMgr::GetInstance()->BuyOwnItem(8, 1, 5000, count);  // a torpedo in stock
    RunGame(9);
    UserDataMgr::GetInstance()->setGold(0);
    // With no gold left the shot cannot be paid for, and it is this failed shot that brings up the
    // spotlight.
    game_->cannonShootTo(eng::Vec2(568, 400));
    ClipLayer* clip = game_->getClipLayer();
    ASSERT_TRUE(clip->isVisible());
    const eng::Vec2 holder = Hud()->GetPosition_Item(3);
    EXPECT_EQ(clip->getStencil()->getPosition(), holder);
    EXPECT_EQ(clip->getStencil()->getAnchorPoint(), Hud()->getItemCard(1)->getAnchorPoint());

    Tap(WorldCentre(Hud()->getShopButton()));  // the darkness keeps every other button
    // A weapon offer is covered by the darkness too: a tap on it neither closes the spotlight nor
    // arms anything.
    Tap(WorldCentre(Hud()->getItemOffer(1)));
    EXPECT_TRUE(clip->isVisible());
    EXPECT_FALSE(Cannon()->getIsSpecialArmed());
    EXPECT_TRUE(bridge_->events.empty());  // the shop did not open

    // The tap passes through the hole to the card itself, so the usual use of a weapon follows:
    // the torpedo is armed and the stock falls from 1 to 0.
    Tap(WorldCentre(Hud()->getItemCard(3)));  // the hole: the card under it is pressed
    EXPECT_FALSE(clip->isVisible());
    EXPECT_TRUE(Cannon()->getIsSpecialArmed());
    EXPECT_EQ(ItemMgr::GetInstance()->getItemNum(CATEGORY_TORPEDO), 0);
}

TEST_F(GameSceneEventsTest, ADropIntoAHiddenHolderIsSpotlit) {
    RunGame(1);
    ASSERT_FALSE(Hud()->getItemHolder(3)->isVisible());
    DropItem drop;
    drop.kind = 3;
    drop.itemid = 8;
    drop.bet = 1;
    drop.value = 500;
    // The holder has to be shown before the light is useful, since at level 1 it is still hidden.
    // The drop does both: it reveals holder 3 and centres the hole on it.
    game_->DropOwnItem(drop);
    EXPECT_TRUE(game_->getClipLayer()->isVisible());
    EXPECT_EQ(game_->getClipLayer()->getStencil()->getPosition(), Hud()->GetPosition_Item(3));
    EXPECT_TRUE(Hud()->getItemHolder(3)->isVisible());
}

// ---- leaving, the activity's messages, the panels

TEST_F(GameSceneEventsTest, ConfirmedLeavingTellsTheActivityStoresTheWaitingTimesAndStopsPlay) {
    RunGame(5);
    Notifier leaveDialog;  // the leave dialog's notifier has no name
    game_->RegediterNotifier(&leaveDialog);
    Hud()->SetSkill_UseCDTime(12, 34, 56);
    leaveDialog.Notify(1, "");
    ASSERT_FALSE(bridge_->sent.empty());
    EXPECT_EQ(bridge_->sent.front(), std::make_pair(6, std::string()));
    UserDataMgr* user = UserDataMgr::GetInstance();
    // The times go on counting between being set and being stored, so a small tolerance replaces
    // an exact match.
    EXPECT_NEAR(user->getSkill_Pause_UseCDTime(), 12, 0.05);
    EXPECT_NEAR(user->getSkill_Lock_UseCDTime(), 34, 0.05);
    EXPECT_NEAR(user->getSkill_Fast_UseCDTime(), 56, 0.05);
    EXPECT_TRUE(eng::Director::getInstance()->isEnding());
    // Nothing of the HUD counts on.
    const double left = Hud()->getPause_UseCDTime();
    Step(1);
    EXPECT_DOUBLE_EQ(Hud()->getPause_UseCDTime(), left);
}

TEST_F(GameSceneEventsTest, OnACarrierExitChannelTheActivityRunsTheExit) {
    bridge_->channel = "egame";
    ItemMgr::DestroyInstance();  // the channel is read when the item manager starts
    RunGame(5);
    Notifier leaveDialog;
    game_->RegediterNotifier(&leaveDialog);
    leaveDialog.Notify(1, "");
    // One message goes out and the scene does nothing more: the director is not ended and the HUD
    // keeps counting, since the activity may still let the player stay.
    EXPECT_EQ(bridge_->sent.size(), 1u);
    EXPECT_FALSE(eng::Director::getInstance()->isEnding());
    EXPECT_TRUE(Hud()->isFreeGoldCounting());
}

TEST_F(GameSceneEventsTest, TheActivitysQuitStoresTheWaitingTimesAndStopsPlay) {
    RunGame(5);
    Hud()->SetSkill_UseCDTime(7, 0, 0);
    const char* countdown = "MainGameUILayer.freeGold";
    ASSERT_TRUE(Hud()->isScheduled(countdown));
    // The activity has already decided to quit, so nothing needs to be confirmed. The countdown
    // checked just above must be unscheduled, and the waiting times stored before play stops.
    TestBridge::Deliver(5, "");
    EXPECT_NEAR(UserDataMgr::GetInstance()->getSkill_Pause_UseCDTime(), 7, 0.05);
    EXPECT_FALSE(Hud()->isScheduled(countdown));
    const double left = Hud()->getPause_UseCDTime();
    Step(1);
    EXPECT_DOUBLE_EQ(Hud()->getPause_UseCDTime(), left);
}

TEST_F(GameSceneEventsTest, TheLeaveDialogsVIPGiftIsBoughtOnlyOnceADay) {
    RunGame(5);
    Notifier leaveDialog;
    game_->RegediterNotifier(&leaveDialog);
    leaveDialog.Notify(4, "");
    ASSERT_EQ(PaymentMgr::GetInstance()->GetOutstanding().size(), 1u);
    EXPECT_EQ(PaymentMgr::GetInstance()->GetOutstanding().front().itemId, 21);
    // The day is marked by hand and no answer is delivered, so the first purchase stays open. A
    // count still at 1 then means that the second request was refused.
    UserDataMgr::GetInstance()->SetTodayPaidVIPGift();
    leaveDialog.Notify(4, "");
    EXPECT_EQ(PaymentMgr::GetInstance()->GetOutstanding().size(), 1u);
}

TEST_F(GameSceneEventsTest, TheActivitysHintMakesTheWeaponOffersPulse) {
    RunGame(9);  // all three holders shown, no weapon in stock: three offers
    TestBridge::Deliver(2, "");
    EXPECT_TRUE(Hud()->getOffersPulsing());
}

TEST_F(GameSceneEventsTest, TheSettingsReturnButtonSavesAndLeavesForTheLocationSelect) {
    RunGame(5);
    LogCapture logs;
    game_->MyOnEvnet("SettingLayer", 0, "");
    EXPECT_TRUE(logs.contains("GameScene Save"));
    // The listener is registered outside the scene under a fixed key, so it has to be removed on
    // leaving. It is already gone here, before the step that brings in the next scene.
    EXPECT_FALSE(eng::ArmatureDataManager::getInstance()->hasSoundEventListener(GameScene::kSoundListenerKey));
    EXPECT_EQ(SoundPlays(3), 1);
    Step(1);
    EXPECT_NE(dynamic_cast<LoginScene*>(eng::Director::getInstance()->getRunningScene()), nullptr);
}

TEST_F(GameSceneEventsTest, TheSettingsSwitchesSetTheVolumesAndServiceCallsTheActivity) {
    RunGame();
    // The rows build on each other, as the volumes are not reset between them: 4 and 3 switch the
    // effects off and on, 6 and 5 the music. Starting from 0.5 shows which volume a switch leaves
    // alone, so music stays 0.5 until event 6.
    const struct {
        uint32_t event;
        float music, effects;
    } cases[] = {{4, 0.5f, 0}, {3, 0.5f, 1}, {6, 0, 1}, {5, 1, 1}};
    audio_->musicVolume = audio_->effectsVolume = 0.5f;
    for (const auto& c : cases) {
        game_->MyOnEvnet("SettingLayer", c.event, "");
        EXPECT_FLOAT_EQ(audio_->musicVolume, c.music) << c.event;
        EXPECT_FLOAT_EQ(audio_->effectsVolume, c.effects) << c.event;
    }
    game_->MyOnEvnet("SettingLayer", 1, "");
    EXPECT_EQ(bridge_->sent.back(), std::make_pair(2, std::string()));
}

TEST_F(GameSceneEventsTest, TheShopBuysItsPacksAndItsCloseResumesTheFish) {
    RunGame(5);
    // Paused by hand to stand for the open shop, so that the close event has a pause to lift.
    game_->GlobalPause();
    game_->MyOnEvnet("ShopUILayerNew", 0, "");
    EXPECT_FALSE(game_->IsGlobalPaused());
    game_->MyOnEvnet("ShopUILayerNew", 1, "2");
    ASSERT_EQ(PaymentMgr::GetInstance()->GetOutstanding().size(), 1u);
    EXPECT_EQ(PaymentMgr::GetInstance()->GetOutstanding().front().itemId, 10);
    EXPECT_EQ(PaymentMgr::GetInstance()->GetOutstanding().front().payMode, PAYMODE_COINS);
}

TEST_F(GameSceneEventsTest, TheBestGiftIsGivenAtOnceWhereTheChannelCannotBillIt) {
    RunGame(5);
    UserDataMgr* user = UserDataMgr::GetInstance();
    const int gold = user->getGold();
    // On this channel the gift skips the payment path: the 2500 coins and the month's mark come at
    // once and no purchase is opened. The mark is what turns the second request away.
    game_->MyOnEvnet("GiftLayer", 3, "");
    EXPECT_EQ(user->getGold(), gold + 2500);
    EXPECT_TRUE(user->IsCurrentMonthPaidBestGift());
    EXPECT_TRUE(PaymentMgr::GetInstance()->GetOutstanding().empty());
    game_->MyOnEvnet("GiftLayer", 3, "");  // once a month
    EXPECT_EQ(user->getGold(), gold + 2500);
}

TEST_F(GameSceneEventsTest, TheBestGiftGoesThroughTheActivityWhereTheChannelBillsIt) {
    bridge_->channel = "carrier_unicom";
    // The item manager reads the channel when it starts, so the old one has to go before RunGame
    // builds the scene on the new channel.
    ItemMgr::DestroyInstance();
    RunGame(5);
    const int gold = UserDataMgr::GetInstance()->getGold();
    game_->MyOnEvnet("GiftLayer", 3, "");
    // Nothing is granted on request here; the coins wait for the activity's answer, and until then
    // the purchase stays open.
    EXPECT_EQ(UserDataMgr::GetInstance()->getGold(), gold);
    ASSERT_EQ(PaymentMgr::GetInstance()->GetOutstanding().size(), 1u);
    EXPECT_EQ(PaymentMgr::GetInstance()->GetOutstanding().front().itemId, 15);
}

TEST_F(GameSceneEventsTest, TheCaptionNamesTheSeaBeingFishedThroughLevelsAndSailing) {
    // Compares the frame actually drawn, so the caption on screen is checked as well as the name
    // the scene reports.
    auto shows = [&](const char* frame) {
        return Hud()->getLocationCaption()->isFrameDisplayed(
            eng::SpriteFrameCache::getInstance()->findSpriteFrame(frame));
    };
    // A level alone does not say which sea this is.
    const struct {
        // Levels and locations are paired so that they disagree: level 11 at location 1 still
        // shows word_31.png, and level 21 at location 2 still word_32.png. A caption taken from
        // the level would fail on these rows.
        int location, level;
        const char* caption;
    } cases[] = {{1, 11, "word_31.png"}, {2, 10, "word_32.png"}, {2, 21, "word_32.png"}, {3, 31, "word_33.png"}};
    for (const auto& c : cases) {
        RunGame(c.level - 1, c.location);
        LevelUpTo(c.level);
        EXPECT_EQ(game_->GetLocationCaption(), c.caption) << c.location << " " << c.level;
        EXPECT_TRUE(shows(c.caption)) << c.location << " " << c.level;
    }
    // Sailing on at level 10 from the coral sea names the wreck sea.
    RunGame(9, 1);
    LevelUpTo(10);
    FinishAnnouncement();
    ASSERT_TRUE(game_->getTipsLayer()->IsChgBGDialogVisable());
    Tap(WorldCentre(game_->getTipsLayer()->getGoButton()));
    EXPECT_EQ(game_->getNowGuankaIndex(), 2);
    EXPECT_EQ(game_->GetLocationCaption(), "word_32.png");
    EXPECT_TRUE(shows("word_32.png"));
    EXPECT_EQ(UserDataMgr::GetInstance()->getCurrentLevel(), 2) << "the select reopens there";
}

TEST_F(GameSceneEventsTest, TheSpotlightSaysWhatToDoAndLeavesTheBetAndCannonInReach) {
    int count = 0;
    ItemMgr::GetInstance()->BuyOwnItem(4, 1, 5000, count);  // a thunder chain in stock
    // The thunder chain is in stock before the scene starts, and the line of text names the weapon
    // under the light.
    RunGame(9);
    UserDataMgr::GetInstance()->setGold(0);
    game_->cannonShootTo(eng::Vec2(568, 400));
    ClipLayer* clip = game_->getClipLayer();
    ASSERT_TRUE(clip->isVisible());
    EXPECT_TRUE(clip->getLine()->isVisible());
    EXPECT_EQ(clip->getLine()->getString(), "Tap your thunder chain to fire it");

    const int bet = Cannon()->getCurrentBet();
    // Bet and cannon stay in reach because a lower bet may be another way out of having too little
    // gold. Changing either must not close the spotlight.
    Tap(WorldCentre(Hud()->getBetButton()));
    EXPECT_NE(Cannon()->getCurrentBet(), bet) << "the bet steps under the darkness";
    const int sn = Cannon()->getWeapon()->getCannon()->getSN();
    Tap(WorldCentre(Cannon()->getPrevButton()));
    EXPECT_NE(Cannon()->getWeapon()->getCannon()->getSN(), sn) << "so does the cannon";
    EXPECT_TRUE(clip->isVisible()) << "the spotlight stays on its card";
    Tap(WorldCentre(Hud()->getShopButton()));
    EXPECT_TRUE(bridge_->events.empty()) << "everything else stays dark";
}

TEST_F(GameSceneEventsTest, ABigWinAndALevelUpThatComeTogetherPlayOneAfterTheOther) {
    RunGame(4, 1);
    GoldCounterLayer* counter = game_->getGoldCounterLayer();
    TipsLayer* tips = game_->getTipsLayer();
    // The win first: the level-up waits for it.
    ShowWinValueMgr::GetInstance()->ShowWinValue(30000, 1000);
    ASSERT_TRUE(counter->isShowingBigWin());
    LevelUpTo(5);
    EXPECT_FALSE(tips->isVisible()) << "no LEVEL UP! over the MEGA WIN!";
    // The limit of 600 frames keeps a win that never ends from hanging the test; the assertion
    // after the loop then reports it.
    for (int i = 0; i < 600 && counter->isShowingBigWin(); ++i) Frames(1);
    ASSERT_FALSE(counter->isShowingBigWin());
    // The waiting level-up starts on a frame after the win has ended, not in the same one, so a
    // frame is run before looking.
    Frames(1);
    EXPECT_TRUE(tips->isVisible()) << "then the level-up";

    // The level-up first: the win waits for it.
    ShowWinValueMgr::GetInstance()->ShowWinValue(30000, 1000);
    EXPECT_FALSE(counter->isShowingBigWin());
    // The win is kept in a queue and not dropped: the count is 1 while the level-up shows and
    // returns to 0 once the win is on screen.
    EXPECT_EQ(counter->getWaitingBigWinCount(), 1u);
    FinishAnnouncement();
    ASSERT_FALSE(tips->isVisible());
    Frames(1);
    EXPECT_TRUE(counter->isShowingBigWin());
    EXPECT_EQ(counter->getWaitingBigWinCount(), 0u);
}
