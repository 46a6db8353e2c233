/*
 * Drives the gift dialogs and the leave dialog as a player would and checks what they show and
 * which events they raise. A layer is put into a plain scene with an EventLog registered as its
 * listener; a dialog is shown, a frame runs, buttons are tapped, and the recorded event numbers
 * are compared. A log keeps its entries until they are cleared, so a case that taps in stages
 * empties it before counting again. Texts, prices, card pictures and the grouping of digits are
 * read straight from the nodes or from the static formatter.
 */
#include <gtest/gtest.h>

#include "engine/scene/LabelBMFont.h"
#include "engine/scene/LabelTTF.h"
#include "engine/scene/Sprite.h"
#include "frontend/DialogLayer.h"
#include "frontend/FrontFixture.h"
#include "frontend/GiftLayer.h"

namespace {

// The log must be registered with a layer before any tap, which Make does; a case that creates its
// layer itself gets no entries.
class GiftLayerTest : public FrontFixture {
protected:
    // The raw pointer is used after the local handle is gone, so it relies on the scene keeping
    // the child it was given.
    GiftLayer* Make(int level) {
        RunPlainScene();
        auto layer = GiftLayer::create(level);
        scene_->addChild(layer.get());
        log_.RegediterNotifier(layer.get());
        return layer.get();
    }
    EventLog log_;
};

TEST_F(GiftLayerTest, TheVIPCoinsFollowTheLevel) {
    // Levels 19 and 20 sit on either side of the step where the coins grow tenfold; level 0 must
    // fall into the lower band.
    for (auto [level, text] : {std::pair{19, "x125,000"}, {20, "x1,250,000"}, {0, "x125,000"}}) {
        auto layer = GiftLayer::create(level);
        auto* label = dynamic_cast<eng::LabelBMFont*>(layer->getVIPGoldLabel());
        ASSERT_TRUE(label);
        EXPECT_EQ(label->getString(), text) << level;
        EXPECT_FALSE(layer->isVisible());
        EXPECT_EQ(layer->GetName(), "GiftLayer");
    }
}

TEST_F(GiftLayerTest, OnlyTheShownDialogsButtonsAnswer) {
    GiftLayer* layer = Make(5);
    // The spot is taken before any dialog is shown and tapped by coordinates, so the tap lands
    // where the VIP button lies while its dialog is hidden.
    const eng::Vec2 vipGet = CentreOf(layer->getButton(1));
    layer->ShowBestGift();
    Frames(1);
    Tap(vipGet.x, vipGet.y);
    for (const auto& e : log_.entries) EXPECT_NE(e.event, 1u) << "the VIP gift is hidden";
    // Whatever the stray tap raised is dropped here, so the count of two below covers the next two
    // taps alone.
    log_.entries.clear();
    TapNode(layer->getButton(3));
    TapNode(layer->getButton(4));
    ASSERT_EQ(log_.entries.size(), 2u);
    EXPECT_EQ(log_.entries[0].event, 3u);
    EXPECT_EQ(log_.entries[1].event, 4u);
    EXPECT_TRUE(layer->isVisible()) << "the owner closes the dialogs";

    log_.entries.clear();
    layer->HideBestGift();
    layer->ShowVIPGift();
    Frames(1);
    TapNode(layer->getButton(1));
    TapNode(layer->getButton(2));
    ASSERT_EQ(log_.entries.size(), 2u);
    EXPECT_EQ(log_.entries[0].event, 1u);
    EXPECT_EQ(log_.entries[1].event, 2u);
}

TEST_F(GiftLayerTest, EveryButtonThatBuysShowsItsPriceFromThePurchaseTable) {
    GiftLayer* gifts = Make(5);
    auto leave = DialogLayer::create(5);
    scene_->addChild(leave.get());
    // A null button, a missing "price" child and a child that is no LabelTTF give the same "(no
    // price)", so a button expected to have a price fails with a readable text instead of a crash.
    auto price = [](eng::Node* button) {
        auto* label = button ? dynamic_cast<eng::LabelTTF*>(button->getChildByName("price")) : nullptr;
        return label ? label->getString() : std::string("(no price)");
    };
    EXPECT_EQ(price(leave->getGetBtn()), "$19");
    EXPECT_EQ(price(gifts->getButton(1)), "$19");   // the VIP gift
    EXPECT_EQ(price(gifts->getButton(3)), "Free");  // the starter pack asks nothing on this channel
    // Button 5 serves the three items in turn; the dialog is switched from one to the next without
    // being hidden in between.
    for (int item : {3, 5, 7}) {
        gifts->ShowItemDialog(item);
        EXPECT_EQ(price(gifts->getButton(5)), "$8") << item;
    }
    // Buttons that only close carry none.
    EXPECT_EQ(price(gifts->getButton(2)), "(no price)");
    EXPECT_EQ(price(leave->getNoBtn()), "(no price)");
}

TEST_F(GiftLayerTest, TapsWhileHiddenRaiseNothing) {
    GiftLayer* layer = Make(5);
    for (int e = 1; e <= 6; ++e) TapNode(layer->getButton(e));
    EXPECT_TRUE(log_.entries.empty());
}

TEST_F(GiftLayerTest, TheItemDialogShowsTheWeaponsCard) {
    GiftLayer* layer = Make(5);
    auto* card = dynamic_cast<eng::Sprite*>(layer->getItemPicture());
    ASSERT_TRUE(card);
    layer->ShowItemDialog(5);
    EXPECT_EQ(layer->getshowingItemID(), 5);
    EXPECT_TRUE(card->isFrameDisplayed(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("card_2.png")));
    layer->HideItemDialog();
    // An item that is refused still opens the dialog, which was hidden just before, but keeps the
    // previous item and its card. The buy button therefore still answers, for item 5.
    layer->ShowItemDialog(4);
    EXPECT_EQ(layer->getshowingItemID(), 5) << "item 4 is not sold singly";
    EXPECT_TRUE(card->isFrameDisplayed(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName("card_2.png")));
    EXPECT_TRUE(layer->isVisible() && layer->getItemDialog()->isVisible());
    Frames(1);
    TapNode(layer->getButton(5));
    ASSERT_EQ(log_.entries.size(), 1u);
    EXPECT_EQ(log_.entries[0].event, 5u);
}

TEST(GiftLayerNumbers, NumberStringAddPoint) {
    // Commas are counted from the right and none is put in front: 125000 has exactly two groups
    // and becomes "125,000", while three digits or fewer stay as they are.
    for (auto [in, out] : {std::pair{"", ""},
                           {"7", "7"},
                           {"999", "999"},
                           {"1000", "1,000"},
                           {"125000", "125,000"},
                           {"1250000", "1,250,000"}})
        EXPECT_EQ(GiftLayer::NumberStringAddPoint(in), out) << in;
}

class DialogLayerTest : public FrontFixture {};

TEST_F(DialogLayerTest, ButtonsReportInTheirOrderAndTheGreyGiftStillAnswers) {
    RunPlainScene();
    auto layer = DialogLayer::create(20);
    scene_->addChild(layer.get());
    EventLog log;
    log.RegediterNotifier(layer.get());
    EXPECT_EQ(layer->GetName(), "") << "the leave dialog's notifier keeps the empty name";
    EXPECT_EQ(dynamic_cast<eng::LabelBMFont*>(layer->getGoldLabel())->getString(), "x1,250,000");

    TapNode(layer->getYesBtn());
    EXPECT_TRUE(log.entries.empty()) << "hidden";
    layer->ShowLeaveDailog();
    Frames(1);
    // The state changes only the tint, 100 per channel for grey and 255 for normal; the button
    // goes on raising its event.
    layer->SetLeaveDialogGiftGetBtnState(false);
    EXPECT_EQ(layer->getGetBtn()->getColor(), eng::Color3B(100, 100, 100));
    // The event number belongs to the button, not to the order of the taps: the gift raises 4,
    // then yes, no and close raise 1, 2 and 3. The dialog stays open throughout, or the later taps
    // would be lost.
    for (eng::Node* b : {layer->getGetBtn(), layer->getYesBtn(), layer->getNoBtn(), layer->getCloseBtn()})
        TapNode(b);
    ASSERT_EQ(log.entries.size(), 4u);
    EXPECT_EQ(log.entries[0].event, 4u);
    EXPECT_EQ(log.entries[1].event, 1u);
    EXPECT_EQ(log.entries[2].event, 2u);
    EXPECT_EQ(log.entries[3].event, 3u);
    layer->SetLeaveDialogGiftGetBtnState(true);
    EXPECT_EQ(layer->getGetBtn()->getColor(), eng::Color3B(255, 255, 255));
    layer->CloseLeaveDialog();
    EXPECT_FALSE(layer->IsLeaveDialogShown());
}

}  // namespace
