/*
 * Checks the sound table, the music and effect calls, the loop bookkeeping and the volume switches
 * of PersonalAudioEngine against a fake backend. The fake writes down the calls it gets as text,
 * so a test compares whole call lists, which also catches extra calls and a wrong order. The fake
 * has to be installed before the first GetInstance, because building the object already sends
 * preload calls.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "FakeAudioEngine.h"
#include "app/PersonalAudioEngine.h"

namespace {

struct PersonalAudioEngineTest : ::testing::Test {
    FakeAudioEngine* fake = nullptr;
    PersonalAudioEngine* audio = nullptr;
    void SetUp() override {
        fake = FakeAudioEngine::install();
        audio = PersonalAudioEngine::GetInstance();
        // Drops the preload calls made while the object was built, so a test sees just what it
        // caused itself.
        fake->calls.clear();
    }
    void TearDown() override { PersonalAudioEngine::DestroyInstance(); }
};

// Does without the fixture, which would clear the preload calls this test is about.
TEST(PersonalAudioEngineInitTest, FillsTheTablePreloadsAndTurnsBothVolumesUp) {
    FakeAudioEngine* fake = FakeAudioEngine::install();
    PersonalAudioEngine* audio = PersonalAudioEngine::GetInstance();
    const auto& table = audio->getSoundTable();
    ASSERT_EQ(table.size(), 19u);
    const std::pair<int, const char*> rows[] = {
        {1, "music/01_Lobbymusic.ogg"},     {2, "music/02_Backgroundmusic1.ogg"},
        {3, "music/03_Bottoncomfirm.ogg"},  {4, "music/04_Bottoncancel.ogg"},
        {5, "music/05_Canonchange.ogg"},    {6, "music/06_Ratiochange.ogg"},
        {7, "music/07_Nonbullet.ogg"},      {8, "music/08_Coindrop.ogg"},
        {9, "music/09_Levelup.ogg"},        {10, "music/10_Rewardsmall.ogg"},
        {11, "music/11_Rewardmiddle.ogg"},  {12, "music/12_Rewardbig.ogg"},
        {13, "music/13_Flashchain.ogg"},    {14, "music/14_Flashline.ogg"},
        {15, "music/15_Phasershot_01.ogg"}, {16, "music/16_BounceSmall_01.ogg"},
        {17, "music/17_Normalshot_01.ogg"}, {18, "music/18_Shark.ogg"},
        {19, "music/19_Login.ogg"},
    };
    for (auto& [n, file] : rows) EXPECT_EQ(table.at(n), file) << n;
    // Only 5 of the 19 files are preloaded: 1 and 2 as music, 3, 4 and 14 as effects.
    EXPECT_EQ(fake->calls, (std::vector<std::string>{
                               "preloadMusic music/01_Lobbymusic.ogg", "preloadMusic music/02_Backgroundmusic1.ogg",
                               "preloadEffect music/03_Bottoncomfirm.ogg", "preloadEffect music/04_Bottoncancel.ogg",
                               "preloadEffect music/14_Flashline.ogg"}));
    EXPECT_EQ(fake->musicVolume, 1.0f);
    EXPECT_EQ(fake->effectsVolume, 1.0f);
    PersonalAudioEngine::DestroyInstance();
    EXPECT_EQ(fake->calls.back(), "end");
}

TEST_F(PersonalAudioEngineTest, UnknownNumbersDoNothing) {
    // 99, 0 and 20 lie outside the table's 1 to 19. Number 5 is in the table, but no loop was
    // started for it, so there is nothing to stop.
    audio->playSound(99, false);
    audio->playSound(0, true);
    audio->playMusic(20);
    audio->stopLoopEffect(5);
    EXPECT_TRUE(fake->calls.empty());
    EXPECT_TRUE(audio->getLoopEffects().empty());
}

TEST_F(PersonalAudioEngineTest, MusicStopsTheCurrentOneAndLoops) {
    // The stop is sent even before the first track, when nothing is playing yet.
    audio->playMusic(1);
    audio->playMusic(2);
    EXPECT_EQ(fake->calls, (std::vector<std::string>{"stopMusic", "playMusic music/01_Lobbymusic.ogg loop", "stopMusic",
                                                     "playMusic music/02_Backgroundmusic1.ogg loop"}));
}

TEST_F(PersonalAudioEngineTest, EffectsPlayAtPitchOnePanZeroGainOne) {
    audio->playSound(8, false);
    // A name given as text skips the table and just gets the music/ prefix.
    audio->playSound("bonus_01.ogg");
    EXPECT_EQ(fake->calls, (std::vector<std::string>{"playEffect music/08_Coindrop.ogg 1 0 1",
                                                     "playEffect music/bonus_01.ogg 1 0 1"}));
    EXPECT_TRUE(audio->getLoopEffects().empty());
}

TEST_F(PersonalAudioEngineTest, LoopMapKeepsTheNewestIdAndForgetsOnStop) {
    // Fixes the ids the fake hands out: 7 and 8 go to sound 14, 9 to sound 13. The map holds one
    // id for a sound, so 8 takes the place of 7.
    fake->nextId = 7;
    audio->playSound(14, true);  // id 7
    audio->playSound(14, true);  // id 8 replaces 7
    audio->playSound(13, true);  // id 9
    EXPECT_EQ(audio->getLoopEffects(), (std::map<int, unsigned int>{{13, 9}, {14, 8}}));
    fake->calls.clear();
    audio->stopLoopEffect(14);
    // The entry is gone after the first stop, so this second one sends nothing.
    audio->stopLoopEffect(14);
    EXPECT_EQ(fake->calls, (std::vector<std::string>{"stopEffect 8"}));
    EXPECT_EQ(audio->getLoopEffects(), (std::map<int, unsigned int>{{13, 9}}));
}

TEST_F(PersonalAudioEngineTest, OnStatesFollowTheEngineVolumes) {
    EXPECT_TRUE(audio->GetMusicVolumeOnState());
    EXPECT_TRUE(audio->GetSoundVolumeOnState());
    // Volume 0 counts as off, and each switch leaves the other one alone.
    audio->setEffectsVolume(0);
    EXPECT_FALSE(audio->GetSoundVolumeOnState());
    EXPECT_TRUE(audio->GetMusicVolumeOnState());
    audio->setBackgroundMusicVolume(0);
    EXPECT_FALSE(audio->GetMusicVolumeOnState());
    audio->setBackgroundMusicVolume(1.0f);
    EXPECT_TRUE(audio->GetMusicVolumeOnState());
}

}  // namespace
