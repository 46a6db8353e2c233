/*
 * Drives the settings panel by taps and by direct calls, and reads back what it reports and which
 * switch pictures it shows. Make puts a new panel on a new plain scene and hooks the event log to
 * it, so a test compares the logged event numbers in order. Setting the first states is silent,
 * while taps and the Set calls raise events. The last test installs a save transfer and checks its
 * two buttons, including where they lie on the panel.
 */
#include <gtest/gtest.h>

#include "engine/cache/SpriteFrameCache.h"
#include "engine/input/EventListener.h"
#include "engine/scene/Sprite.h"
#include "frontend/FrontFixture.h"
#include "frontend/SaveTransfer.h"
#include "frontend/SettingLayer.h"

namespace {

class SettingLayerTest : public FrontFixture {
protected:
    // The log is attached last, so it holds what the panel raises from here on. A second call in
    // one test builds another scene and panel, which is how the transfer test gets a panel without
    // the buttons and then one with them.
    SettingLayer* Make() {
        RunPlainScene();
        auto layer = SettingLayer::create();
        scene_->addChild(layer.get());
        log_.RegediterNotifier(layer.get());
        return layer.get();
    }
    static bool Shows(eng::Sprite* s, const char* frame) {
        return s->isFrameDisplayed(eng::SpriteFrameCache::getInstance()->getSpriteFrameByName(frame));
    }
    // Keeps the event numbers in the order they came and drops their texts, so a whole session
    // compares with one list.
    std::vector<uint32_t> Events() const {
        std::vector<uint32_t> out;
        for (const auto& e : log_.entries) out.push_back(e.event);
        return out;
    }
    EventLog log_;
};

TEST_F(SettingLayerTest, InitShowsTheStatesWithoutEvents) {
    SettingLayer* layer = Make();
    layer->initMusicSoundSetting(false, true);
    EXPECT_TRUE(Shows(layer->getMusicSwitch(), "off.png"));
    EXPECT_TRUE(Shows(layer->getSoundSwitch(), "on.png"));
    EXPECT_FALSE(layer->getIsMusicOn());
    EXPECT_TRUE(log_.entries.empty());
}

TEST_F(SettingLayerTest, TapsSwitchAndReport) {
    SettingLayer* layer = Make();
    layer->Show();
    Frames(1);
    TapNode(layer->getMusicBox());
    TapNode(layer->getMusicBox());
    TapNode(layer->getSoundBox());
    TapNode(layer->getReturnButton());
    TapNode(layer->getServiceButton());
    TapNode(layer->getCloseButton());
    // Music is tapped twice, off (6) and on again (5), and sound once, off (4). Return, service
    // and close follow as 0, 1 and 2.
    EXPECT_EQ(Events(), (std::vector<uint32_t>{6, 5, 4, 0, 1, 2}));
    EXPECT_TRUE(Shows(layer->getMusicSwitch(), "on.png"));
    EXPECT_TRUE(Shows(layer->getSoundSwitch(), "off.png"));
    // The close tap is reported, but the panel does not hide itself; that is left to whoever
    // listens.
    EXPECT_TRUE(layer->isVisible());
}

TEST_F(SettingLayerTest, SetButtonsReportAndTapsOutsideStopAtThePanel) {
    SettingLayer* layer = Make();
    int beneath = 0;
    // A fixed priority above zero is served after the listeners of the scene graph, so this one
    // counts a touch when the panel has let it through. Returning false leaves the touch
    // unclaimed.
    auto under = eng::EventListenerTouchOneByOne::create();
    under->onTouchBegan = [&](eng::Touch*, eng::Event*) {
        ++beneath;
        return false;
    };
    scene_->getEventDispatcher()->addEventListenerWithFixedPriority(under.get(), 1);
    layer->SetMusicBtn(false);
    layer->SetSoundBtn(true);
    // Unlike initMusicSoundSetting, these setters report: music off is 6 and sound on is 3.
    EXPECT_EQ(Events(), (std::vector<uint32_t>{6, 3}));
    layer->Show();
    Frames(1);
    Tap(5, 5);
    EXPECT_EQ(Events().size(), 2u);
    EXPECT_EQ(beneath, 0) << "the open panel keeps touches from the scene";
    layer->Close();
    Frames(1);
    Tap(5, 5);
    EXPECT_EQ(beneath, 1);
}

// Where saves can be moved (the browser), the panel has a button for each way; elsewhere it has none.
TEST_F(SettingLayerTest, SaveTransferButtonsAppearOnlyWithATransferAndCallIt) {
    struct Calls : SaveTransfer {
        std::vector<std::string> seen;
        void ExportSaves() override { seen.push_back("export"); }
        void ImportSaves() override { seen.push_back("import"); }
    } calls;
    EXPECT_EQ(Make()->getExportButton(), nullptr);
    SaveTransfer::Install(&calls);
    SettingLayer* layer = Make();
    ASSERT_TRUE(layer->getExportButton() && layer->getImportButton());
    layer->Show();
    Frames(1);
    TapNode(layer->getExportButton());
    TapNode(layer->getImportButton());
    SaveTransfer::Install(nullptr);
    EXPECT_EQ(calls.seen, (std::vector<std::string>{"export", "import"}));
    EXPECT_TRUE(log_.entries.empty()) << "moving saves raises no panel event";
    // Both lie on the panel (under it they would cover the HUD's coins), clear of every other button.
    auto box = [](const eng::Node* n) {
        // Sends the content rectangle through the full world transform, so nodes with different
        // parents can be compared in one space.
        const eng::Size s = n->getContentSize();
        return n->getNodeToWorldTransform().applyRect(eng::Rect(0, 0, s.width, s.height));
    };
    const eng::Rect panel = box(layer->getPanel());
    const eng::Node* buttons[] = {layer->getExportButton(), layer->getImportButton(), layer->getReturnButton(),
                                  layer->getServiceButton(), layer->getCloseButton()};
    // The first two entries are the transfer buttons. Each is held against the panel and against
    // the other four buttons, skipping itself.
    for (int i = 0; i < 2; ++i) {
        const eng::Rect b = box(buttons[i]);
        EXPECT_TRUE(b.getMinX() >= panel.getMinX() && b.getMaxX() <= panel.getMaxX() &&
                    b.getMinY() >= panel.getMinY() && b.getMaxY() <= panel.getMaxY())
            << i;
        for (int j = 0; j < 5; ++j)
            if (j != i) {
                EXPECT_FALSE(b.intersectsRect(box(buttons[j]))) << i << " " << j;
            }
    }
}

}  // namespace
