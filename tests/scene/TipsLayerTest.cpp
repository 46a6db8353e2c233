/*
 * Drives the tips layer through its level-up announcement, its change-location dialog and its gift
 * offer, in a scene stepped by hand. The layer answers in two ways: it reports numbered events to
 * a recording observer, and it reads and sets a shooting flag through two callbacks, both held by
 * the fixture. An announcement goes from the level-up animation to an unlock animation and ends
 * with event 1. The dialogs report their buttons as event 2 for go, 3 for buying the gift and 4
 * for closing it.
 */
#include <gtest/gtest.h>

#include "scene/LayerFixture.h"
#include "scene/TipsLayer.h"

namespace {

class TipsLayerTest : public LayerFixture {
protected:
    // The scene holds the layer once it is added, so the raw pointer stays valid after the local
    // reference goes. The observer and the shooting callbacks must be connected before a test
    // shows anything, or the first event and the first block would be missed.
    void SetUp() override {
        LayerFixture::SetUp();
        eng::RefPtr<TipsLayer> layer = TipsLayer::create();
        ASSERT_TRUE(layer);
        tips_ = layer.get();
        scene_->addChild(layer.get());
        observer_.RegediterNotifier(tips_);
        tips_->SetShootSwitch({[this] { return shootDisabled_; }, [this](bool d) { shootDisabled_ = d; }});
    }
    // Counts only events sent under the layer's own name, so other senders cannot disturb a test.
    int EventCount(uint32_t event) const {
        int n = 0;
        for (const auto& [name, e, text] : observer_.events) n += name == "TipsLayer" && e == event;
        return n;
    }
    // Runs the announcement until its end event, at most 10 s; the unlock animation it played.
    std::string RunAnnouncement() {
        // The name is read on every frame while the unlock animation is visible, because it is
        // hidden again by the time the end event arrives. A caller that runs several announcements
        // must clear the recorded events first, or the loop stops at once on the old end event.
        std::string unlock;
        for (int i = 0; i < 600 && EventCount(1) == 0; ++i) {
            Frames(1);
            if (tips_->getUnlockArmature()->isVisible())
                unlock = tips_->getUnlockArmature()->getAnimation()->getCurrentMovementID();
        }
        return unlock;
    }

    TipsLayer* tips_ = nullptr;
    RecordingObserver observer_;
    bool shootDisabled_ = false;
};

}  // namespace

TEST(TipsLayerNumbers, NumberStringAddPointGroupsThreeDigitsFromTheRight) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"7", "7"},
        {"100", "100"},
        {"1000", "1,000"},
        {"1200", "1,200"},
        {"123456", "123,456"},
        {"1000000", "1,000,000"},
        {"12345678", "12,345,678"},
    };
    // The commas are counted from the right, so a first group may have one to three digits: 100
    // stays whole, while 12345678 splits as 12, 345 and 678.
    for (const auto& [in, out] : cases) EXPECT_EQ(TipsLayer::NumberStringAddPoint(in), out) << in;
}

TEST_F(TipsLayerTest, HiddenAtCreationAsABlackVeil) {
    EXPECT_FALSE(tips_->isVisible());
    EXPECT_EQ(tips_->GetName(), "TipsLayer");
    EXPECT_EQ(tips_->getOpacity(), 100);
    EXPECT_EQ(tips_->getColor(), eng::Color3B(0, 0, 0));
    EXPECT_EQ(tips_->getContentSize(), eng::Director::getInstance()->getVisibleSize());
    EXPECT_FALSE(tips_->IsChgBGDialogVisable());
    EXPECT_FALSE(tips_->getGiftOffer()->isVisible());
}

TEST_F(TipsLayerTest, EachRecordShowsItsPictureAndPlaysItsUnlockAnimation) {
    struct Case {
        TipsData tips;
        const char* picture;  // null: no picture
        bool plate;
        const char* unlock;
    };
    // A record starts with level, cannon, item and skill, and -1 marks an entry as absent. When
    // several are set, one decides: cannon 4, item 1 and skill 3 together show the skill's
    // picture. In the last row the 0 in the fifth place outranks cannon 3, giving unlock5 and no
    // picture.
    const Case cases[] = {
        {{4, -1, -1, -1, -1}, nullptr, false, "unlock6"},
        {{2, 3, -1, -1, -1}, "cn_05.png", true, "unlock2"},
        {{3, -1, 2, -1, -1}, "card_2.png", false, "unlock1"},
        {{8, -1, 3, -1, -1}, "card_1.png", false, "unlock1"},
        {{5, -1, -1, 3, -1}, "speed.png", false, "unlock4"},
        {{6, 4, 1, 3, -1}, "speed.png", false, "unlock4"},     // skills outrank items and cannons
        {{7, -1, 5, -1, -1}, nullptr, false, "unlock1"},       // an item count without a card
        {{9, 99, -1, -1, -1}, "cn_10.png", false, "unlock2"},  // a cannon the table lacks
        {{9, 3, -1, -1, 0}, nullptr, false, "unlock5"},
    };
    for (const Case& c : cases) {
        // Level and cannon make one number that names the failing record: level 2 with cannon 3
        // traces as 203.
        SCOPED_TRACE(c.tips.level * 100 + c.tips.cannonId);
        observer_.events.clear();
        tips_->ShowTips(c.tips);
        EXPECT_TRUE(tips_->isVisible());
        EXPECT_EQ(tips_->getUnlockPicture()->isVisible(), c.picture != nullptr);
        if (c.picture) {
            EXPECT_TRUE(Shows(tips_->getUnlockPicture(), c.picture));
        }
        EXPECT_EQ(tips_->getCannonPlate()->isVisible(), c.plate);
        EXPECT_EQ(RunAnnouncement(), c.unlock);
        EXPECT_EQ(EventCount(1), 1);
    }
}

