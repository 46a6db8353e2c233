// The silent backend's record and the SDL2_mixer backend on SDL's dummy audio driver.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/SilentAudioEngine.h"
#include "engine/desktop/SdlMixerAudioEngine.h"
#include "engine/io/FileUtils.h"
#include "support/LogCapture.h"

using eng::AudioEngine;
using eng::SdlMixerAudioEngine;
using eng::SilentAudioEngine;

namespace {

// A mono 16-bit PCM WAV of a sine tone.
void writeWav(const std::string& path, float seconds) {
    // The sample count is truncated to a whole number: 0.05 seconds gives 1102 samples and 2204
    // data bytes, 2 seconds gives 44100 samples and 88200 bytes. Each mono sample takes two bytes.
    const uint32_t rate = 22050;
    const uint32_t samples = static_cast<uint32_t>(rate * seconds);
    const uint32_t dataBytes = samples * 2;
    std::ofstream f(path, std::ios::binary);
    // Both helpers write the integer's bytes as they lie in memory, while WAV fields are
    // little-endian, so the header comes out right only on a little-endian host.
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f.write("RIFF", 4);
    // The RIFF size leaves out its own first 8 bytes. The 36 is 4 for WAVE, 8 for the fmt chunk
    // header, 16 for its body and 8 for the data chunk header, so the short file stores 2240.
    u32(36 + dataBytes);
    f.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    // Bytes per second: 22050 frames of one 2-byte sample make 44100. The next two fields, 2 bytes
    // per frame and 16 bits per sample, must agree with it.
    u32(rate * 2);
    u16(2);
    u16(16);
    f.write("data", 4);
    u32(dataBytes);
    // The peak of 8000 stays well inside the 16-bit range. The value passes through int16_t first
    // because converting a negative floating-point number straight to an unsigned type is
    // undefined.
    for (uint32_t i = 0; i < samples; ++i)
        u16(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(i * 0.06))));
}

// Gives each mixer test two real sounds on disk: one short enough to run out during a test and one
// long enough to still be playing when it is checked.
class AudioFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side out of each other's files.
        // Tests within one process reuse the path, so they depend on TearDown emptying it.
        dir_ = std::filesystem::temp_directory_path() / ("reefshot_audio_" + std::to_string(::getpid()));
        // The music folder has to exist before writeWav runs, since opening an output stream does
        // not create directories.
        std::filesystem::create_directories(dir_ / "music");
        writeWav((dir_ / "music/short.wav").string(), 0.05f);
        writeWav((dir_ / "music/long.wav").string(), 2.0f);
        eng::FileUtils::getInstance()->setSearchPaths({dir_.string() + "/"});
    }
    void TearDown() override {
        // The search path lives in a singleton, so it is dropped here; otherwise later tests would
        // go on searching a deleted folder.
        eng::FileUtils::destroyInstance();
        std::filesystem::remove_all(dir_);
    }
    std::filesystem::path dir_;
};

}  // namespace

// Runs on names with no files behind them: until file checks are switched on, the silent engine
// records a request without needing the sound to exist.
TEST(SilentAudioEngineTest, RecordsMusicEffectsAndVolumes) {
    SilentAudioEngine a;
    a.preloadBackgroundMusic("music/01.ogg");
    a.playBackgroundMusic("music/01.ogg", true);
    a.playBackgroundMusic("music/02.ogg", true);
    EXPECT_EQ(a.currentMusic(), "music/02.ogg");
    EXPECT_TRUE(a.isMusicLooping());
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    a.pauseBackgroundMusic();
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    EXPECT_TRUE(a.isMusicPaused());
    a.resumeBackgroundMusic();
    EXPECT_TRUE(a.isBackgroundMusicPlaying());

    // The last argument is the gain, as the 0.5 read back from the second record shows, and the
    // boolean is the loop flag.
    unsigned shot = a.playEffect("music/17.ogg", false, 1, 0, 1);
    unsigned loopA = a.playEffect("music/13.ogg", true, 1, 0, 0.5f);
    unsigned loopB = a.playEffect("music/14.ogg", true, 1, 0, 1);
    EXPECT_NE(shot, 0u);
    EXPECT_NE(shot, loopA);
    EXPECT_NE(loopA, loopB);
    // The list is compared in order, so looping effects must be reported in the order they were
    // started, and the one-shot must not appear.
    EXPECT_EQ(a.activeLoopingEffects(), (std::vector<unsigned>{loopA, loopB}));
    a.stopEffect(loopA);
    EXPECT_EQ(a.activeLoopingEffects(), std::vector<unsigned>{loopB});
    EXPECT_EQ(a.stoppedEffects(), std::vector<unsigned>{loopA});
    // Stopping an effect does not erase its record: all three plays remain, and index 1 is still
    // loopA. The size is asserted first because the lines below index into the list.
    ASSERT_EQ(a.playedEffects().size(), 3u);
    EXPECT_FLOAT_EQ(a.playedEffects()[1].gain, 0.5f);
    EXPECT_TRUE(a.playedEffects()[1].loop);

    a.setEffectsVolume(0);
    a.setBackgroundMusicVolume(3.0f);  // clamped
    EXPECT_EQ(a.getEffectsVolume(), 0.0f);
    EXPECT_EQ(a.getBackgroundMusicVolume(), 1.0f);

    // Ending clears the current music and the live loops but keeps the journal, so its first entry
    // is still the preload from the top of the test.
    a.end();
    EXPECT_EQ(a.currentMusic(), "");
    EXPECT_TRUE(a.activeLoopingEffects().empty());
    EXPECT_EQ(a.endCount(), 1);
    EXPECT_EQ(a.journal().front(), "preloadBackgroundMusic music/01.ogg");
    EXPECT_EQ(a.journal().back(), "end");
}

