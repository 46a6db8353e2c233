/*
 * Drives the play HUD in a running scene and checks what it raises, shows and hides. The fixture
 * stacks the HUD over a plain layer whose listener counts touches, so a tap has two measurable
 * results: the events the recorder collects and whether the touch got through to the layer below.
 * Timed behaviour is run by stepping frames; tests that let the free-coin countdown run also
 * advance the test clock, since the due time is a clock time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Observer.h"
#include "engine/scene/Layer.h"
#include "scene/MainGameUILayer.h"
#include "scene/SceneFixture.h"

namespace {

// Keeps event numbers in order of arrival, so comparing the whole vector also catches an extra or
// repeated event. Events from other notifiers are dropped by name.
struct Recorder : Observer {
    std::vector<uint32_t> events;
    void MyOnEvnet(const std::string& name, uint32_t event, const std::string&) override {
        if (name == MainGameUILayer::NOTIFIER_NAME) events.push_back(event);
    }
};

// Under the HUD: hears what the HUD lets through, as the cannon's touch layer would.
struct Below {
    int touches = 0;
    eng::RefPtr<eng::EventListenerTouchOneByOne> listener;
};

class MainGameUILayerTest : public SceneFixture {
protected:
    void SetUp() override {
        SceneFixture::SetUp();
        scene_ = eng::Scene::create();
        eng::Director::getInstance()->runWithScene(scene_.get());
        eng::RefPtr<eng::Layer> under = eng::Layer::create();
        scene_->addChild(under.get());
        below_.listener = eng::EventListenerTouchOneByOne::create();
        // Counts only the start of a touch, so one tap that gets through adds exactly one.
        below_.listener->onTouchBegan = [this](eng::Touch*, eng::Event*) {
            ++below_.touches;
            return true;
        };
        // The listener's turn follows its node's place in the scene graph. The HUD is added after
        // this layer, so it is offered each touch first and can keep it.
        under->getEventDispatcher()->addEventListenerWithSceneGraphPriority(below_.listener.get(), under.get());
        eng::RefPtr<MainGameUILayer> hud = MainGameUILayer::create(nullptr);
        ASSERT_TRUE(hud);
        hud_ = hud.get();
        scene_->addChild(hud_);
        hud_->AddObserver(&recorder_);
        Frames(1);
    }
    void TearDown() override {
        // A failed ASSERT in SetUp leaves hud_ null, and TearDown still runs then. The observer is
        // removed while the scene still holds the HUD.
        if (hud_) hud_->RemoveObserver(&recorder_);
        hud_ = nullptr;
        scene_ = nullptr;
        SceneFixture::TearDown();
    }
    // A bounding box is in the parent's coordinates, so the parent does the conversion; the node
    // must therefore have one.
    static eng::Vec2 CentreOf(const eng::Node* node) {
        const eng::Rect box = node->getBoundingBox();
        return node->getParent()->convertToWorldSpace(Vec2Mid(box));
    }
    static eng::Vec2 Vec2Mid(const eng::Rect& r) {
        return eng::Vec2(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
    }
    // Clears the recorder first, so the result holds this tap's events and nothing left from
    // earlier steps.
    std::vector<uint32_t> TapAt(const eng::Vec2& at) {
        recorder_.events.clear();
        Tap(at);
        return recorder_.events;
    }

    eng::RefPtr<eng::Scene> scene_;
    // Borrowed pointer: once SetUp's local reference ends, the scene keeps the HUD alive, so this
    // is cleared before scene_.
    MainGameUILayer* hud_ = nullptr;
    Recorder recorder_;
    Below below_;
};

TEST_F(MainGameUILayerTest, EveryButtonRaisesItsEventAndKeepsTheTouchFromTheSea) {
    hud_->Show_ItemAndSkill(3, 3);
    // One count per slot: slots 1 and 2 hold items and show their cards, while slot 3 has none and
    // shows its offer. The cases below rely on this mix.
    hud_->InitItem(1, 2, 0);
    struct Case {
        const char* what;
        eng::Node* node;
        uint32_t event;
    };
    const std::vector<Case> cases = {
        {"settings", hud_->getSettingsButton(), MainGameUILayer::EVENT_SETTINGS},
        {"bet", hud_->getBetButton(), MainGameUILayer::EVENT_BET},
        {"shop", hud_->getShopButton(), MainGameUILayer::EVENT_SHOP},
        {"free coins", hud_->getFreeGoldButton(), MainGameUILayer::EVENT_FREE_GOLD},
        {"pause", hud_->getSkillButton(1), MainGameUILayer::EVENT_SKILL_PAUSE},
        {"fast fire", hud_->getSkillButton(2), MainGameUILayer::EVENT_SKILL_FAST},
        {"lock", hud_->getSkillButton(3), MainGameUILayer::EVENT_SKILL_LOCK},
        {"card 1", hud_->getItemCard(1), MainGameUILayer::EVENT_ITEM_1},
        {"card 2", hud_->getItemCard(2), MainGameUILayer::EVENT_ITEM_2},
        {"offer 3", hud_->getItemOffer(3), MainGameUILayer::EVENT_OFFER_3},
        {"VIP gift", hud_->getVIPButton(), MainGameUILayer::EVENT_VIP_GIFT},
        {"best gift", hud_->getBestButton(), MainGameUILayer::EVENT_BEST_GIFT},
    };
    for (const Case& c : cases) {
        const int before = below_.touches;
        // The vector must match exactly, so a button that raises its event twice, or a neighbour's
        // as well, fails too.
        EXPECT_EQ(TapAt(CentreOf(c.node)), std::vector<uint32_t>{c.event}) << c.what;
        EXPECT_EQ(below_.touches, before) << c.what << " reached the sea";
    }
    // Open water goes on to the sea below.
    const int before = below_.touches;
    EXPECT_TRUE(TapAt(eng::Vec2(568, 300)).empty());
    EXPECT_EQ(below_.touches, before + 1);
}

TEST_F(MainGameUILayerTest, HiddenButtonsAreSkippedButTheHiddenFreeCoinAreaStillCounts) {
    // Skills and cards are hidden at creation: their touches reach the sea.
    const int before = below_.touches;
    EXPECT_TRUE(TapAt(CentreOf(hud_->getSkillButton(1))).empty());
    EXPECT_TRUE(TapAt(CentreOf(hud_->getItemCard(1))).empty());
    EXPECT_EQ(below_.touches, before + 2);
    // A second card counts only with its holder shown.
    hud_->getItemCard(2)->setVisible(true);
    // Setting the card's own flag leaves its holder hidden, unlike SetItemNum, which shows both.
    EXPECT_TRUE(TapAt(CentreOf(hud_->getItemCard(2))).empty());
    // During the countdown the free-coin button is hidden, and its area still raises event 1.
    hud_->StartFreeGoldCountTime(static_cast<unsigned>(kNoon + 120));
    // Stops the test if the button is still visible, since the tap below would then prove nothing
    // about a hidden one.
    ASSERT_FALSE(hud_->getFreeGoldButton()->isVisible());
    EXPECT_EQ(TapAt(CentreOf(hud_->getFreeGoldButton())), std::vector<uint32_t>{MainGameUILayer::EVENT_FREE_GOLD});
}

TEST_F(MainGameUILayerTest, TheGreyBetButtonKeepsItsTouchAndRaisesNothing) {
    hud_->SetLockBet(true, 50);
    const int before = below_.touches;
    EXPECT_TRUE(TapAt(CentreOf(hud_->getBetButton())).empty());
    EXPECT_EQ(below_.touches, before) << "a tap on the locked bet button must not fire";
    // 128 on each channel is the grey tint; 255 on each, after unlocking, is the untinted colour.
    EXPECT_EQ(hud_->getBetButton()->getColor(), eng::Color3B(128, 128, 128));
    hud_->SetLockBet(false, 50);
    EXPECT_EQ(TapAt(CentreOf(hud_->getBetButton())), std::vector<uint32_t>{MainGameUILayer::EVENT_BET});
    EXPECT_EQ(hud_->getBetButton()->getColor(), eng::Color3B(255, 255, 255));
}

TEST_F(MainGameUILayerTest, SettingsButtonTurnsEachWay) {
    TapAt(CentreOf(hud_->getSettingsButton()));
    // Waits 15 frames so the turn has ended at 180 before the next tap, which must turn back to 0
    // and not on to 360.
    Step(0.25f);
    EXPECT_NEAR(hud_->getSettingsButton()->getRotation(), 180, 0.01);
    TapAt(CentreOf(hud_->getSettingsButton()));
    Step(0.25f);
    EXPECT_NEAR(hud_->getSettingsButton()->getRotation(), 0, 0.01);
}

TEST_F(MainGameUILayerTest, BetLabelShowsTwoToNineHundredElseOne) {
    // The values sit on both sides of the limits: 900 is shown as it is, while 901, zero and a
    // negative bet fall back to "1".
    const std::vector<std::pair<int, std::string>> cases = {{1, "1"},   {2, "2"}, {900, "900"},
                                                            {901, "1"}, {0, "1"}, {-5, "1"}};
    for (const auto& [bet, shown] : cases) {
        hud_->SetBetLabel(bet);
        EXPECT_EQ(hud_->getBetLabel()->getString(), shown) << bet;
    }
}

TEST_F(MainGameUILayerTest, SkillRunsForItsTimeThenRaisesItsEnd) {
    hud_->ShowSkill(2);
    hud_->StartSkillFastShootCD();
    EXPECT_TRUE(hud_->getIsFastShootCD());
    EXPECT_FALSE(hud_->getSkillHint(2)->isVisible());
    Step(5);
    // Half the overlay left after 5 s means a full run of 10 s; the tolerance of 1 percent is 0.1
    // s of it.
    EXPECT_NEAR(hud_->getSkillOverlay(2)->getPercentage(), 50, 1);
    recorder_.events.clear();
    // Makes 10.05 s in all, three frames past the end, so frame rounding cannot leave the skill
    // running.
    Step(5.05f);
    EXPECT_FALSE(hud_->getIsFastShootCD());
    EXPECT_EQ(recorder_.events, std::vector<uint32_t>{MainGameUILayer::EVENT_SKILL_FAST_END});
    EXPECT_FALSE(hud_->getSkillOverlay(2)->isVisible());
}

TEST_F(MainGameUILayerTest, WaitingTimeTicksInHundredthsAndBlocksTheSkill) {
    // Less than one 0.01 s tick, so the single frame below must bring it to exactly 0 and not
    // below.
    hud_->StartSkillPause_UseCD(0.005);
    hud_->StartSkillPauseCD();
    EXPECT_FALSE(hud_->getIsSkillPauseCD()) << "a waiting time of 0.005 s still blocks the skill";
    Frames(1);
    EXPECT_EQ(hud_->getPause_UseCDTime(), 0);
    EXPECT_FALSE(hud_->getSkillOverlay(1)->isVisible());

    hud_->StartSkillLockShoot_UseCD(90);
    Frames(60);
    // A 1/60 s frame holds one or two ticks of 0.01 s: a second is a hundred of them.
    EXPECT_NEAR(hud_->getLock_UseCDTime(), 89.0, 0.011);
    // 89 of 90 s left is about 98.89 percent. One tick is worth about 0.011 percent, so the
    // tolerance allows a single tick of drift.
    EXPECT_NEAR(hud_->getSkillOverlay(3)->getPercentage(), 89.0 / 90 * 100, 0.02);
    Step(89.1f);
    EXPECT_EQ(hud_->getLock_UseCDTime(), 0);
    hud_->StartSkillLockShootCD();
    EXPECT_TRUE(hud_->getIsLockShootCD());
}

TEST_F(MainGameUILayerTest, FreeCoinCountdownReachesZeroWhenTheCoinsAreDue) {
    const int64_t next = kNoon + 3;
    hud_->StartFreeGoldCountTime(static_cast<unsigned>(next));
    EXPECT_EQ(hud_->getCountDownLabel()->getString(), "00:03");
    EXPECT_TRUE(hud_->getCountDownLabel()->isVisible());
    // Clock and frames move one second each per pass, so the label should read 00:02, then 00:01.
    for (int left = 2; left >= 1; --left) {
        clock_->advance(1);
        Step(1);
        EXPECT_EQ(hud_->getCountDownLabel()->getString(), "00:0" + std::to_string(left));
        EXPECT_FALSE(hud_->getFreeGoldButton()->isVisible()) << left << " s still to go";
    }
    clock_->advance(1);
    Step(1);
    // The button returns exactly when the player record pays the free coins.
    EXPECT_TRUE(hud_->getFreeGoldButton()->isVisible());
    EXPECT_TRUE(hud_->getFreeGoldMark()->isVisible());
    EXPECT_FALSE(hud_->getCountDownLabel()->isVisible());
    EXPECT_FALSE(hud_->isFreeGoldCounting());
    // Gives the player record the same due time while the clock stands exactly on it: that very
    // second must already count as due.
    UserDataMgr::GetInstance()->setNextGetFreeGoldTime(static_cast<unsigned>(next));
    EXPECT_TRUE(UserDataMgr::GetInstance()->CheckGetFreeGold());
}

// Past 2106 a time no longer fits 32 bits; the countdown still counts from the whole time.
TEST_F(MainGameUILayerTest, FreeCoinCountdownBeyondThirtyTwoBitTimes) {
    // The LL matters: 81 x 365 x 86400 is 2,554,416,000, more than a 32-bit int can hold.
    const int64_t noon2107 = kNoon + 81LL * 365 * 86400;
    clock_->setNow(noon2107);
    // Passed without the cast to unsigned used elsewhere, which would cut the time short. 125 s
    // ahead reads as 02:05.
    hud_->StartFreeGoldCountTime(noon2107 + 125);
    EXPECT_EQ(hud_->getCountDownLabel()->getString(), "02:05");
    EXPECT_FALSE(hud_->getFreeGoldButton()->isVisible());
}

TEST_F(MainGameUILayerTest, FreeCoinsAlreadyDueShowTheButtonAtOnce) {
    hud_->StartFreeGoldCountTime(static_cast<unsigned>(kNoon - 10));
    EXPECT_TRUE(hud_->getFreeGoldButton()->isVisible());
    EXPECT_FALSE(hud_->isFreeGoldCounting());
}

TEST_F(MainGameUILayerTest, ItemCountShowsTheCardOrTheOffer) {
    hud_->SetItemNum(2, 3);
    EXPECT_TRUE(hud_->getItemHolder(2)->isVisible());
    EXPECT_TRUE(hud_->getItemCard(2)->isVisible());
    EXPECT_FALSE(hud_->getItemOffer(2)->isVisible());
    EXPECT_EQ(hud_->getItemCountLabel(2)->getString(), "3");
    // The hint checked for slot 2 has index 1, so hint numbers and slot numbers are not the same.
    EXPECT_TRUE(hud_->getItemHint(1)->isVisible());
    hud_->SetItemNum(2, 0);
    EXPECT_FALSE(hud_->getItemCard(2)->isVisible());
    EXPECT_TRUE(hud_->getItemOffer(2)->isVisible());
    EXPECT_FALSE(hud_->getItemHint(1)->isVisible());
    hud_->SetItemNum(4, 5);  // no fourth slot: nothing changes
}

TEST_F(MainGameUILayerTest, OffersPulseOnlyWhenAllThreeShow) {
    // Slot 3 holds an item and shows its card, which leaves only two offers, so the pulse must not
    // start.
    hud_->InitItem(0, 0, 1);
    hud_->ShowItemPayTips();
    EXPECT_FALSE(hud_->getOffersPulsing());
    hud_->InitItem(0, 0, 0);
    hud_->ShowItemPayTips();
    EXPECT_TRUE(hud_->getOffersPulsing());
    // Slot 1 swaps its offer for a card, and that alone must stop a pulse already running.
    hud_->SetItemNum(1, 2);
    EXPECT_FALSE(hud_->getOffersPulsing());
}

TEST_F(MainGameUILayerTest, CoinsShortHintShowsForOneSecond) {
    hud_->ShowGoldNotEnough();
    EXPECT_TRUE(hud_->getGoldNotEnough()->isVisible());
    Step(0.5f);
    hud_->ShowGoldNotEnough();  // already shown: the first one's second runs on
    // 1.05 s after the first call but only 0.55 s after the second: a restarted timer would still
    // show the hint here.
    Step(0.55f);
    EXPECT_FALSE(hud_->getGoldNotEnough()->isVisible());
}

}  // namespace
