// The fishing scene's announcements, change of location and spotlight drawn by the GL renderer.
// REEFSHOT_SHOT_DIR=dir keeps the pictures to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/desktop/DesktopPlatform.h"
#include "engine/render/Screenshot.h"
#include "scene/BackgroundLayer.h"
#include "scene/SceneEventsFixture.h"

namespace {

struct Rgb {
    int r, g, b;
};

// Adds an offscreen GL window to the scene fixture, so the tests can compare pixels read back from
// the picture with ones read earlier.
class SceneEventsRenderTest : public SceneEventsFixture {
protected:
    // The base SetUp destroys the Director, so the window is created after it. Without a GL
    // context the test is skipped, but TearDown still runs, then with a null platform_.
    void SetUp() override {
        SceneEventsFixture::SetUp();
        platform_ = eng::DesktopPlatform::createOffscreen(1136, 640);
        if (!platform_) GTEST_SKIP() << "no GL context (SDL offscreen driver unavailable)";
    }
    void TearDown() override {
        game_ = nullptr;
        platform_.reset();
        SceneEventsFixture::TearDown();
    }
    // Runs frames through the platform so that they are drawn. The inherited Frames only steps the
    // Director's main loop.
    void frames(int n) {
        for (int i = 0; i < n; ++i) platform_->runFrame(1.0f / 60, false);
    }
    // A read that does not return four bytes gives -1 in each channel, a colour no real pixel can
    // have.
    static Rgb at(int x, int y) {
        auto p = eng::Screenshot::readPixels(x, y, 1, 1);
        return p.size() == 4 ? Rgb{p[0], p[1], p[2]} : Rgb{-1, -1, -1};
    }
    static int brightness(Rgb p) { return p.r + p.g + p.b; }
    // Does nothing unless the variable is set. Once it is, a picture that cannot be saved fails
    // the test.
    void keep(const char* name) {
        const char* dir = std::getenv("REEFSHOT_SHOT_DIR");
        if (!dir) return;
        EXPECT_TRUE(platform_->screenshot((std::filesystem::path(dir) / name).string()));
    }
    std::unique_ptr<eng::DesktopPlatform> platform_;
};

}  // namespace

TEST_F(SceneEventsRenderTest, TheChangeOfLocationAsksThenFadesOneSeaIntoTheNext) {
    RunGame(9);
    LevelUpTo(10);
    frames(40);
    keep("scene_levelup.png");
    // Waits at most 600 frames, 10 s of game time, for the question to appear.
    for (int i = 0; i < 600 && !game_->getTipsLayer()->IsChgBGDialogVisable(); ++i) frames(1);
    frames(45);
    keep("scene_change_location.png");
    const Rgb before = at(300, 300);
    game_->MyOnEvnet("TipsLayer", 2, "");
    frames(57);  // nearly faded out: the sea is almost gone
    keep("scene_fade.png");
    // The bound scales with the first sea: a pixel of brightness 300 must fall below 300 / 3 + 30
    // = 130.
    EXPECT_LT(brightness(at(300, 300)), brightness(before) / 3 + 30);
    frames(125);  // the second sea has faded in
    keep("scene_second_sea.png");
    EXPECT_EQ(game_->getGameState(), MAINGAME_PLAYING);
    EXPECT_GT(brightness(at(300, 300)), 150);
}

TEST_F(SceneEventsRenderTest, TheSpotlightOverAnItemHolder) {
    int count = 0;
    ItemMgr::GetInstance()->BuyOwnItem(4, 1, 5000, count);
    RunGame(5);
    frames(2);
    // The middle of the first card, wherever its anchor hangs it from its holder.
    const eng::Sprite* first = Hud()->getItemCard(1);
    // Moves from the anchor to the centre: an anchor x of 0.5 adds nothing, 0 adds half the card's
    // width.
    const eng::Vec2 holder = Hud()->GetPosition_Item(1) +
                             eng::Vec2((0.5f - first->getAnchorPoint().x) * first->getContentSize().width,
                                       (0.5f - first->getAnchorPoint().y) * first->getContentSize().height);
    // Both colours are read before the shot, while nothing is dimmed yet.
    const Rgb sea = at(300, 300), card = at(static_cast<int>(holder.x), static_cast<int>(holder.y));
    // With no coins left, the shot brings up the spotlight instead.
    UserDataMgr::GetInstance()->setGold(0);
    game_->cannonShootTo(eng::Vec2(568, 400));
    ASSERT_TRUE(game_->getClipLayer()->isVisible());
    frames(1);
    keep("scene_spotlight.png");
    const Rgb lit = at(static_cast<int>(holder.x), static_cast<int>(holder.y));
    EXPECT_NEAR(brightness(lit), brightness(card), 12);
    // The sea around the card must lose over a third of its brightness: from 300 to below 200.
    EXPECT_LT(brightness(at(300, 300)), brightness(sea) * 2 / 3);
}

TEST_F(SceneEventsRenderTest, TheBackKeyOpensTheLeaveDialogOverThePlay) {
    RunGame(5);
    frames(2);
    const Rgb centre = at(568, 330);
    auto* dispatcher = eng::Director::getInstance()->getEventDispatcher();
    dispatcher->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK, true);
    dispatcher->dispatchKey(eng::EventKeyboard::KeyCode::KEY_BACK, false);
    frames(40);
    keep("scene_leave_dialog.png");
    const Rgb dialog = at(568, 330);
    // Summing the change of each channel also catches a dialog of another hue but equal
    // brightness.
    EXPECT_GT(std::abs(dialog.r - centre.r) + std::abs(dialog.g - centre.g) + std::abs(dialog.b - centre.b), 60);
}
