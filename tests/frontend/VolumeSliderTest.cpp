// The settings panel's volume sliders: dragging one reports its volume, the panel shows what it is given,
// and nothing of the panel is cut off or covered by them.
#include "frontend/VolumeSlider.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "frontend/FrontFixture.h"
#include "frontend/SettingLayer.h"

namespace {

class VolumeSliderTest : public FrontFixture {
protected:
    // The panel is shown before the log is attached, so the log starts empty and the tests can
    // count entries from zero.
    SettingLayer* Make() {
        RunPlainScene();
        auto layer = SettingLayer::create();
        scene_->addChild(layer.get());
        layer->Show();
        log_.RegediterNotifier(layer.get());
        return layer.get();
    }
    // Gives the world point for a volume. The track is inset by half of HEIGHT at both ends, so 0
    // lies at HEIGHT / 2 and 1 at the width less HEIGHT / 2. Were the slider 300 wide and 40 high,
    // 0.25 would fall at 20 + 0.25 * 260 = 85.
    static eng::Vec2 At(VolumeSlider* s, float value) {
        const float x = VolumeSlider::HEIGHT / 2 + value * (s->getContentSize().width - VolumeSlider::HEIGHT);
        return s->convertToWorldSpace(eng::Vec2(x, VolumeSlider::HEIGHT / 2));
    }
    // Moves the box's origin from the parent's space to the world but keeps its size, so it holds
    // for parents that are not scaled.
    static eng::Rect WorldBox(const eng::Node* node) {
        eng::Rect box = node->getBoundingBox();
        return eng::Rect(node->getParent()->convertToWorldSpace(box.origin), box.size);
    }
    EventLog log_;
};

TEST_F(VolumeSliderTest, DraggingReportsTheVolumeOfEachSlider) {
    SettingLayer* layer = Make();
    struct Case {
        VolumeSlider* slider;
        uint32_t event;
    } cases[] = {{layer->getMusicSlider(), 7}, {layer->getSoundSlider(), 8}};
    for (const Case& c : cases) {
        // Both sliders report to the same log, so it is emptied to let the count of 3 below stand
        // for one drag.
        log_.entries.clear();
        auto* d = eng::Director::getInstance();
        const eng::Vec2 from = At(c.slider, 0.9f), mid = At(c.slider, 0.5f), to = At(c.slider, 0.25f);
        // The three phases share touch id 0, which makes them one drag, and a frame runs after
        // each so that they are handled one at a time. The release happens at a new place and must
        // report its volume too.
        d->queueTouch(eng::EventTouch::EventCode::BEGAN, 0, from.x, from.y);
        Frames(1);
        d->queueTouch(eng::EventTouch::EventCode::MOVED, 0, mid.x, mid.y);
        Frames(1);
        d->queueTouch(eng::EventTouch::EventCode::ENDED, 0, to.x, to.y);
        Frames(1);
        ASSERT_EQ(log_.entries.size(), 3u);
        const float expected[] = {0.9f, 0.5f, 0.25f};
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(log_.entries[i].event, c.event);
            // The volume arrives as text, so it is parsed and compared with a small tolerance.
            EXPECT_NEAR(std::atof(log_.entries[i].text.c_str()), expected[i], 0.011);
        }
        EXPECT_NEAR(c.slider->getValue(), 0.25f, 0.01);
        // Past the ends it stops at 0 and 1.
        const eng::Vec2 left = c.slider->convertToWorldSpace(eng::Vec2(-10, VolumeSlider::HEIGHT / 2));
        Tap(left.x, left.y);
        EXPECT_EQ(c.slider->getValue(), 0.0f);
    }
}

TEST_F(VolumeSliderTest, PanelShowsTheVolumesAndKeepsEverythingApartAndOnScreen) {
    SettingLayer* layer = Make();
    layer->initVolumes(0.3f, 1.0f);
    EXPECT_FLOAT_EQ(layer->getMusicSlider()->getValue(), 0.3f);
    EXPECT_FLOAT_EQ(layer->getSoundSlider()->getValue(), 1.0f);
    // Being given volumes must not report them back as if the player had moved the sliders.
    EXPECT_TRUE(log_.entries.empty());
    const eng::Rect panel = WorldBox(layer->getPanel());
    EXPECT_GE(panel.getMinY(), 0);
    EXPECT_LE(panel.getMaxY(), 640);
    std::vector<eng::Node*> parts = {layer->getMusicBox(), layer->getSoundBox(), layer->getMusicSlider(),
                                     layer->getSoundSlider(), layer->getReturnButton()->getParent()};
    for (size_t i = 0; i < parts.size(); ++i) {
        const eng::Rect a = WorldBox(parts[i]);
        EXPECT_GE(a.getMinX(), panel.getMinX()) << i;
        EXPECT_LE(a.getMaxX(), panel.getMaxX()) << i;
        EXPECT_GE(a.getMinY(), panel.getMinY()) << i;
        EXPECT_LE(a.getMaxY(), panel.getMaxY()) << i;
        // Starting at i + 1 compares each pair once: five parts make ten pairs.
        for (size_t j = i + 1; j < parts.size(); ++j)
            EXPECT_FALSE(a.intersectsRect(WorldBox(parts[j]))) << i << "," << j;
    }
}

}  // namespace
