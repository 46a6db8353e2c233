// The gun: the fire-rate gate, the charge, switching cannons and bets, special bullets and the lock skill.
#include <gtest/gtest.h>

#include "shop/ShopUILayerNew.h"

#include <vector>

#include "ShotFixture.h"
#include "base/TextFormat.h"
#include "economy/ShowWinValueMgr.h"
#include "items/ItemMgr.h"
#include "support/LogCapture.h"

namespace {

class CannonTest : public ShotFixture {
protected:
    // The frames (counted from the touch) at which a held touch fired, over `frames` frames.
    std::vector<int> HoldAndRecord(int frames) {
        std::vector<int> fired;
        Touch(eng::EventTouch::EventCode::BEGAN, Water());
        // The ledger is read after the touch and before the first frame, so a shot in frame 0
        // counts. Frames are numbered from 0, and a frame is listed once however many shots it
        // adds.
        int64_t shots = game_->getLedger().shots;
        for (int f = 0; f < frames; ++f) {
            Frames(1);
            if (game_->getLedger().shots != shots) fired.push_back(f);
            shots = game_->getLedger().shots;
        }
        Touch(eng::EventTouch::EventCode::ENDED, Water());
        return fired;
    }
    void UseCannon(int sn, int bullet = 5) {
        Gun()->getCannon()->setSN(sn);
        Gun()->getCannon()->setDefaultBullet(bullet);
    }
};

// At 60 fps an interval that isn't a whole number of frames rounds up: 0.12 s is 7.2 frames, so
// the shot comes on the 8th.
TEST_F(CannonTest, AHeldTouchFiresExactlyAtTheCannonsInterval) {
    struct Case {
        int cannon;
        bool fast;
        int frames;  // between two shots at 60 fps
    };
    // Cannon 22 waits 0.2 s (12 frames; 0.12 s under fast fire: the 8th frame); cannon 1 waits 0.35 s.
    for (const Case c : {Case{22, false, 12}, Case{22, true, 8}, Case{1, false, 21}}) {
        UseCannon(c.cannon);
        Cannon()->setIsFastShootCD(c.fast);
        // 30 frames are 0.5 s, longer than the longest interval here, 0.35 s.
        Frames(30);  // the gate is open again
        // One frame more than four intervals leaves room for exactly five shots: with 12 frames
        // between shots the hold runs frames 0 to 48 and fires at 0, 12, 24, 36 and 48. A first
        // shot even one frame late would leave only four.
        const std::vector<int> fired = HoldAndRecord(4 * c.frames + 1);
        ASSERT_EQ(fired.size(), 5u) << "cannon " << c.cannon << (c.fast ? " fast" : "");
        for (size_t i = 1; i < fired.size(); ++i) EXPECT_EQ(fired[i] - fired[i - 1], c.frames) << c.cannon;
    }
}

TEST_F(CannonTest, LiftingTheFingerStopsFiringAndTwoTapsInOneIntervalFireOnce) {
    UseCannon(1);
    Touch(eng::EventTouch::EventCode::BEGAN, Water());
    Frames(1);
    Touch(eng::EventTouch::EventCode::ENDED, Water());
    Touch(eng::EventTouch::EventCode::BEGAN, Water());
    Frames(1);
    Touch(eng::EventTouch::EventCode::ENDED, Water());
    EXPECT_EQ(game_->getLedger().shots, 1);
    EXPECT_FALSE(game_->getTouchLayer()->isShooting());
    // A second of idle frames takes the gate well past cannon 1's 0.35 s, so this shows that the
    // refused tap isn't kept and fired later.
    Frames(60);
    EXPECT_EQ(game_->getLedger().shots, 1);
}

TEST_F(CannonTest, AShotCostsCannonLevelTimesBetAndCountsAsExperience) {
    UseCannon(1);
    const int cost = Gun()->getCannon()->getCannonLV() * Cannon()->getCurrentBet();
    // Gold is set to the exact price, the lowest amount that still fires; a check that asked for
    // more than the price would refuse this shot.
    UserDataMgr::GetInstance()->setGold(cost);
    const int exp = UserDataMgr::GetInstance()->getExp();
    game_->cannonShootTo(Water());
    EXPECT_EQ(UserDataMgr::GetInstance()->getGold(), 0) << "exactly the cost is enough";
    EXPECT_EQ(game_->getGoldCounterLayer()->getPlayerGold(), 0);
    EXPECT_EQ(UserDataMgr::GetInstance()->getExp(), exp + cost);
    EXPECT_EQ(Gun()->getBullet().size(), 1u);
    EXPECT_EQ(game_->getLedger().spent, cost);
}

// When the price can't be paid, the answer depends on what the player still has: bullets in flight
// bring the hint, no bullets and no items the coin pack offer, and no bullets but an item a
// spotlight on its card. The steps run in that order, since each one changes the condition that
// decides the next.
TEST_F(CannonTest, TooFewCoinsShowTheHintWhileBulletsFlyElseAnOfferOrTheFirstItem) {
    UseCannon(1);
    UserDataMgr::GetInstance()->setGold(1);
    // Bullets still in flight: the coins-short hint.
    Fire(5);
    game_->cannonShootTo(Water());
    EXPECT_TRUE(Hud()->getGoldNotEnough()->isVisible());
    EXPECT_EQ(Gun()->getBullet().size(), 1u);
    EXPECT_EQ(UserDataMgr::GetInstance()->getGold(), 1);
    // 11 s is more than the ten seconds after which a bullet that hits nothing ends.
    Step(11);  // the bullet is gone
    ASSERT_EQ(Gun()->getBulletsNum(), 0);
    {
        // Each capture lives in its own block, so the second one can't see the offer logged during
        // the first.
        LogCapture log;
        game_->cannonShootTo(Water());
        EXPECT_TRUE(log.contains("internalPay")) << "no items: the coin pack is offered";
    }
    Step(1);
    ItemMgr::GetInstance()->AddOwnItem(6, 1, 100, 0);  // a light sword, category 3
    {
        LogCapture log;
        game_->cannonShootTo(Water());
        EXPECT_FALSE(log.contains("internalPay"));
        // The slot is one less than the category: 3 gives 2, as the torpedoes' 4 gives card 3.
        EXPECT_EQ(game_->getLastSpotlightSlot(), 2);
    }
}

TEST_F(CannonTest, SwitchingWrapsBothWaysAndTheBetWrapsToTheLowest) {
    UserDataMgr::GetInstance()->setLevel(9);
    Cannon()->notifyPlayerLevelUp(9, 1);
    const std::vector<int> cannons = Cannon()->getCannonList();
    // With a single cannon, wrapping and standing still would look the same.
    ASSERT_GE(cannons.size(), 2u);
    EXPECT_EQ(Cannon()->getCannonIndex(), static_cast<int>(cannons.size()) - 1) << "the highest is chosen";
    EXPECT_EQ(Gun()->getCannon()->getSN(), cannons.back());
    EXPECT_EQ(Cannon()->getCurrentBet(), Cannon()->getBetList().back());
    Cannon()->switchCannon(Cannon()->getNextButton());
    EXPECT_EQ(Gun()->getCannon()->getSN(), cannons.front());
    Cannon()->switchCannon(Cannon()->getPrevButton());
    EXPECT_EQ(Gun()->getCannon()->getSN(), cannons.back());
    const int bet = Cannon()->getCurrentBet();
    EXPECT_EQ(Cannon()->switchBet(), Cannon()->getBetList().front());
    EXPECT_NE(Cannon()->getCurrentBet(), bet);
}

TEST_F(CannonTest, TheCostShownByTheCannonIsWhatTheNextShotTakes) {
    UserDataMgr::GetInstance()->setLevel(9);
    Cannon()->notifyPlayerLevelUp(9, 1);
    auto shown = [&] {
        Frames(1);
        return Cannon()->getShotCostLabel()->getString();
    };
    // Step 0 checks the price as it stands, step 1 after a change of cannon, step 2 after a change
    // of bet, and step 3 fires, to compare the price on the label with the coins that really go.
    for (int step = 0; step < 4; ++step) {
        if (step == 1) Cannon()->switchCannon(Cannon()->getNextButton());
        if (step == 2) Cannon()->switchBet();
        const int cost = Gun()->getCannon()->getCannonLV() * Cannon()->getCurrentBet();
        EXPECT_EQ(shown(), "Shot " + TextFormat::GroupDigits(std::to_string(cost))) << step;
        if (step == 3) {
            const int gold = UserDataMgr::GetInstance()->getGold();
            game_->cannonShootTo(Water());
            EXPECT_EQ(UserDataMgr::GetInstance()->getGold(), gold - cost);
        }
    }
    ASSERT_EQ(Cannon()->switchSpecialBullet(4, 1, 300), 1);
    EXPECT_EQ(shown(), "Free shot");
}

// The two arrows beside the cannon base, tapped where a player sees them: the left one steps back, the right
// one forward, and both wrap round.
TEST_F(CannonTest, TheArrowsSitBesideTheCannonAndATapStepsItTheirWay) {
    UserDataMgr::GetInstance()->setLevel(9);
    Cannon()->notifyPlayerLevelUp(9, 1);
    const std::vector<int> cannons = Cannon()->getCannonList();
    ASSERT_EQ(cannons.size(), 5u);
    auto centreOf = [](const eng::Node* node) {
        const eng::Size s = node->getContentSize();
        return node->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
    };
    eng::MenuItemSprite* prev = Cannon()->getPrevButton();
    eng::MenuItemSprite* next = Cannon()->getNextButton();
    const float middle = W() / 2, height = prev->getContentSize().height;
    // The offsets differ, 79 to the left and 82.5 to the right, so one can't be had by mirroring
    // the other.
    EXPECT_NEAR(centreOf(prev).x, middle - 79, 0.01);
    EXPECT_NEAR(centreOf(prev).y, height / 2, 0.01);
    EXPECT_NEAR(centreOf(next).x, middle + 82.5, 0.01);
    EXPECT_NEAR(centreOf(next).y, height / 2, 0.01);

    struct Tap {
        eng::MenuItemSprite* arrow;
        int index;  // of the cannon shown after it
    };
    const int last = static_cast<int>(cannons.size()) - 1;
    ASSERT_EQ(Cannon()->getCannonIndex(), last);
    // With five cannons, starting at index 4, the taps go 3, 4, 0, 1, 0, 4, so each arrow makes a
    // plain step and a wrap.
    const Tap taps[] = {{prev, last - 1}, {next, last}, {next, 0}, {next, 1}, {prev, 0}, {prev, last}};
    for (const Tap& tap : taps) {
        const eng::Vec2 at = centreOf(tap.arrow);
        // Sent as touches and not as a call of switchCannon, so the test also covers that the
        // arrow takes the tap and the gun doesn't fire at it.
        Touch(eng::EventTouch::EventCode::BEGAN, at);
        Touch(eng::EventTouch::EventCode::ENDED, at);
        Frames(1);
        EXPECT_EQ(Cannon()->getCannonIndex(), tap.index) << (tap.arrow == prev ? "left" : "right");
        EXPECT_EQ(Gun()->getCannon()->getSN(), cannons[tap.index]);
    }
    EXPECT_EQ(game_->getLedger().shots, 0) << "a tap on an arrow fires nothing";
}

TEST_F(CannonTest, TheBetButtonOfTheHudSwitchesTheCannonsBet) {
    UserDataMgr::GetInstance()->setLevel(9);
    Cannon()->notifyPlayerLevelUp(9, 1);
    Hud()->SetBetLabel(Cannon()->getCurrentBet());
    game_->MyOnEvnet(MainGameUILayer::NOTIFIER_NAME, MainGameUILayer::EVENT_BET, "");
    EXPECT_EQ(Cannon()->getCurrentBet(), Cannon()->getBetList().front());
    // The expected label is the bet itself from 2 upwards and 1 for anything lower: a bet of 5
    // gives max(2, 5) = 5, while a bet of 1 gives max(2, 1) = 2, which differs, so 1.
    EXPECT_EQ(Hud()->getShownBet(),
              std::max(2, Cannon()->getCurrentBet()) == Cannon()->getCurrentBet() ? Cannon()->getCurrentBet() : 1);
}

TEST_F(CannonTest, AnArmedSpecialGreysTheSwitchesAndAChainRestoresTheCannonRightAfterItsShot) {
    // Kept before arming, because a special overwrites both on the cannon and the shot has to
    // bring them back.
    const int sn = Gun()->getCannon()->getSN();
    const int bet = Cannon()->getCurrentBet();
    // An unknown bullet number returns 0 and arms nothing, so the result tells a caller whether
    // the cannon took the special.
    EXPECT_EQ(Cannon()->switchSpecialBullet(999, 5, 100), 0);
    EXPECT_FALSE(Cannon()->getIsSpecialArmed());
    // The arguments are the bullet, the bet and the item's value: 7 shows up as the current bet,
    // and 300 later on the record of the bullet fired.
    ASSERT_EQ(Cannon()->switchSpecialBullet(4, 7, 300), 1);  // the thunder chain
    EXPECT_TRUE(Cannon()->getIsSpecialArmed());
    EXPECT_EQ(Gun()->getCannon()->getSN(), 22);
    EXPECT_EQ(Cannon()->getCurrentBet(), 7);
    EXPECT_EQ(Cannon()->getNextButton()->getColor(), eng::Color3B(128, 128, 128));
    Cannon()->switchCannon(Cannon()->getNextButton());
    EXPECT_EQ(Gun()->getCannon()->getSN(), 22) << "switching is refused while armed";
    // The special shot is free and carries the item's value.
    const int gold = UserDataMgr::GetInstance()->getGold();
    // The bet lock is set by hand here, so that the shot has one to release.
    Hud()->SetLockBet(true, 7);
    game_->cannonShootTo(Water());
    EXPECT_EQ(UserDataMgr::GetInstance()->getGold(), gold);
    ASSERT_EQ(Gun()->getBullet().size(), 1u);
    EXPECT_EQ(RecordOf(Gun()->getBullet().front().get())->getItemValue(), 300);
    EXPECT_FALSE(Cannon()->getIsSpecialArmed()) << "a chain lives under a second: disarmed at once";
    EXPECT_EQ(Gun()->getCannon()->getSN(), sn);
    EXPECT_EQ(Cannon()->getCurrentBet(), bet);
    EXPECT_FALSE(Hud()->getIsLockBet());
}

// Unlike the chain, the shot alone doesn't disarm. The two steps reach 1.6 s and then 2.1 s after
// firing, on either side of the beam's real end.
TEST_F(CannonTest, TheLightSwordKeepsTheSpecialCannonUntilItEnds) {
    ASSERT_EQ(Cannon()->switchSpecialBullet(6, 1, 300), 1);
    EXPECT_TRUE(Gun()->getFingerTip()->isVisible());
    game_->cannonShootTo(Water());
    EXPECT_TRUE(Cannon()->getIsSpecialArmed());
    Step(1.6f);
    EXPECT_TRUE(Cannon()->getIsSpecialArmed()) << "the beam narrows for half a second after its time";
    Step(0.5f);
    EXPECT_FALSE(Cannon()->getIsSpecialArmed());
}

TEST_F(CannonTest, TheFingerHintNeverShowsAboveLevel15) {
    UserDataMgr::GetInstance()->setLevel(16);
    Gun()->showFingerTip(true);
    EXPECT_FALSE(Gun()->getFingerTip()->isVisible());
}

TEST_F(CannonTest, ASpecialIsFiredOnlyByAFingerNotByTheLockSkill) {
    game_->UseSkill(3);
    ASSERT_TRUE(Cannon()->getIsAutoShootCD());
    Frames(20);
    const int64_t shots = game_->getLedger().shots;
    EXPECT_GT(shots, 0) << "the lock skill fires without a touch";
    ASSERT_EQ(Cannon()->switchSpecialBullet(4, 1, 300), 1);
    // Half a second in which the lock skill would fire the special if it were allowed to. A bullet
    // from it would carry 300, so the newest one in flight has to carry 0.
    Frames(30);
    EXPECT_TRUE(Cannon()->getIsSpecialArmed());
    EXPECT_TRUE(Gun()->getBullet().empty() || RecordOf(Gun()->getBullet().back().get())->getItemValue() == 0);
}

TEST_F(CannonTest, TheLockSkillAimsAtTheTouchedFishAndItsMarkGoesWhenTheSkillEnds) {
    Fish* fish = StillFish(0, {700, 400});
    const eng::Vec2 at = fish->getParent()->convertToWorldSpace(fish->getPosition());
    game_->MyOnEvnet(MainGameUILayer::NOTIFIER_NAME, MainGameUILayer::EVENT_SKILL_LOCK, "");
    ASSERT_TRUE(Hud()->getIsLockShootCD());
    Touch(eng::EventTouch::EventCode::BEGAN, at);
    ASSERT_EQ(game_->getTouchLayer()->getLockList().size(), 1u);
    EXPECT_EQ(Sea()->GetFocusMark()->getParent(), fish);
    Touch(eng::EventTouch::EventCode::ENDED, at);
    fish->setPosition({300, 450});  // it swims away; the gun follows it
    Frames(2);
    EXPECT_EQ(game_->getTouchLayer()->getAimPoint(), fish->getParent()->convertToWorldSpace(fish->getPosition()));
    EXPECT_TRUE(game_->getTouchLayer()->isShooting()) << "with the lock on, firing goes on without a finger";
    Step(15.1f);
    EXPECT_FALSE(Hud()->getIsLockShootCD());
    EXPECT_FALSE(game_->getTouchLayer()->isShooting());
    EXPECT_EQ(Sea()->GetFocusMark()->getParent(), nullptr) << "the focus mark stays off";
    EXPECT_TRUE(game_->getTouchLayer()->getLockList().empty());
    // The two frames and the 15.1 s come to about 15.13 s, so roughly 0.13 s of the 90 may already
    // have passed; the tolerance of 0.2 allows for that.
    EXPECT_NEAR(Hud()->getLock_UseCDTime(), 90, 0.2);
}

TEST_F(CannonTest, TheLockSkillHoldsFireOnceItsFishIsGoneUntilATouchPicksTheNext) {
    Fish* locked = StillFish(0, {700, 400});
    Fish* next = StillFish(1, {300, 450});
    auto centre = [](Fish* f) { return f->getParent()->convertToWorldSpace(f->getPosition()); };
    game_->MyOnEvnet(MainGameUILayer::NOTIFIER_NAME, MainGameUILayer::EVENT_SKILL_LOCK, "");
    Touch(eng::EventTouch::EventCode::BEGAN, centre(locked));
    Touch(eng::EventTouch::EventCode::ENDED, centre(locked));
    Frames(30);
    const int64_t whileLocked = game_->getLedger().shots;
    ASSERT_GT(whileLocked, 0);

    locked->setCanBeBeaten(false);  // caught: settlement marks it so
    Frames(120);
    // Two seconds pass in these 120 frames, in which a gun still firing would add several shots;
    // the one allowed is for a shot at the very moment the fish is lost.
    EXPECT_LE(game_->getLedger().shots, whileLocked + 1) << "no shots at the point where the fish was";
    const int64_t held = game_->getLedger().shots;
    locked->setCanBeBeaten(true);  // the pool may send the same fish out again: it is another fish now
    Frames(60);
    EXPECT_EQ(game_->getLedger().shots, held);
    EXPECT_TRUE(Hud()->getIsLockShootCD()) << "the skill's time runs on";

    Touch(eng::EventTouch::EventCode::BEGAN, centre(next));
    Touch(eng::EventTouch::EventCode::ENDED, centre(next));
    Frames(30);
    EXPECT_GT(game_->getLedger().shots, held);
    EXPECT_EQ(game_->getTouchLayer()->getAimPoint(), centre(next));
}

TEST_F(CannonTest, SkillsStartFromTheHudAndAWaitingSkillOpensTheShop) {
    game_->MyOnEvnet(MainGameUILayer::NOTIFIER_NAME, MainGameUILayer::EVENT_SKILL_FAST, "");
    EXPECT_TRUE(Cannon()->getIsFastShootCD());
    // 10.1 s takes the fast fire just past its end, so its waiting time has only just begun and is
    // still above 59.
    Step(10.1f);
    EXPECT_FALSE(Cannon()->getIsFastShootCD());
    EXPECT_GT(Hud()->getFast_UseCDTime(), 59);
    game_->UseSkill(2);
    EXPECT_TRUE(game_->getShopLayer()->isVisible());
    EXPECT_FALSE(Cannon()->getIsFastShootCD());

    game_->UseSkill(1);
    EXPECT_TRUE(Sea()->IsFishesPaused());
    // The skill's pause and the dialog's pause have to be told apart: resuming after the dialog
    // must not free the fish before the skill's own time is over.
    game_->GlobalPause();
    game_->GlobalResume();
    EXPECT_TRUE(Sea()->IsFishesPaused()) << "a dialog closing leaves the pause skill's fish paused";
    Step(5.1f);
    EXPECT_FALSE(Sea()->IsFishesPaused());
}

TEST_F(CannonTest, AStockedItemArmsItsWeaponAndLocksTheBet) {
    // Bet and value differ between the two items, 3 and 400 against 5 and 500, so the later checks
    // show which one was used.
    ItemMgr::GetInstance()->AddOwnItem(8, 3, 400, 0);  // torpedoes, category 4, the third card
    ItemMgr::GetInstance()->AddOwnItem(8, 5, 500, 0);
    Hud()->InitItem(0, 0, 2);
    game_->MyOnEvnet(MainGameUILayer::NOTIFIER_NAME, MainGameUILayer::EVENT_ITEM_3, "");
    EXPECT_TRUE(Cannon()->getIsSpecialArmed());
    EXPECT_EQ(Cannon()->getSpecialItemValue(), 400) << "the oldest item first";
    EXPECT_EQ(Cannon()->getCurrentBet(), 3);
    EXPECT_TRUE(Hud()->getIsLockBet());
    EXPECT_EQ(Hud()->getItemCountLabel(3)->getString(), "1");
    // A second item waits while one is armed.
    game_->MyOnEvnet(MainGameUILayer::NOTIFIER_NAME, MainGameUILayer::EVENT_ITEM_3, "");
    EXPECT_EQ(ItemMgr::GetInstance()->getItemNum(CATEGORY_TORPEDO), 1);
    // The torpedo flies, splits into rockets and their spinning bullets; the cannon comes back.
    game_->cannonShootTo(Water());
    Step(0.5f);
    EXPECT_FALSE(Cannon()->getIsSpecialArmed());
    EXPECT_GT(Gun()->getBulletsNum(), 1);
}

TEST_F(CannonTest, ASplitShotFillsOneWinSlotAndAFullDisplayJudgesEachBulletAtOnce) {
    UserDataMgr::GetInstance()->setLevel(20);
    Cannon()->notifyPlayerLevelUp(20, 1);
    ASSERT_EQ(Cannon()->getCannonStage(), 5);
    Bullet* launcher = Fire(19);  // the multi-barrel bullet: five children at stage 5
    ASSERT_TRUE(launcher);
    // Counted before the frames in which the launcher splits, so the drop of one is the slot that
    // its children share.
    const size_t free = ShowWinValueMgr::GetInstance()->GetFreeCount();
    Frames(2);
    EXPECT_TRUE(launcher->hasEnded());
    const std::vector<eng::RefPtr<Bullet>> children = Gun()->getBullet();
    ASSERT_EQ(children.size(), 5u);
    const int slot = RecordOf(children.front().get())->getShowWinValueID();
    EXPECT_GE(slot, 0);
    for (const auto& child : children) EXPECT_EQ(RecordOf(child.get())->getShowWinValueID(), slot);
    EXPECT_EQ(ShowWinValueMgr::GetInstance()->GetFreeCount(), free - 1);

    // Takes every free slot until -1 reports that none is left; the body is empty because the call
    // itself does the work.
    while (ShowWinValueMgr::GetInstance()->RequareShowWinID(1) != -1) {
    }
    Bullet* second = Fire(19);
    Frames(2);
    EXPECT_TRUE(second->hasEnded());
    const std::vector<eng::RefPtr<Bullet>> now = Gun()->getBullet();
    // The first five children are still in flight, so five more make 10, and the newest is at the
    // back.
    ASSERT_EQ(now.size(), 10u);
    EXPECT_EQ(RecordOf(now.back().get())->getShowWinValueID(), -1) << "no slot left: judged bullet by bullet";
}

}  // namespace