TEST_F(TipsLayerTest, ACannonShowsItsNumberPlateWhereTheCannonCarriesIt) {
    tips_->ShowTips({2, 3, -1, -1, -1});
    eng::Sprite* plate = tips_->getCannonPlate();
    EXPECT_TRUE(Shows(plate, "no_10.png"));
    // The plate is a child of the cannon picture, so this position is relative to that picture and
    // moves with it.
    EXPECT_EQ(plate->getPosition(), eng::Vec2(31, 6));
    EXPECT_EQ(plate->getAnchorPoint(), eng::Vec2(0.5f, 0));
    EXPECT_EQ(plate->getParent(), tips_->getUnlockPicture());
}

TEST_F(TipsLayerTest, TheRewardLabelShowsAHundredTimesTheLevelAndPopsInAndOut) {
    tips_->ShowTips({30, 21, -1, -1, -1});
    // Level 30 gives 30 x 100 = 3000, grouped as 3,000. The label starts at scale 0, is full size
    // after 0.5 s and is gone again by 2.5 s.
    EXPECT_EQ(tips_->getRewardLabel()->getString(), "3,000");
    EXPECT_FLOAT_EQ(tips_->getRewardLabel()->getScale(), 0);
    Step(0.5f);
    EXPECT_FLOAT_EQ(tips_->getRewardLabel()->getScale(), 1);
    Step(2.0f);
    EXPECT_FLOAT_EQ(tips_->getRewardLabel()->getScale(), 0);
    EXPECT_EQ(tips_->getRewardLabel()->getParent(), tips_->getLevelUpArmature());
    EXPECT_EQ(tips_->getRewardLabel()->getPosition(), eng::Vec2(5, 40));
}

TEST_F(TipsLayerTest, TheAnnouncementBlocksShootingAndEndsHiddenOnce) {
    tips_->ShowTips({10, 8, -1, -1, -1});
    EXPECT_TRUE(shootDisabled_);
    // True only when the announcement itself switched shooting off, which is what entitles it to
    // switch shooting on again at the end.
    EXPECT_TRUE(tips_->isShootBlocked());
    EXPECT_TRUE(tips_->getLevelUpArmature()->isVisible());
    EXPECT_FALSE(tips_->getUnlockArmature()->isVisible());
    RunAnnouncement();
    EXPECT_FALSE(shootDisabled_);
    EXPECT_FALSE(tips_->isShootBlocked());
    EXPECT_FALSE(tips_->isVisible());
    for (eng::Armature* a : {tips_->getLevelUpArmature(), tips_->getUnlockArmature()}) {
        EXPECT_FALSE(a->isVisible());
        EXPECT_TRUE(a->getAnimation()->isPaused());
    }
    // Three more seconds would reveal an animation still running and reporting the end a second
    // time.
    Step(3);
    EXPECT_EQ(EventCount(1), 1);
}

TEST_F(TipsLayerTest, ShootingDisabledBeforeTheAnnouncementStaysDisabled) {
    shootDisabled_ = true;  // the lock skill holds the touch layer
    tips_->ShowTips({5, -1, -1, 3, -1});
    // The flag was already set, so the announcement does not take the block over. Releasing it at
    // the end would cut short a block that belongs to something else.
    EXPECT_FALSE(tips_->isShootBlocked());
    RunAnnouncement();
    EXPECT_TRUE(shootDisabled_);
}

