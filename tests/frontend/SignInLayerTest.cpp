/*
 * Exercises the seven-day sign-in panel: which days look claimed, what a tap reports, and what
 * signing in does to the stamp and to today's box. SetData takes the number of days already
 * claimed, and the day after that is the one waiting. Taps reach the panel after Show and are only
 * reported through the log; SignIn is a separate call that stamps a day and hides the panel.
 */
#include <gtest/gtest.h>

#include "frontend/FrontFixture.h"
#include "frontend/SignInLayer.h"

#include "engine/scene/LabelTTF.h"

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
    for (int count : {0, 3, 7}) {
        auto layer = SignInLayer::create();
        layer->SetData(count);
        // Days count from 1, so a count of 3 veils and stamps days 1 to 3 and leaves 4 to 7 bare.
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
    // Two days and the close make three entries. Event 0 carries the day number as text, event 1
    // is the close, and the tap at (5, 5) adds nothing.
    ASSERT_EQ(log_.entries.size(), 3u);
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
    // The stamp starts at three times its size and must have settled at 1 by the next look, half a
    // second later.
    EXPECT_FLOAT_EQ(layer->getStamp(2)->getScale(), 3);
    Seconds(0.5f);
    layer->Show();
    EXPECT_FLOAT_EQ(layer->getStamp(2)->getScale(), 1);
    EXPECT_FALSE(layer->getStamp(3)->isVisible());
}

}  // namespace

namespace {

TEST_F(SignInLayerTest, TodaysBoxIsMarkedAndOtherDaysSayWhenTheyOpen) {
    SignInLayer* layer = Make();
    layer->SetData(2);
    EXPECT_EQ(layer->getToday(), 3);
    layer->Show();
    // Gives the pulse time to move the box away from scale 1, which the strict comparison below
    // needs.
    Seconds(0.5f);
    EXPECT_GT(layer->getDayBox(3)->getScale(), 1.0f) << "today's box breathes";
    for (int d : {1, 2, 4, 5, 6, 7}) EXPECT_EQ(layer->getDayBox(d)->getScale(), 1.0f) << d;

    const struct {
        int day;
        const char* note;
    } cases[] = {{1, "Day 1 is already taken"},
                 {2, "Day 2 is already taken"},
                 {4, "Day 4 opens tomorrow"},
                 {5, "Day 5 opens in 2 days"},
                 {7, "Day 7 opens in 4 days"}};
    // With today at day 3, the wait is the day less 3: day 4 is 1 away and reads "tomorrow", day 7
    // is 4 away.
    for (const auto& c : cases) {
        layer->ShowDayNote(c.day);
        EXPECT_TRUE(layer->getDayNote()->isVisible()) << c.day;
        EXPECT_EQ(layer->getDayNote()->getString(), c.note);
    }
    Seconds(2.5f);
    EXPECT_FALSE(layer->getDayNote()->isVisible()) << "the note goes after a moment";

    layer->SignIn(3);
    EXPECT_EQ(layer->getToday(), 0) << "taken: no box waits any more";
    EXPECT_EQ(layer->getDayBox(3)->getScale(), 1.0f);
}

}  // namespace
