/*
 * Checks how the seven-day panel shows claimed days, which events its boxes send and what signing
 * in changes. Tests that need touches or running actions use Make, which places the panel in a
 * scene and attaches the log; the marking test works on a bare panel.
 */
#include <gtest/gtest.h>

#include "frontend/FrontFixture.h"
#include "frontend/SignInLayer.h"

namespace {

class SignInLayerTest : public FrontFixture {
protected:
    SignInLayer* Make() {
        RunPlainScene();
        auto layer = SignInLayer::create();
        scene_->addChild(layer.get());
        log_.RegediterNotifier(layer.get());
        return layer.get();
    }
    EventLog log_;
};

TEST_F(SignInLayerTest, SetDataMarksTheClaimedDays) {
    // The count is the last claimed day: with 3, days 1 to 3 carry veil and stamp and days 4 to 7
    // neither; 0 and 7 are the two ends.
    for (int count : {0, 3, 7}) {
        auto layer = SignInLayer::create();
        layer->SetData(count);
        for (int d = 1; d <= 7; ++d) {
            EXPECT_EQ(layer->getVeil(d)->isVisible(), d <= count) << count << " day " << d;
            EXPECT_EQ(layer->getStamp(d)->isVisible(), d <= count) << count << " day " << d;
        }
    }
}

TEST_F(SignInLayerTest, TapsReportTheDayOrTheClose) {
    SignInLayer* layer = Make();
    TapNode(layer->getDayBox(2));
    EXPECT_TRUE(log_.entries.empty()) << "hidden panels hear nothing";
    layer->Show();
    Frames(1);
    TapNode(layer->getDayBox(5));
    TapNode(layer->getDayBox(1));
    TapNode(layer->getCloseButton());
    Tap(5, 5);  // outside every element
    ASSERT_EQ(log_.entries.size(), 3u);
    // A day box sends event 0 with the day number as text, the close button sends event 1.
    EXPECT_EQ(log_.entries[0].event, 0u);
    EXPECT_EQ(log_.entries[0].text, "5");
    EXPECT_EQ(log_.entries[1].text, "1");
    EXPECT_EQ(log_.entries[2].event, 1u);
    EXPECT_TRUE(layer->isVisible()) << "the scene closes the panel";
}

TEST_F(SignInLayerTest, SignInStampsTheDayAndCloses) {
    SignInLayer* layer = Make();
    layer->Show();
    layer->SignIn(2);
    EXPECT_FALSE(layer->isVisible());
    EXPECT_TRUE(layer->getStamp(2)->isVisible());
    // The stamp starts at three times its size while the panel is already hidden; half a second
    // later, reopened, it reads 1.
    EXPECT_FLOAT_EQ(layer->getStamp(2)->getScale(), 3);
    Seconds(0.5f);
    layer->Show();
    EXPECT_FLOAT_EQ(layer->getStamp(2)->getScale(), 1);
    EXPECT_FALSE(layer->getStamp(3)->isVisible());
}

}  // namespace