// With file checks on, a missing effect yields id 0, the value that means nothing was started, and
// missing music leaves the current track unset.
TEST(SilentAudioEngineTest, CheckedFilesRefuseWhatIsMissing) {
    LogCapture logs;
    SilentAudioEngine a;
    a.setCheckFiles(true);
    EXPECT_EQ(a.playEffect("music/none.ogg", false, 1, 0, 1), 0u);
    a.playBackgroundMusic("music/none.ogg", true);
    EXPECT_EQ(a.currentMusic(), "");
    EXPECT_TRUE(logs.contains("music/none.ogg"));
}

TEST(SilentAudioEngineTest, GlobalInstanceIsSilentUntilReplaced) {
    AudioEngine::setInstance(nullptr);
    ASSERT_NE(dynamic_cast<SilentAudioEngine*>(AudioEngine::getInstance()), nullptr);
    auto mine = std::make_unique<SilentAudioEngine>();
    // The plain pointer is taken before the move because the unique_ptr is empty afterwards.
    SilentAudioEngine* raw = mine.get();
    AudioEngine::setInstance(std::move(mine));
    EXPECT_EQ(AudioEngine::getInstance(), raw);
    AudioEngine::getInstance()->playBackgroundMusic("music/01.ogg", true);
    // From here raw must not be used. The new engine is told apart by its empty journal, since the
    // old one had recorded a play; comparing addresses would prove little, as memory can be
    // reused.
    AudioEngine::setInstance(nullptr);
    auto* fresh = dynamic_cast<SilentAudioEngine*>(AudioEngine::getInstance());
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->journal().empty());
}

using SdlMixerAudioEngineTest = AudioFiles;

TEST_F(SdlMixerAudioEngineTest, PlaysLoopsAndStopsEffects) {
    auto a = SdlMixerAudioEngine::create();
    // A machine without an audio device gets a null engine, which skips the test instead of
    // failing it.
    if (!a) GTEST_SKIP() << "no audio device (run with SDL_AUDIODRIVER=dummy)";
    unsigned loop = a->playEffect("music/long.wav", true, 1, 0, 1);
    // The two-second file keeps this one-shot alive through the checks below, so its end can only
    // come from stopAllEffects.
    unsigned once = a->playEffect("music/long.wav", false, 1, -1, 0.5f);
    ASSERT_NE(loop, 0u);
    ASSERT_NE(once, 0u);
    EXPECT_NE(loop, once);
    EXPECT_EQ(a->cachedEffectCount(), 1);  // one chunk for the path
    EXPECT_TRUE(a->isEffectPlaying(loop));
    a->stopEffect(loop);
    EXPECT_FALSE(a->isEffectPlaying(loop));
    EXPECT_TRUE(a->isEffectPlaying(once));
    a->stopEffect(loop);    // a second stop is harmless
    a->stopEffect(123456);  // so is an id never handed out
    a->stopAllEffects();
    EXPECT_FALSE(a->isEffectPlaying(once));
}