namespace {

TEST_F(CannonTest, ALevelUpFromAShotChoosesTheNewLevelsHighestCannonAndBet) {
    UserDataMgr* user = UserDataMgr::GetInstance();
    // With 0 experience and 1 needed, the price of a single shot is enough to reach level 2, as a
    // shot counts its cost as experience.
    user->setExp(0);
    user->setPlayerNextLvExp(1);
    game_->cannonShootTo(Water());
    EXPECT_EQ(user->getLevel(), 2);
    std::vector<int> bets, cannons;
    DataDefine::GetInstance()->setBetRange(2, 1, bets);
    DataDefine::GetInstance()->setCannonRange(2, cannons);
    EXPECT_EQ(Cannon()->getCurrentBet(), bets.back());
    EXPECT_EQ(Gun()->getCannon()->getSN(), cannons.back());
    EXPECT_EQ(Hud()->getLvLabel()->getString(), "2");
    EXPECT_EQ(Hud()->getShownBet(), bets.back() >= 2 ? bets.back() : 1);
}

}  // namespace

namespace {

TEST_F(CannonTest, SavingKeepsTheSkillsWaitingTimesAndTheSceneGivesThemBack) {
    game_->UseSkill(2);
    // The fast fire has to run out first, since the waiting time that Save is to keep starts after
    // it.
    Step(10.1f);
    ASSERT_GT(Hud()->getFast_UseCDTime(), 59);
    game_->Save();
    UserDataMgr* user = UserDataMgr::GetInstance();
    EXPECT_NEAR(user->getSkill_Fast_UseCDTime(), Hud()->getFast_UseCDTime(), 1e-9);
    EXPECT_EQ(user->getSkill_Pause_UseCDTime(), 0);
    // A new scene starts the waiting time where the saved one left it.
    eng::RefPtr<GameScene> next = GameScene::createForLocation(1);
    // The new scene hasn't run a frame yet, so its waiting time must still equal the saved one.
    EXPECT_NEAR(next->getMainGameUILayer()->getFast_UseCDTime(), user->getSkill_Fast_UseCDTime(), 1e-9);
    EXPECT_TRUE(next->getMainGameUILayer()->getSkillOverlay(2)->isVisible());
}

}  // namespace

