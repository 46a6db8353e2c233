/*
 * Checks that desktop settings survive the trip through their file, through the game's sound and
 * through the window options. The file tests start from an empty directory, put text or a saved
 * object at the settings path, call Load and compare the result with the expected settings. The
 * sound test puts a fake engine under the game's sound object and follows the volumes down to it
 * and back. Both sound objects belong to the whole process, so the fixture takes them down after
 * each test.
 */
#include "base/DesktopSettings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "FakeAudioEngine.h"
#include "base/PersonalAudioEngine.h"
#include "support/LogCapture.h"

namespace {

namespace fs = std::filesystem;

class DesktopSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's directory;
        // remove_all clears what an earlier run with the same id left.
        dir_ = fs::temp_directory_path() / ("reefshot-desktop-settings-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / DesktopSettings::FILE_NAME).string();
    }
    void TearDown() override {
        DesktopSettings::SetCurrent(nullptr);
        // The game's sound object goes before the engine below it, because it still calls end on
        // the engine while it is being destroyed.
        PersonalAudioEngine::DestroyInstance();
        eng::AudioEngine::setInstance(nullptr);
        fs::remove_all(dir_);
    }
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and Load sees the whole text.
    void WriteFile(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
    std::vector<std::string> KeptAside() const {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match at the start alone, which makes this a
        // prefix test; whatever follows ".bad-" is left open.
        for (const auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().rfind(std::string(DesktopSettings::FILE_NAME) + ".bad-", 0) == 0)
                out.push_back(e.path().filename().string());
        return out;
    }
    fs::path dir_;
    std::string path_;
};

TEST_F(DesktopSettingsTest, WhatWasSavedComesBack) {
    DesktopSettings s;
    s.musicOn = false;
    s.soundVolume = 0.35f;
    s.musicVolume = 0.8f;
    s.windowWidth = 1280;
    s.windowHeight = 800;
    s.windowX = 40;
    s.windowY = 60;
    s.fullscreen = true;
    s.pauseOnFocusLoss = false;
    ASSERT_TRUE(s.Save(path_));
    EXPECT_EQ(DesktopSettings::Load(path_), s);
    // Written whole: no temporary file is left beside it.
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir_)) files += e.is_regular_file();
    EXPECT_EQ(files, 1);
}

TEST_F(DesktopSettingsTest, NoFileGivesTheDefaultsQuietly) {
    LogCapture log;
    EXPECT_EQ(DesktopSettings::Load(path_), DesktopSettings());
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(DesktopSettingsTest, UnusableFileGivesTheDefaultsAndIsKeptAside) {
    // The texts fail in different ways, among them a value cut off halfway, valid JSON whose root
    // is an array, and bytes that are not UTF-8.
    const char* files[] = {"{\"musicOn\": fal", "[1, 2, 3]", "\xff\xfe garbage", ""};
    for (const char* text : files) {
        SCOPED_TRACE(text);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        WriteFile(text);
        LogCapture log;
        EXPECT_EQ(DesktopSettings::Load(path_), DesktopSettings());
        EXPECT_TRUE(log.contains("unusable"));
        // This one asserts, because the lines below index the first entry.
        ASSERT_EQ(KeptAside().size(), 1u);
        EXPECT_FALSE(fs::exists(path_));
        std::ifstream aside(dir_ / KeptAside()[0], std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(aside), {}), text);  // kept as it was
    }
}

TEST_F(DesktopSettingsTest, BadValueFallsBackAloneTheRestStays) {
    // Wrong by type are musicOn and fullscreen, wrong by range are musicVolume and windowWidth;
    // the last key is one the settings do not have.
    WriteFile(R"({"musicOn": "yes", "soundOn": false, "musicVolume": 1.5, "soundVolume": 0.25,
                  "windowWidth": 100000, "windowHeight": 700, "fullscreen": 1, "unknown": [1]})");
    LogCapture log;
    DesktopSettings s = DesktopSettings::Load(path_);
    DesktopSettings defaults;
    EXPECT_EQ(s.musicOn, defaults.musicOn);
    EXPECT_FALSE(s.soundOn);
    EXPECT_EQ(s.musicVolume, defaults.musicVolume);
    EXPECT_FLOAT_EQ(s.soundVolume, 0.25f);
    EXPECT_EQ(s.windowWidth, defaults.windowWidth);
    EXPECT_EQ(s.windowHeight, 700);
    EXPECT_EQ(s.fullscreen, defaults.fullscreen);
    EXPECT_TRUE(log.contains("\"musicVolume\""));
    EXPECT_TRUE(KeptAside().empty());  // a readable file is not moved for one bad value
}

// The switches and the sliders reach the sound engine as switch x volume, and come back from the game's
// sound as the player left them.
TEST_F(DesktopSettingsTest, SoundSwitchesAndVolumesReachTheEngineAndComeBack) {
    // The fake has to be in place before GetInstance, since creating the sound object already
    // preloads files and sets volumes on the engine.
    FakeAudioEngine* fake = FakeAudioEngine::install();
    PersonalAudioEngine* audio = PersonalAudioEngine::GetInstance();
    DesktopSettings s;
    s.musicVolume = 0.5f;
    s.soundVolume = 0.25f;
    s.soundOn = false;
    s.ApplyAudio();
    EXPECT_FLOAT_EQ(fake->musicVolume, 0.5f);
    EXPECT_FLOAT_EQ(fake->effectsVolume, 0.0f);
    EXPECT_TRUE(audio->GetMusicVolumeOnState());
    EXPECT_FALSE(audio->GetSoundVolumeOnState());
    audio->setEffectsVolume(1.0f);  // the settings panel's sound switch goes on
    // The argument above is the switch, not the level: 1 x the remembered 0.25 gives 0.25.
    EXPECT_FLOAT_EQ(fake->effectsVolume, 0.25f);
    audio->setMusicLevel(0);  // the slider to nothing: the switch stays on
    EXPECT_TRUE(audio->GetMusicVolumeOnState());
    EXPECT_FLOAT_EQ(fake->musicVolume, 0.0f);
    DesktopSettings back;
    back.CaptureAudio();
    EXPECT_TRUE(back.musicOn);
    EXPECT_TRUE(back.soundOn);
    EXPECT_FLOAT_EQ(back.musicVolume, 0.0f);
    EXPECT_FLOAT_EQ(back.soundVolume, 0.25f);
}

TEST_F(DesktopSettingsTest, WindowStateGoesBothWays) {
    DesktopSettings s;
    s.FromWindow(eng::WindowState{1200, 500, 10, 20, true});
    eng::WindowOptions o;
    s.ToWindow(o);
    EXPECT_EQ(o.width, 1200);
    EXPECT_EQ(o.height, 500);
    EXPECT_EQ(o.x, 10);
    EXPECT_EQ(o.y, 20);
    EXPECT_TRUE(o.fullscreen);
    // A size of zero is not taken over, so the 1200 x 500 from the first call stays.
    s.FromWindow(eng::WindowState{0, 0, 5, 5, false});  // a minimised window reports nothing usable
    EXPECT_EQ(s.windowWidth, 1200);
    EXPECT_EQ(s.windowHeight, 500);
}

}  // namespace
