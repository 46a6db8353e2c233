// The announcements' armatures load through the skeletal kit without a logged error and play the way the
// game counts on: the big-win tiers outlast the amount label (2.3 s) and complete, the level-up fires one
// frame event before the reward label has gone, and every unlock word completes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"
#include "engine/io/FileUtils.h"
#include "support/LogCapture.h"

using namespace eng;

namespace {

// Plays the built armature files through the real engine classes in simulated time. The log
// capture is a member, so it is running before SetUp() loads anything, and one logged error fails
// the test.
class ArmaturePlayback : public ::testing::Test {
protected:
    void SetUp() override {
        FileUtils::getInstance()->setSearchPaths({REEFSHOT_BUILD_ASSET_DIR});
        // The three armature files draw from the same sprite sheet.
        for (const char* file : {"dragon/bonus.xml", "dragon/levelup.xml", "dragon/unlock.xml"})
            ASSERT_TRUE(ArmatureDataManager::getInstance()->addArmatureFileInfo(file, "dragon/bonus.plist"))
                << file;
        ASSERT_TRUE(log.lines.empty()) << log.lines.front();
    }
    void TearDown() override {
        // The caches are dropped so that the next test loads the files anew and would log their
        // errors again.
        ArmatureDataManager::destroyInstance();
        SpriteFrameCache::destroyInstance();
        TextureCache::destroyInstance();
        FileUtils::destroyInstance();
    }

    struct Run {
        double seconds = -1;  // until COMPLETE; -1 when it never completed within the limit
        std::vector<std::pair<std::string, double>> frameEvents;
        std::vector<std::string> sounds;
    };

    // Steps one animation at 60 updates a second without waiting for real time, and stops at
    // COMPLETE or after 600 updates, which is ten seconds. Without COMPLETE, seconds stays -1, so
    // a lower bound such as 2.3 fails for an animation that never ends.
    Run play(const std::string& armatureName, const std::string& animation) {
        Run run;
        RefPtr<Armature> a = Armature::create(armatureName);
        EXPECT_TRUE(a) << armatureName;
        if (!a) return run;
        double now = 0;
        bool done = false;
        a->getAnimation()->addMovementEventListener("test",
                                                    [&](Armature*, MovementEventType t, const std::string&) {
                                                        if (t == MovementEventType::COMPLETE) done = true;
                                                    });
        a->getAnimation()->addFrameEventListener("test", [&](Armature*, const std::string& name, int) {
            run.frameEvents.push_back({name, now});
        });
        ArmatureDataManager::getInstance()->addSoundEventListener(
            "test", [&](Armature*, const std::string& name) { run.sounds.push_back(name); });
        a->getAnimation()->play(animation);
        for (int frame = 0; frame < 60 * 10 && !done; ++frame) {
            // Time moves before the update, so what fires in the 60th update is stamped 1.0 s.
            now += 1.0 / 60;
            a->update(1.0f / 60);
        }
        if (done) run.seconds = now;
        // The manager outlives this call while the listener writes into the local run, so it has
        // to be removed before returning.
        ArmatureDataManager::getInstance()->removeSoundEventListener("test");
        return run;
    }
    LogCapture log;
};

// The window of 2.3 to 3.0 s leaves a tier at most 0.7 s beyond the label. Comparing the whole
// sound list also rejects a sound that plays twice.
TEST_F(ArmaturePlayback, BigWinTiersOutlastTheAmountLabelAndComplete) {
    for (const auto& [tier, sound] : std::vector<std::pair<std::string, std::string>>{
             {"small", "10_Rewardsmall.ogg"}, {"mid", "11_Rewardmiddle.ogg"}, {"big", "12_Rewardbig.ogg"}}) {
        Run run = play("Bonus_Start2", tier);
        EXPECT_GE(run.seconds, 2.3) << tier;
        EXPECT_LE(run.seconds, 3.0) << tier;
        EXPECT_EQ(run.sounds, std::vector<std::string>{sound}) << tier;
    }
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

// The single event must fall between 0.5 and 1.5 s, well before the 2.3 s that the animation has
// to last.
TEST_F(ArmaturePlayback, LevelUpFiresOneFrameEventWhileItsRewardIsShown) {
    Run run = play("Level_up", "levelup");
    ASSERT_EQ(run.frameEvents.size(), 1u);
    EXPECT_GT(run.frameEvents[0].second, 0.5);
    EXPECT_LT(run.frameEvents[0].second, 1.5);
    EXPECT_GE(run.seconds, 2.3);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST_F(ArmaturePlayback, EveryUnlockWordCompletesAndTheIdlePoseDoesNot) {
    for (const char* anim : {"unlock1", "unlock2", "unlock4", "unlock5", "unlock6"}) {
        Run run = play("Unlock", anim);
        EXPECT_GT(run.seconds, 1.0) << anim;
        EXPECT_LE(run.seconds, 2.0) << anim;
    }
    // The idle pose runs into the ten-second limit and returns -1, which is the result wanted
    // here.
    EXPECT_LT(play("Unlock", "unlock").seconds, 0);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

}  // namespace
