/*
 * Checks how the game's sound object turns sound numbers into calls on the audio engine. A number
 * is looked up in a table of file paths, and a looping effect is also remembered under its number
 * with the id the engine returned, which is what stopping it uses. The fixture installs a fake
 * engine first and creates the sound object on top of it, then each test compares the calls it
 * caused.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "FakeAudioEngine.h"
#include "base/PersonalAudioEngine.h"

namespace {

struct PersonalAudioEngineTest : ::testing::Test {
    FakeAudioEngine* fake = nullptr;
    PersonalAudioEngine* audio = nullptr;
    void SetUp() override {
        fake = FakeAudioEngine::install();
        audio = PersonalAudioEngine::GetInstance();
        // Creating the sound object has already recorded its preloads; they are dropped so that a
        // test sees its own calls alone.
        fake->calls.clear();
    }
    // The fake stays installed here; the next install() replaces it.
    void TearDown() override { PersonalAudioEngine::DestroyInstance(); }
};

// This test does without the fixture, which would clear the very calls it looks at.
TEST(PersonalAudioEngineInitTest, FillsTheTablePreloadsAndTurnsBothVolumesUp) {
    FakeAudioEngine* fake = FakeAudioEngine::install();
    PersonalAudioEngine* audio = PersonalAudioEngine::GetInstance();
    const auto& table = audio->getSoundTable();
    // Sound numbers 1 to 19 are the ones the game plays; each names an OGG file the build drew.
    ASSERT_EQ(table.size(), 19u);
    for (int n = 1; n <= 19; ++n) {
        // Together with the size of 19, finding each number from 1 to 19 proves that the table
        // holds no other number.
        ASSERT_TRUE(table.count(n)) << n;
        const std::filesystem::path file = std::filesystem::path(REEFSHOT_BUILD_ASSET_DIR) / table.at(n);
        EXPECT_EQ(file.extension(), ".ogg") << n;
        std::ifstream in(file, std::ios::binary);
        char magic[4] = {};
        // A file shorter than four bytes puts the stream into a failed state, which the check on
        // `in` catches. The length is given to the string because the array has no terminator once
        // it is full.
        in.read(magic, sizeof magic);
        EXPECT_TRUE(in && std::string(magic, 4) == "OggS") << n << " " << file;
    }
    EXPECT_EQ(fake->calls,
              (std::vector<std::string>{
                  "preloadMusic music/01_Lobbymusic.ogg", "preloadMusic music/02_Backgroundmusic1.ogg",
                  "preloadEffect music/03_Bottoncomfirm.ogg", "preloadEffect music/04_Bottoncancel.ogg",
                  "preloadEffect music/14_Flashline.ogg"}));
    // The fake starts at 0.5, so 1.0 shows that creation set the volume.
    EXPECT_EQ(fake->musicVolume, 1.0f);
    EXPECT_EQ(fake->effectsVolume, 1.0f);
    PersonalAudioEngine::DestroyInstance();
    EXPECT_EQ(fake->calls.back(), "end");
}

TEST_F(PersonalAudioEngineTest, UnknownNumbersDoNothing) {
    audio->playSound(99, false);
    audio->playSound(0, true);
    audio->playMusic(20);
    // Unlike the numbers above, 5 is in the table, but no loop of it is running, so there is no id
    // to stop.
    audio->stopLoopEffect(5);
    EXPECT_TRUE(fake->calls.empty());
    EXPECT_TRUE(audio->getLoopEffects().empty());
}

TEST_F(PersonalAudioEngineTest, MusicStopsTheCurrentOneAndLoops) {
    audio->playMusic(1);
    audio->playMusic(2);
    // The stop comes before the first track as well, when nothing has been played yet.
    EXPECT_EQ(fake->calls,
              (std::vector<std::string>{"stopMusic", "playMusic music/01_Lobbymusic.ogg loop", "stopMusic",
                                        "playMusic music/02_Backgroundmusic1.ogg loop"}));
}

TEST_F(PersonalAudioEngineTest, EffectsPlayAtPitchOnePanZeroGainOne) {
    audio->playSound(8, false);
    // A sound given by name gets the "music/" folder put in front, while the table already holds
    // the folder in its paths.
    audio->playSound("bonus_01.ogg");
    EXPECT_EQ(fake->calls, (std::vector<std::string>{"playEffect music/08_Coindrop.ogg 1 0 1",
                                                     "playEffect music/bonus_01.ogg 1 0 1"}));
    EXPECT_TRUE(audio->getLoopEffects().empty());
}

TEST_F(PersonalAudioEngineTest, LoopMapKeepsTheNewestIdAndForgetsOnStop) {
    fake->nextId = 7;
    audio->playSound(14, true);  // id 7
    audio->playSound(14, true);  // id 8 replaces 7
    audio->playSound(13, true);  // id 9
    // The map holds one id for each number, and std::map keeps the numbers in order, so 13 stands
    // before 14.
    EXPECT_EQ(audio->getLoopEffects(), (std::map<int, unsigned int>{{13, 9}, {14, 8}}));
    fake->calls.clear();
    audio->stopLoopEffect(14);
    // The first call removed the entry, so this one finds nothing and sends nothing.
    audio->stopLoopEffect(14);
    EXPECT_EQ(fake->calls, (std::vector<std::string>{"stopEffect 8"}));
    EXPECT_EQ(audio->getLoopEffects(), (std::map<int, unsigned int>{{13, 9}}));
}

TEST_F(PersonalAudioEngineTest, OnStatesFollowTheEngineVolumes) {
    EXPECT_TRUE(audio->GetMusicVolumeOnState());
    EXPECT_TRUE(audio->GetSoundVolumeOnState());
    // Each switch follows its own volume: effects at 0 leave the music state on.
    audio->setEffectsVolume(0);
    EXPECT_FALSE(audio->GetSoundVolumeOnState());
    EXPECT_TRUE(audio->GetMusicVolumeOnState());
    audio->setBackgroundMusicVolume(0);
    EXPECT_FALSE(audio->GetMusicVolumeOnState());
    audio->setBackgroundMusicVolume(1.0f);
    EXPECT_TRUE(audio->GetMusicVolumeOnState());
}

}  // namespace
