/*
 * Checks that a running game saves by itself once an interval, and just when something has
 * changed. Time is simulated by feeding frames to the director's main loop, so the test does not
 * wait for real seconds; the number of saves and the gold in the file show what was written.
 */
#include "economy/AutoSave.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "economy/GameSaves.h"
#include "economy/SaveFile.h"
#include "engine/platform/Director.h"
#include "support/GameTestEnv.h"

namespace {

class AutoSaveTest : public GameTestEnv {
protected:
    void SetUp() override {
        GameTestEnv::SetUp();
        GameSaves::Reset();
        AutoSave::Install();
    }
    void TearDown() override {
        AutoSave::Uninstall();
        eng::Director::destroyInstance();
        GameTestEnv::TearDown();
    }
    static void Play(double seconds) {
        // Rounding to whole frames keeps a time such as 0.5 at exactly 30 frames.
        for (long f = 0, n = std::lround(seconds * 60); f < n; ++f)
            eng::Director::getInstance()->mainLoop(1.0f / 60);
    }
    int SavedGold() {
        rapidjson::Document doc;
        std::string why;
        // No gold amount expected here is negative, so -1 marks a save that could not be read.
        if (SaveFile::ReadFile(SavePath("_0"), doc, why) != SaveFile::ReadResult::Loaded) return -1;
        return doc["Gold"].GetInt();
    }
};

// A change reaches the disk within one interval of play; nothing is written while nothing changes;
// the odds' file goes with the record.
TEST_F(AutoSaveTest, SavesWhatChangedOnceAnIntervalOfPlay) {
    UserDataMgr* user = UserDataMgr::GetInstance();
    ChanceMgr::GetInstance();
    Play(AutoSave::INTERVAL_SECONDS);
    ASSERT_EQ(AutoSave::GetInstance()->getSaves(), 1) << "the first check writes what the run began with";
    EXPECT_EQ(SavedGold(), 500);
    EXPECT_TRUE(std::filesystem::exists(SavePath("_1")));
    user->setGold(777);
    Play(AutoSave::INTERVAL_SECONDS - 0.5);
    EXPECT_EQ(SavedGold(), 500) << "not before the interval is over";
    // These 30 frames complete the interval begun above, so the new gold appears now.
    Play(0.5);
    EXPECT_EQ(SavedGold(), 777);
    Play(3 * AutoSave::INTERVAL_SECONDS);
    EXPECT_EQ(AutoSave::GetInstance()->getSaves(), 2) << "an unchanged record is not written again";
    // The cycle comes back by reference, so this changes the live pool while the player's record
    // stays as it was.
    ChanceMgr::GetInstance()->getItemCycle().Buffer += 1;
    Play(AutoSave::INTERVAL_SECONDS);
    EXPECT_EQ(AutoSave::GetInstance()->getSaves(), 3) << "a change of the odds alone is saved too";
}

}  // namespace
