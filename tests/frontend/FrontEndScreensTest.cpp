// The front end's panels drawn by the GL renderer over the location select: each one covers the middle of
// the screen with its own picture. Set REEFSHOT_SCREENS_DIR to keep the screenshots.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/desktop/DesktopPlatform.h"
#include "engine/render/Screenshot.h"
#include "frontend/DialogLayer.h"
#include "frontend/FrontFixture.h"
#include "frontend/GiftLayer.h"
#include "frontend/LoginMainLayer.h"
#include "frontend/LoginScene.h"
#include "frontend/SettingLayer.h"
#include "frontend/SignInLayer.h"
#include "shop/ShopUILayerNew.h"

namespace {

// Draws the login scene offscreen at 1136 x 640, then shows the panels one at a time and compares
// the pixels in the middle of the screen with those of the bare scene. SetUp creates the GL
// platform and the picture directory, Draw advances and renders the frames, and TearDown releases
// the scene and the platform before the directory goes. A panel passes when its mean colour
// difference is large enough; the lock badge is then checked while stepping through the locations.
class FrontEndScreensTest : public FrontFixture {
protected:
    void SetUp() override {
        FrontFixture::SetUp();
        eng::Director::destroyInstance();
        platform_ = eng::DesktopPlatform::createOffscreen(1136, 640);
        if (!platform_) GTEST_SKIP() << "no GL context (SDL offscreen driver unavailable)";
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("image/common_ui.plist");
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("image/bullet.plist");
        const char* keep = std::getenv("REEFSHOT_SCREENS_DIR");
        // Per process: test runs of other checkouts on the same machine must not share (and delete) it.
        dir_ = keep ? keep
                    : (std::filesystem::temp_directory_path() /
                       ("reefshot-front-screens-" + std::to_string(::getpid())))
                          .string();
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        // The scene is let go first, while the platform that holds the GL context still exists.
        scene_ = nullptr;
        platform_.reset();
        if (!std::getenv("REEFSHOT_SCREENS_DIR")) std::filesystem::remove_all(dir_);
        FrontFixture::TearDown();
    }
    void Draw(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) platform_->runFrame(1.0f / 60, false);
    }
    // The screen's middle.
    static std::vector<uint8_t> Middle() { return eng::Screenshot::readPixels(468, 270, 200, 100); }
    // Mean colour difference per pixel.
    static double Difference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        // Pictures of different size, or empty ones, give -1, which fails a lower bound instead of
        // reading past the end.
        if (a.size() != b.size() || a.empty()) return -1;
        double sum = 0;
        // A pixel takes four bytes and the fourth, alpha, is left out, so the result runs from 0
        // to 765.
        for (size_t i = 0; i < a.size(); i += 4)
            sum += std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]);
        return sum / (a.size() / 4);
    }
    std::unique_ptr<eng::DesktopPlatform> platform_;
    std::string dir_;
};

TEST_F(FrontEndScreensTest, EveryPanelDrawsOverTheLocationSelect) {
    UserDataMgr::GetInstance()->setLevel(12);
    UserDataMgr::GetInstance()->setDailySignInCount(2);
    UserDataMgr::GetInstance()->setLastGetSignInRewardTime(static_cast<unsigned>(kNoon));
    auto login = LoginScene::create();
    scene_ = login;
    eng::Director::getInstance()->runWithScene(login.get());
    Draw(2.0f);
    ASSERT_TRUE(platform_->screenshot(dir_ + "/login_0_open.png"));
    // The reference for all panels, so it has to be read before one is shown. The area is centred:
    // (1136 - 200) / 2 = 468 and (640 - 100) / 2 = 270.
    const std::vector<uint8_t> plain = Middle();

    auto shop = ShopUILayerNew::create();
    shop->ResetShopItem(12);
    login->addChild(shop.get());
    auto settings = SettingLayer::create();
    settings->initMusicSoundSetting(true, false);
    login->addChild(settings.get());

    struct Screen {
        const char* name;
        std::function<void()> show, hide;
    } screens[] = {
        {"signin", [&] { login->getSignInLayer()->Show(); }, [&] { login->getSignInLayer()->Close(); }},
        {"shop", [&] { shop->Show(); }, [&] { shop->setVisible(false); }},
        {"settings", [&] { settings->Show(); }, [&] { settings->Close(); }},
        {"vipgift", [&] { login->getGiftLayer()->ShowVIPGift(); }, [&] { login->getGiftLayer()->HideVIPGift(); }},
        {"bestgift", [&] { login->getGiftLayer()->ShowBestGift(); },
         [&] { login->getGiftLayer()->HideBestGift(); }},
        {"itemdialog", [&] { login->getGiftLayer()->ShowItemDialog(7); },
         [&] { login->getGiftLayer()->HideItemDialog(); }},
        {"leave", [&] { login->getDialogLayer()->ShowLeaveDailog(); },
         [&] { login->getDialogLayer()->CloseLeaveDialog(); }},
    };
    for (const Screen& s : screens) {
        s.show();
        Draw(0.1f);
        ASSERT_TRUE(platform_->screenshot(dir_ + "/panel_" + s.name + ".png")) << s.name;
        // The bound is passed when, for example, red, green and blue each differ by 21 on average,
        // which makes 63.
        EXPECT_GT(Difference(Middle(), plain), 60) << s.name << " should cover the middle of the screen";
        // No frame is drawn after hiding; the next panel's six frames show both changes. Without
        // this call the panels would pile up, and a later one could pass on an earlier one's
        // picture.
        s.hide();
    }

    // The other locations, open at level 12 up to location 2, locked beyond.
    for (int i = 1; i <= 3; ++i) {
        login->getMainLayer()->OnChooseBGRightClcik();
        // The 1.6 s give the change of location time to finish before the picture is taken.
        Draw(1.6f);
        ASSERT_TRUE(
            platform_->screenshot(dir_ + "/login_" + std::to_string(i) + (i > 1 ? "_locked" : "_open") + ".png"));
        EXPECT_EQ(login->getMainLayer()->getLockBadge()->isVisible(), i > 1);
    }
}

}  // namespace
