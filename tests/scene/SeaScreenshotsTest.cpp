// The sea drawn for real: each group wave and each special fish with its decoration. The pictures go to
// $REEFSHOT_SEA_SHOTS (default sea-shots/ in the working directory) to be looked at; the tests check that the
// fish are drawn where they swim.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/cache/SpriteFrameCache.h"
#include "engine/desktop/DesktopPlatform.h"
#include "engine/platform/Director.h"
#include "engine/render/Screenshot.h"
#include "engine/scene/Sprite.h"
#include "fish/FishHeading.h"
#include "fish/FishLayer.h"
#include "scene/GameScene.h"
#include "support/GameTestEnv.h"

namespace {

// Builds one scene after another within a test, puts chosen fish in it, and both saves the picture
// and measures what can be checked without a person looking.
class SeaScreenshotsTest : public GameTestEnv {
protected:
    void SetUp() override {
        GameTestEnv::SetUp();
        eng::Director::destroyInstance();
        platform_ = eng::DesktopPlatform::createOffscreen(1136, 640);
        if (!platform_) GTEST_SKIP() << "no GL context";
        eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile("image/common_ui.plist");
        const char* dir = std::getenv("REEFSHOT_SEA_SHOTS");
        // An empty variable counts as unset. The directory is created here, before any shot is
        // written to it.
        dir_ = dir && *dir ? dir : "sea-shots";
        std::filesystem::create_directories(dir_);
        UserDataMgr::GetInstance()->setLevel(20);
    }
    void TearDown() override {
        game_ = nullptr;
        platform_.reset();
        eng::Director::destroyInstance();
        GameTestEnv::TearDown();
    }
    // Replaces the scene of the previous case. The spawner is set before the scene starts running,
    // so with spawning off no stray fish gets in during the first frame.
    GameScene* Run(int location, bool spawning) {
        game_ = GameScene::createForLocation(location);
        game_->getFishLayer()->SetStopCreateFishes(!spawning);
        eng::Director::getInstance()->runWithScene(game_.get());
        return game_.get();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) platform_->runFrame(1.0f / 60, false);
    }
    void Shot(const std::string& name) { EXPECT_TRUE(platform_->screenshot(dir_ + "/" + name + ".png")) << name; }
    // Pixels of the fish's box that differ from the same box with the fish hidden.
    int DrawnPixels(Fish* fish) {
        // The fish's anchor in window coordinates is the middle of a 30 x 30 box, 900 pixels. Near
        // the left or bottom edge the corner is held at 0, so the box is no longer centred on the
        // fish.
        eng::Vec2 p = fish->convertToWorldSpaceAR(eng::Vec2::ZERO);
        int x = std::max(0, static_cast<int>(p.x) - 15), y = std::max(0, static_cast<int>(p.y) - 15);
        std::vector<uint8_t> with = eng::Screenshot::readPixels(x, y, 30, 30);
        fish->setVisible(false);
        // A frame has to be drawn for the hiding to show. It also moves the rest of the sea on by
        // one frame, which is why small differences are not counted.
        Frames(1);
        std::vector<uint8_t> without = eng::Screenshot::readPixels(x, y, 30, 30);
        fish->setVisible(true);
        int n = 0;
        // Steps over four bytes a pixel and compares only red and green. Changes of 20 and 15 add
        // up to 35 and count; 10 and 10 do not. An empty read gives 0.
        for (size_t i = 0; i + 3 < with.size() && i + 3 < without.size(); i += 4)
            n += std::abs(with[i] - without[i]) + std::abs(with[i + 1] - without[i + 1]) > 30;
        return n;
    }
    // Steps until `fish` is well inside the window (at most `seconds` of its own time), hurried on the way.
    void UntilInside(Fish* fish, float seconds) {
        // At ten times the pace, one second of the fish's time takes 6 frames, hence seconds * 6
        // below: 20 s is at most 120 frames. If the fish never gets inside, the loop just ends and
        // the caller's checks decide.
        fish->getOwnClock()->setTimeScale(10);
        for (int i = 0; i < seconds * 6; ++i) {
            eng::Vec2 p = fish->getPosition();
            if (p.x > 200 && p.x < 936 && p.y > 120 && p.y < 520) break;
            Frames(1);
        }
        // Back to normal pace, so later frames move the fish by an ordinary step.
        fish->getOwnClock()->setTimeScale(1);
    }

    std::unique_ptr<eng::DesktopPlatform> platform_;
    eng::RefPtr<GameScene> game_;
    std::string dir_;
};