TEST_F(TipsLayerTest, TheChangeLocationDialogPopsInOverADarkerVeilAndItsGoButtonReports) {
    tips_->ShowChgBG_Dialog("image/Background_003.jpg");
    EXPECT_TRUE(tips_->isVisible());
    EXPECT_TRUE(tips_->IsChgBGDialogVisable());
    EXPECT_EQ(tips_->getOpacity(), 200);
    EXPECT_FLOAT_EQ(tips_->getChgBGDialog()->getScale(), 0.1f);
    EXPECT_EQ(tips_->getChgBGDialog()->getContentSize(), eng::Size(554, 429));
    Step(0.5f);
    // The pop-in overshoots: 0.1 at the start, about 1.3 after 0.5 s, and 1 after 0.7 s.
    EXPECT_NEAR(tips_->getChgBGDialog()->getScale(), 1.3f, 0.01f);
    Step(0.2f);
    EXPECT_FLOAT_EQ(tips_->getChgBGDialog()->getScale(), 1);
    // The preview holds the location's sea at 300 x 180.
    eng::Sprite* preview = tips_->getBackgroundPreview();
    EXPECT_NE(preview->getTexture(), nullptr);
    // Width and height are scaled separately to fill the frame, so the product of size and scale
    // is tested and the picture file may have other dimensions.
    EXPECT_NEAR(preview->getContentSize().width * preview->getScaleX(), 300, 0.01);
    EXPECT_NEAR(preview->getContentSize().height * preview->getScaleY(), 180, 0.01);

    Tap(eng::Vec2(5, 5));  // the veil: nothing happens, and nothing below hears it
    EXPECT_TRUE(observer_.events.empty());
    EXPECT_EQ(touchesBelow_, 0);
    Tap(WorldCentre(tips_->getGoButton()));
    EXPECT_EQ(EventCount(2), 1);
    EXPECT_EQ(touchesBelow_, 0);

    tips_->HideChgBG_Dialog();
    EXPECT_FALSE(tips_->isVisible());
    EXPECT_FALSE(tips_->IsChgBGDialogVisable());
    EXPECT_EQ(tips_->getOpacity(), 100);
    // The button keeps its place while hidden, so the same tap now adds no event 2 and reaches the
    // listener below instead.
    Tap(WorldCentre(tips_->getGoButton()));
    EXPECT_EQ(EventCount(2), 1);
    EXPECT_EQ(touchesBelow_, 1);  // hidden, the layer lets every touch through
}

TEST_F(TipsLayerTest, TheGiftOfferStaysHiddenAndItsGoldFollowsTheLevel) {
    // The gold has two steps, 125,000 up to level 19 and ten times that from level 20; going back
    // to 19 shows that the label follows the level both ways.
    EXPECT_EQ(tips_->getGiftGoldLabel()->getString(), "x125,000");
    tips_->SetGiftGoldNumber(20);
    EXPECT_EQ(tips_->getGiftGoldLabel()->getString(), "x1,250,000");
    tips_->SetGiftGoldNumber(19);
    EXPECT_EQ(tips_->getGiftGoldLabel()->getString(), "x125,000");
    // The call leaves the offer hidden, so the test makes the layer and then the offer visible by
    // hand to reach the buttons.
    tips_->ShowGiftPay_Dialog();
    EXPECT_FALSE(tips_->getGiftOffer()->isVisible());
    // Its buttons report only while it shows.
    tips_->setVisible(true);
    Tap(WorldCentre(tips_->getGiftBuyButton()));
    EXPECT_EQ(EventCount(3), 0);
    tips_->getGiftOffer()->setVisible(true);
    Tap(WorldCentre(tips_->getGiftBuyButton()));
    Tap(WorldCentre(tips_->getGiftCloseButton()));
    EXPECT_EQ(EventCount(3), 1);
    EXPECT_EQ(EventCount(4), 1);
}

TEST_F(TipsLayerTest, LeavingTheScreenDropsTheAnimationListenersAndComingBackRestoresThem) {
    // Removal from the parent gives up the scene's reference; without this one the layer could be
    // destroyed while the test still uses it.
    eng::RefPtr<TipsLayer> keep(tips_);
    EXPECT_TRUE(
        tips_->getLevelUpArmature()->getAnimation()->hasFrameEventListener(TipsLayer::LEVELUP_LISTENER_KEY));
    EXPECT_TRUE(
        tips_->getUnlockArmature()->getAnimation()->hasMovementEventListener(TipsLayer::UNLOCK_LISTENER_KEY));
    // Removed without cleanup, so it is leaving the screen that must drop the listeners.
    tips_->removeFromParentAndCleanup(false);
    EXPECT_FALSE(
        tips_->getLevelUpArmature()->getAnimation()->hasFrameEventListener(TipsLayer::LEVELUP_LISTENER_KEY));
    EXPECT_FALSE(
        tips_->getUnlockArmature()->getAnimation()->hasMovementEventListener(TipsLayer::UNLOCK_LISTENER_KEY));
    scene_->addChild(tips_);
    tips_->ShowTips({3, -1, 2, -1, -1});
    RunAnnouncement();
    EXPECT_EQ(EventCount(1), 1);
}
