/*
 * Follows an on-screen notice from its posting to its removal: text posted on the NoticeBoard or
 * passed to ScreenNotice::Show appears as one named child of the running scene and later leaves by
 * itself. The fixture installs the notice around each test; the tests move time on with Frames and
 * Seconds and look the node up again by name. A newer text takes the place of the older one, and
 * the countdown carries on across a change of scene.
 */
#include "frontend/ScreenNotice.h"

#include <gtest/gtest.h>

#include "FrontFixture.h"
#include "base/NoticeBoard.h"
#include "engine/scene/LabelTTF.h"

namespace {

class ScreenNoticeTest : public FrontFixture {
protected:
    // The base fixture goes up first and comes down last, so Install and Uninstall both run while
    // it is in place.
    void SetUp() override {
        FrontFixture::SetUp();
        ScreenNotice::Install();
    }
    void TearDown() override {
        ScreenNotice::Uninstall();
        FrontFixture::TearDown();
    }
    static eng::Node* ShownOn(eng::Scene* scene) { return scene->getChildByName(ScreenNotice::NODE_NAME); }
    // A bounding box is in the parent's coordinates. The notice hangs directly on the scene, so
    // its box can be held against the 1136 by 640 view.
    static bool Inside(const eng::Node* node) {
        eng::Rect box = node->getBoundingBox();
        return box.getMinX() >= 0 && box.getMinY() >= 0 && box.getMaxX() <= 1136 && box.getMaxY() <= 640;
    }
};

TEST_F(ScreenNoticeTest, NoticeFromAnywhereShowsOverTheSceneThenGoes) {
    eng::Scene* scene = RunPlainScene();
    auto panel = eng::Node::create();
    scene->addChild(panel, 5000);  // a high panel: the notice still draws above it
    NoticeBoard::Post("No sound device");
    Frames(1);
    eng::Node* node = ShownOn(scene);
    ASSERT_NE(node, nullptr);
    EXPECT_GT(node->getLocalZOrder(), panel->getLocalZOrder());
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(ScreenNotice::GetInstance()->getText(), "No sound device");
    EXPECT_TRUE(Inside(node));
    // Half a second short of SHOW_SECONDS the notice is still up; one second more ends half a
    // second past it.
    Seconds(ScreenNotice::SHOW_SECONDS - 0.5f);
    EXPECT_NE(ShownOn(scene), nullptr);
    Seconds(1);
    EXPECT_EQ(ShownOn(scene), nullptr);
    EXPECT_EQ(ScreenNotice::GetInstance()->getText(), "");
}

TEST_F(ScreenNoticeTest, NewNoticeReplacesTheOldAndLongTextStaysOnScreen) {
    eng::Scene* scene = RunPlainScene();
    ScreenNotice::Show("first");
    Seconds(2);
    ScreenNotice::Show("Your progress could not be saved: the disk is full");
    Seconds(2);  // the second notice has its own full time
    eng::Node* node = ShownOn(scene);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(ScreenNotice::GetInstance()->getText(), "Your progress could not be saved: the disk is full");
    EXPECT_TRUE(Inside(node));
    EXPECT_EQ(scene->getChildrenCount(), 1u);  // one notice, never two stacked
    NoticeBoard::Post("");                     // nothing to say: nothing changes
    EXPECT_EQ(ScreenNotice::GetInstance()->getText(), "Your progress could not be saved: the disk is full");
}

TEST_F(ScreenNoticeTest, NoticeFollowsTheNextSceneAndAPausedSceneStillCountsItDown) {
    eng::Scene* first = RunPlainScene();
    ScreenNotice::Show("No sound device");
    Frames(1);
    ASSERT_NE(ShownOn(first), nullptr);
    first->pause();  // a paused game: its clocks stand still, the notice's do not
    auto second = eng::Scene::create();
    eng::Director::getInstance()->replaceScene(second.get());
    Frames(2);
    EXPECT_EQ(ShownOn(first), nullptr);
    EXPECT_NE(ShownOn(second.get()), nullptr);
    Seconds(ScreenNotice::SHOW_SECONDS);
    EXPECT_EQ(ShownOn(second.get()), nullptr);
}

}  // namespace
