// The fishing scene drawn at its moments of play, written to build/<preset>/screens/ to be looked at:
// firing into a formation, a net over fish, coins flying to the counter, a big win, the black fish's pull
// and the HUD with skills running.
#include <gtest/gtest.h>

#include <filesystem>

#include "economy/GoldCounterLayer.h"
#include "economy/ShowWinValueMgr.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/desktop/DesktopPlatform.h"
#include "engine/input/Event.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/Touch.h"
#include "engine/platform/Director.h"
#include "engine/render/Renderer.h"
#include "fish/Fish.h"
#include "fish/FishLayer.h"
#include "scene/GameScene.h"
#include "scene/MainGameUILayer.h"
#include "support/GameTestEnv.h"
#include "weapons/CannonLayer.h"
#include "weapons/Weapon.h"

using namespace eng;

namespace {

class ShotScenesTest : public GameTestEnv {
protected:
    void SetUp() override {
        GameTestEnv::SetUp();
        Director::destroyInstance();
        platform_ = DesktopPlatform::createOffscreen(1136, 640);
        if (!platform_) GTEST_SKIP() << "no GL context";
        Director::getInstance()->getOpenGLView()->setDesignResolutionSize(1136, 640,
                                                                          ResolutionPolicy::FIXED_HEIGHT);
        std::filesystem::create_directories(dir_ + "/screens");
        out_ = std::filesystem::absolute("screens").string();
        std::filesystem::create_directories(out_);
        // What the launch loads for every screen.
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("image/common_ui.plist");
        SpriteFrameCache::getInstance()->addSpriteFramesWithFile("image/bullet.plist");
        UserDataMgr::GetInstance()->setLevel(12);
        UserDataMgr::GetInstance()->setGold(200000);
        UserDataMgr::GetInstance()->setPlayerNextLvExp(1 << 30);
        game_ = GameScene::createForLocation(1);
        ASSERT_TRUE(game_);
        Director::getInstance()->runWithScene(game_.get());
        Run(3);
    }
    void TearDown() override {
        game_ = nullptr;
        platform_.reset();
        Director::destroyInstance();
        GameTestEnv::TearDown();
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60); ++i) platform_->runFrame(1.0f / 60, false);
    }
    void Shot(const char* name) {
        const std::string path = out_ + "/" + name + ".png";
        ASSERT_TRUE(platform_->screenshot(path)) << path;
        EXPECT_GT(std::filesystem::file_size(path), 10000u) << path;
    }
    static void Touch(EventTouch::EventCode code, Vec2 at) {
        RefPtr<eng::Touch> t = eng::Touch::create(1, at);
        Director::getInstance()->getEventDispatcher()->dispatchTouch(code, t.get());
    }
    Fish* StillFish(int id, Vec2 where, FishType type = FISH_NORMAL) {
        FishLayer* sea = game_->getFishLayer();
        const FishData& data = sea->getFishMgr().getFishData(id);
        Fish* fish = sea->GetFishFromUnUsedList(data.frameName, sea, type, data, 0);
        sea->AddFishData(fish, data.boundWidth, data.boundHeight);
        fish->stopAllActions();
        fish->setPosition(where);
        return fish;
    }

    std::unique_ptr<DesktopPlatform> platform_;
    RefPtr<GameScene> game_;
    std::string out_;
};

TEST_F(ShotScenesTest, MomentsOfPlay) {
    FishLayer* sea = game_->getFishLayer();
    // Firing into a formation: a held finger on the middle of the sea.
    sea->creategroup();
    Run(2.5f);
    Touch(EventTouch::EventCode::BEGAN, {520, 380});
    Run(0.8f);
    EXPECT_GT(game_->getCannonLayer()->getWeapon()->getBulletsNum(), 0);
    Shot("firing");
    Touch(EventTouch::EventCode::ENDED, {520, 380});

    // A net over fish.
    Run(0.1f);
    for (int i = 0; i < 120 && game_->getCannonLayer()->getWeapon()->getFishingNet().empty(); ++i) Run(1.0f / 60);
    Shot("net");

    // Coins flying to the counter from a catch of several fish.
    sea->SetStopCreateFishes(true);
    std::vector<Fish*> caught = {StillFish(5, {400, 420}), StillFish(8, {600, 360}), StillFish(10, {820, 430})};
    UserDataMgr::GetInstance()->setGold(10);  // rescued: they all die
    game_->caughtFish(1, game_->getCannonLayer()->getCurrentBet(), caught, {600, 400});
    Run(0.35f);
    Shot("coins");
    UserDataMgr::GetInstance()->setGold(200000);

    // A big win.
    Run(1.5f);
    ShowWinValueMgr::GetInstance()->ShowWinValue(880000, 880);
    Run(0.9f);
    EXPECT_TRUE(game_->getGoldCounterLayer()->isShowingBigWin());
    Shot("bigwin");
    Run(3);

    // The black fish pulls the sea in.
    sea->SetStopCreateFishes(false);
    Run(2);
    Fish* black = StillFish(15, {560, 360}, FISH_BLACK);
    game_->caughtFish(1000000, 1, {black}, {560, 360});
    Run(1.9f);
    Shot("blackfish");
    Run(8);

    // The HUD with skills running.
    game_->UseSkill(2);
    game_->UseSkill(1);
    Run(2);
    EXPECT_TRUE(game_->getMainGameUILayer()->getIsFastShootCD());
    Shot("skills");
}

TEST_F(ShotScenesTest, SpecialWeaponsAtWork) {
    FishLayer* sea = game_->getFishLayer();
    CannonLayer* cannon = game_->getCannonLayer();
    const int bet = cannon->getCurrentBet();
    // The torpedo's rockets spreading over the sea.
    cannon->switchSpecialBullet(8, bet, 5000 * bet);
    Touch(EventTouch::EventCode::BEGAN, {568, 400});
    Run(1.0f / 30);
    Touch(EventTouch::EventCode::ENDED, {568, 400});
    Run(0.6f);
    Shot("rocket");
    Run(10);

    // The light sword sweeping under the finger.
    sea->SetStopCreateFishes(true);
    for (int k = 0; k < 5; ++k) StillFish(6 + k, Vec2(300 + 120.0f * k, 380 + 20.0f * (k % 2)));
    cannon->switchSpecialBullet(6, bet, 5000 * bet);
    Touch(EventTouch::EventCode::BEGAN, {300, 420});
    Run(0.3f);
    Touch(EventTouch::EventCode::MOVED, {700, 420});
    Run(0.5f);
    Shot("sweep");
    Run(1.5f);
    Touch(EventTouch::EventCode::ENDED, {700, 420});
    Run(3);

    // A thunder chain bolting from fish to fish.
    Fish* thunder = StillFish(7, {250, 330}, FISH_THUNDER_CHAIN);
    for (int k = 0; k < 5; ++k) StillFish(3 + k, Vec2(420 + 130.0f * k, 300 + 70.0f * (k % 2)));
    cannon->KillThunderFish(thunder, 10 * bet);
    Run(0.72f);
    Shot("chain");
    Run(7);

    // A diffusion radiating from its fish.
    Fish* diffusion = StillFish(8, {560, 330}, FISH_THUNDER_DIFFUSION);
    const Vec2 around[] = {{300, 200}, {820, 220}, {350, 470}, {800, 480}};
    for (int k = 0; k < 4; ++k) StillFish(2 + k, around[k]);
    cannon->KillThunderDiffusionFish(diffusion, 10 * bet);
    Run(0.5f);
    Shot("diffusion");
    Run(3);
    EXPECT_EQ(cannon->getWeapon()->getBulletsNum(), 0);
}

}  // namespace