namespace {

TEST_F(CannonTest, TheFreeCoinButtonPaysWhenDueAndRestartsTheCountdown) {
    UserDataMgr* user = UserDataMgr::GetInstance();
    // The free coins fall due at a point in time, here ten seconds ahead of the test's clock, and
    // the HUD shows the difference, 10.
    user->setNextGetFreeGoldTime(static_cast<unsigned>(kNoon + 10));
    const int gold = user->getGold();
    // Not due yet: nothing paid, the countdown goes on from the record's time.
    game_->MyOnEvnet(MainGameUILayer::NOTIFIER_NAME, MainGameUILayer::EVENT_FREE_GOLD, "");
    EXPECT_EQ(user->getGold(), gold);
    EXPECT_TRUE(Hud()->isFreeGoldCounting());
    EXPECT_EQ(Hud()->getFreeGoldSeconds(), 10);
    // This reaches the due time exactly and doesn't pass it, so the payment that follows shows
    // that the moment itself already counts as due.
    clock_->advance(10);
    game_->MyOnEvnet(MainGameUILayer::NOTIFIER_NAME, MainGameUILayer::EVENT_FREE_GOLD, "");
    EXPECT_EQ(user->getGold(), gold + 1000);
    EXPECT_EQ(game_->getGoldCounterLayer()->getPlayerGold(), user->getGold());
    EXPECT_EQ(game_->getLedger().freeCoinCredits, 1000);
    EXPECT_EQ(Hud()->getFreeGoldSeconds(), 300) << "the next free coins in five minutes";
}

}  // namespace