TEST_F(SeaScreenshotsTest, EachGroupWave) {
    struct Wave {
        const char* name;
        std::function<void(FishLayer*)> launch;
        float seconds;
        int inside;  // fish at least in the window by then
    } waves[] = {{"wave_small_arcs", [](FishLayer* s) { s->creategroup(); }, 4.5f, 20},
                 {"wave_mid_rings", [](FishLayer* s) { s->createMidGroup(); }, 3.5f, 12},
                 {"wave_big_sharks", [](FishLayer* s) { s->createBigGroup(); }, 5.0f, 2},
                 {"formation_file",
                  [](FishLayer* s) {
                      // The formation is launched from a local copy, not from the entry in the
                      // shared table.
                      ChainsGroupData copy = DataDefine::GetInstance()->getChainsGroupDataMap().at(2);
                      s->CreateChainsFishGroupFromData(copy);
                  },
                  3.0f, 6},
                 {"formation_leader",
                  [](FishLayer* s) {
                      DataDefineGroupData copy = DataDefine::GetInstance()->getGroupDataMap().at(0);
                      s->CreateDataDefineGroupFromData(copy);
                  },
                  2.5f, 6}};
    for (const Wave& wave : waves) {
        // Seeding again for each wave makes its picture independent of the waves before it.
        srand48(7);
        GameScene* game = Run(1, false);
        wave.launch(game->getFishLayer());
        // The main clock at 5 times the pace: the same sea in a fifth of the frames.
        eng::Director::getInstance()->getScheduler()->setTimeScale(5);
        // At 5 times the pace, 12 frames cover one second: 4.5 s takes 54 frames.
        Frames(static_cast<int>(wave.seconds * 12));
        // The scheduler belongs to the Director, which outlives this wave's scene, so its pace is
        // restored before the next one.
        eng::Director::getInstance()->getScheduler()->setTimeScale(1);
        Frames(1);
        int inside = 0;
        for (Fish* f : game->getFishLayer()->getFishes()) inside += GameScene::CheckFishInWindow(f);
        EXPECT_GE(inside, wave.inside) << wave.name;
        Shot(wave.name);
    }
}

TEST_F(SeaScreenshotsTest, EachSpecialFishWithItsDecoration) {
    struct Special {
        const char* name;
        std::function<void(FishLayer*)> make;
        // Name of the child node that must hang on the fish; null when there is none to look for.
        const char* decoration;
    } specials[] = {
        {"special_thunder_chain", [](FishLayer* s) { s->CreateOneThunderChainFish(); }, "boundFishCycleSprite"},
        {"special_thunder_diffusion", [](FishLayer* s) { s->CreateOneThunderDiffusionFish(); },
         "boundFishCycleSprite"},
        {"special_bonus", [](FishLayer* s) { s->CreateOneBounsFish(); }, "boundFishLabel"},
        {"special_item", [](FishLayer* s) { s->CreateOneItemFish(); }, "ItemSprite"},
        {"special_mega", [](FishLayer* s) { s->createmegafish(true); }, nullptr},
        {"special_black", [](FishLayer* s) { s->createBlackfish(false); }, nullptr}};
    for (const Special& special : specials) {
        srand48(3);
        GameScene* game = Run(2, false);
        special.make(game->getFishLayer());
        // Exactly one fish proves that the call made it and that the first entry is the special
        // one.
        ASSERT_EQ(game->getFishLayer()->getActiveCount(), 1u) << special.name;
        Fish* fish = game->getFishLayer()->getFishes()[0];
        if (special.decoration) {
            EXPECT_TRUE(fish->getChildByName(special.decoration)) << special.name;
        }
        UntilInside(fish, 20);
        Frames(2);
        eng::Vec2 before = fish->getPosition();
        Frames(1);
        // The heading comes from two positions one frame apart, so a fish that stood still has
        // none to check.
        if (fish->getPosition() != before) {
            float heading = FishHeading(before, fish->getPosition());
            // Takes the shorter way round the circle: rotation 358 against heading 2 differs by
            // 356, and 360 - 356 = 4 passes.
            float d = std::fmod(std::fabs(fish->getRotation() - heading), 360.0f);
            EXPECT_LT(std::min(d, 360 - d), 5) << special.name << " faces where it swims";
        }
        // Saved before DrawnPixels, which hides the fish for a frame and leaves that frame as the
        // last one drawn.
        Shot(special.name);
        // More than 100 of the box's 900 pixels must change when the fish is hidden.
        EXPECT_GT(DrawnPixels(fish), 100) << special.name;
    }
}

}  // namespace
