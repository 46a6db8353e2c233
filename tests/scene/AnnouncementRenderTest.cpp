// The announcement and spotlight layers drawn by the GL renderer over a sea: the spotlight's hole keeps
// the picture under it bright and darkens the rest; the level-up and the change-location dialog draw.
// REEFSHOT_SHOT_DIR=dir keeps the pictures to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/desktop/DesktopPlatform.h"
#include "engine/platform/Director.h"
#include "engine/render/Screenshot.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "scene/ClipLayer.h"
#include "scene/TipsLayer.h"
#include "support/GameTestEnv.h"

namespace {

// The channels are plain ints so that differences between two samples can go negative and -1 can
// stand for a pixel that was not read.
struct Rgb {
    int r, g, b;
};

// Renders into an offscreen 1136 by 640 surface and reads single pixels back. A test adds its
// layers to scene_, lets frames() draw them and only then samples with at(), since a change to a
// node shows in the pixels after the next frame.
class AnnouncementRenderTest : public GameTestEnv {
protected:
    // The director is dropped before the platform is made, so no scene of an earlier test is
    // carried over. Without a GL context the skip returns from here and the test body does not
    // run; scene_ is then still null, yet TearDown is called all the same.
    void SetUp() override {
        GameTestEnv::SetUp();
        eng::Director::destroyInstance();
        platform_ = eng::DesktopPlatform::createOffscreen(1136, 640);
        if (!platform_) GTEST_SKIP() << "no GL context (SDL offscreen driver unavailable)";
        for (const char* sheet : {"image/common_ui.plist", "image/common_ui2.plist", "image/cannon.plist"})
            eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(sheet);
        scene_ = eng::Scene::create();
        eng::RefPtr<eng::Sprite> sea = eng::Sprite::create("image/Background_001.jpg");
        sea->setPosition(568, 320);
        scene_->addChild(sea.get());
        eng::Director::getInstance()->runWithScene(scene_.get());
    }
    // Undoes SetUp in reverse: the scene reference goes before the platform that drew it, then the
    // singletons, and the base fixture last. It also runs after a skipped SetUp, when both members
    // are null.
    void TearDown() override {
        scene_ = nullptr;
        platform_.reset();
        eng::Director::destroyInstance();
        eng::ArmatureDataManager::destroyInstance();
        eng::SpriteFrameCache::destroyInstance();
        GameTestEnv::TearDown();
    }
    // Each frame advances the scene by 1/60 s, so 80 frames are about 1.33 s of animation and 200
    // about 3.33 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i) platform_->runFrame(1.0f / 60, false);
    }
    // One pixel is four bytes. A read of another size gives -1 in each channel, a value no real
    // pixel can have.
    static Rgb at(int x, int y) {
        auto p = eng::Screenshot::readPixels(x, y, 1, 1);
        return p.size() == 4 ? Rgb{p[0], p[1], p[2]} : Rgb{-1, -1, -1};
    }
    void keep(const char* name) {
        const char* dir = std::getenv("REEFSHOT_SHOT_DIR");
        if (!dir) return;
        // An expectation rather than an assertion: a picture that cannot be written is reported,
        // but the pixel checks still run.
        EXPECT_TRUE(platform_->screenshot((std::filesystem::path(dir) / name).string()));
    }
    std::unique_ptr<eng::DesktopPlatform> platform_;
    eng::RefPtr<eng::Scene> scene_;
};

}  // namespace

TEST_F(AnnouncementRenderTest, TheSpotlightDarkensEverythingButItsHole) {
    eng::RefPtr<eng::Sprite> holder = eng::Sprite::createWithSpriteFrameName("tool_bg.png");
    holder->setPosition(1000, 400);
    scene_->addChild(holder.get());
    eng::RefPtr<eng::Sprite> card = eng::Sprite::createWithSpriteFrameName("card_3.png");
    card->setPosition(1000, 400);
    card->setGlobalZOrder(100);  // like the coins and cards that fly over the play
    scene_->addChild(card.get());
    frames(1);
    // Reference colours from before the clip layer exists: one point at the centre of the card,
    // the other in open sea far from it.
    const Rgb brightHole = at(1000, 400), brightSea = at(300, 300);
    eng::RefPtr<ClipLayer> clip = ClipLayer::create();
    scene_->addChild(clip.get());
    // The hole takes its place and shape from the holder, whose centre is the first sample point.
    clip->ShowClip(holder->getPosition(), holder->getAnchorPoint(), "tool_bg.png");
    frames(1);
    keep("spotlight.png");
    const Rgb hole = at(1000, 400), sea = at(300, 300);
    EXPECT_NEAR(hole.r, brightHole.r, 3);
    EXPECT_NEAR(hole.g, brightHole.g, 3);
    EXPECT_NEAR(hole.b, brightHole.b, 3);
    // Opacity 150 of black leaves 105/255 of the picture.
    EXPECT_NEAR(sea.g, brightSea.g * 105 / 255, 4);
    EXPECT_NEAR(sea.b, brightSea.b * 105 / 255, 4);
    clip->Close();
    frames(1);
    // Closing must bring back the whole brightness, not only hide the hole.
    EXPECT_NEAR(at(300, 300).b, brightSea.b, 3);
}

TEST_F(AnnouncementRenderTest, TheLevelUpAndTheChangeLocationDialogDraw) {
    eng::RefPtr<TipsLayer> tips = TipsLayer::create();
    scene_->addChild(tips.get());
    frames(1);
    const Rgb seaBefore = at(40, 600);
    tips->ShowTips({10, 8, -1, -1, -1});
    frames(80);  // the level-up's plate and the unlock card are both up
    keep("levelup.png");
    const Rgb veiled = at(40, 600);
    EXPECT_LT(veiled.b, seaBefore.b);  // the veil darkens the sea
    const Rgb plate = at(568, 360);
    // The distance is summed over the three channels, so a plate of any hue counts as drawn once
    // it stands clear of the veiled sea.
    EXPECT_GT(std::abs(plate.r - veiled.r) + std::abs(plate.g - veiled.g) + std::abs(plate.b - veiled.b), 60);
    frames(200);
    tips->ShowChgBG_Dialog("image/Background_002.jpg");
    frames(50);
    keep("change-location.png");
    // Both points come from the same frame, so the comparison holds whatever background lies
    // behind the dialog.
    const Rgb dialog = at(568, 530), outside = at(40, 600);
    EXPECT_GT(std::abs(dialog.r - outside.r) + std::abs(dialog.g - outside.g) + std::abs(dialog.b - outside.b),
              60);
}