TEST_F(SdlMixerAudioEngineTest, OneShotEndsAndItsIdGoesStale) {
    auto a = SdlMixerAudioEngine::create();
    if (!a) GTEST_SKIP() << "no audio device";
    unsigned id = a->playEffect("music/short.wav", false, 1, 0, 1);
    ASSERT_NE(id, 0u);
    // Waits at most 100 times 20 ms, about two seconds, for a 0.05 second sound, and leaves the
    // loop as soon as the effect reports its end.
    for (int i = 0; i < 100 && a->isEffectPlaying(id); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(a->isEffectPlaying(id));
    // A later sound on the same channel must not be stopped through the stale id.
    unsigned next = a->playEffect("music/long.wav", true, 1, 0, 1);
    a->stopEffect(id);
    EXPECT_TRUE(a->isEffectPlaying(next));
}

TEST_F(SdlMixerAudioEngineTest, MusicPlaysPausesResumesAndSwitches) {
    auto a = SdlMixerAudioEngine::create();
    if (!a) GTEST_SKIP() << "no audio device";
    a->preloadBackgroundMusic("music/long.wav");
    EXPECT_EQ(a->cachedMusicCount(), 1);
    a->playBackgroundMusic("music/long.wav", true);
    EXPECT_TRUE(a->isBackgroundMusicPlaying());
    a->pauseBackgroundMusic();
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    a->resumeBackgroundMusic();
    EXPECT_TRUE(a->isBackgroundMusicPlaying());
    // The new track lasts only 0.05 seconds, so it is looped to make sure that it is still playing
    // at the next check.
    a->playBackgroundMusic("music/short.wav", true);
    EXPECT_TRUE(a->isBackgroundMusicPlaying());
    // Two entries for two paths: playing long.wav after preloading it reused the cached music
    // instead of adding another.
    EXPECT_EQ(a->cachedMusicCount(), 2);
    a->setBackgroundMusicVolume(0.5f);
    EXPECT_FLOAT_EQ(a->getBackgroundMusicVolume(), 0.5f);
    // Volumes below the range are raised to 0, just as the silent engine lowers 3 to 1.
    a->setEffectsVolume(-1);
    EXPECT_FLOAT_EQ(a->getEffectsVolume(), 0.0f);
    a->stopBackgroundMusic();
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
}

TEST_F(SdlMixerAudioEngineTest, MissingFileIsALogLineAndNoSound) {
    auto a = SdlMixerAudioEngine::create();
    if (!a) GTEST_SKIP() << "no audio device";
    LogCapture logs;
    EXPECT_EQ(a->playEffect("music/none.ogg", false, 1, 0, 1), 0u);
    a->playBackgroundMusic("music/none.ogg", true);
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    EXPECT_TRUE(logs.contains("cannot find effect \"music/none.ogg\""));
    EXPECT_TRUE(logs.contains("cannot find music \"music/none.ogg\""));
    // A file that exists but is no sound.
    std::ofstream(dir_ / "music/bad.ogg") << "not a sound";
    // The temporary stream closes at the end of its statement, so the text is on disk by now. The
    // file is found but cannot be decoded, hence a different message from the missing one.
    EXPECT_EQ(a->playEffect("music/bad.ogg", false, 1, 0, 1), 0u);
    EXPECT_TRUE(logs.contains("cannot load effect \"music/bad.ogg\""));
    // Neither failure may leave a cache entry behind.
    EXPECT_EQ(a->cachedEffectCount(), 0);
}

TEST_F(SdlMixerAudioEngineTest, EndFreesEverythingAndTheDeviceCanReopen) {
    auto a = SdlMixerAudioEngine::create();
    if (!a) GTEST_SKIP() << "no audio device";
    a->preloadEffect("music/short.wav");
    a->playBackgroundMusic("music/long.wav", true);
    a->end();
    EXPECT_EQ(a->cachedEffectCount(), 0);
    EXPECT_EQ(a->cachedMusicCount(), 0);
    EXPECT_FALSE(a->isBackgroundMusicPlaying());
    EXPECT_EQ(a->playEffect("music/short.wav", false, 1, 0, 1), 0u);  // closed: no effect
    // The first engine is destroyed before the second is created, so the reopening is tested with
    // no other engine alive.
    a.reset();
    auto b = SdlMixerAudioEngine::create();
    ASSERT_TRUE(b);
    EXPECT_NE(b->playEffect("music/short.wav", false, 1, 0, 1), 0u);
}
