// Decodes every sound through SDL_mixer (the desktop audio backend's decoder): each one plays, none clips,
// and the two music tracks are whole bars long and join their end to their start without a jump.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kMusicDir = fs::path(REEFSHOT_BUILD_ASSET_DIR) / "music";
constexpr int kRate = 44100;

class SoundDecode : public ::testing::Test {
protected:
    void SetUp() override {
        if (SDL_Init(SDL_INIT_AUDIO) != 0) GTEST_SKIP() << "no audio: " << SDL_GetError();
        Mix_Init(MIX_INIT_OGG);
        // Mono at the files' own rate, so the decoded samples are the file's samples.
        if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 1, 1024) != 0)
            GTEST_SKIP() << "no audio device: " << Mix_GetError();
        opened_ = true;
        Uint16 format = 0;
        Mix_QuerySpec(&rate_, &format, &channels_);
        if (format != AUDIO_S16SYS) GTEST_SKIP() << "the device refused 16-bit samples";
    }
    void TearDown() override {
        if (opened_) Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    std::vector<int16_t> decode(const std::string& file) {
        Mix_Chunk* chunk = Mix_LoadWAV((kMusicDir / file).c_str());
        EXPECT_NE(chunk, nullptr) << file << ": " << Mix_GetError();
        if (!chunk) return {};
        // Keep the first channel: the files are mono, a stereo device only doubles them.
        const int16_t* data = reinterpret_cast<const int16_t*>(chunk->abuf);
        std::vector<int16_t> samples;
        for (size_t i = 0; i + channels_ <= chunk->alen / 2; i += channels_) samples.push_back(data[i]);
        Mix_FreeChunk(chunk);
        return samples;
    }
    bool opened_ = false;
    int rate_ = kRate, channels_ = 1;
};

TEST_F(SoundDecode, EverySoundDecodesAndStaysBelowFullScale) {
    int count = 0;
    for (const auto& entry : fs::directory_iterator(kMusicDir)) {
        const std::string name = entry.path().filename().string();
        std::vector<int16_t> s = decode(name);
        ASSERT_FALSE(s.empty()) << name;
        int peak = 0;
        for (int16_t v : s) peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_LT(peak, 32000) << name << " clips";
        EXPECT_GT(peak, 3000) << name << " is nearly silent";
        const double seconds = static_cast<double>(s.size()) / rate_;
        EXPECT_GT(seconds, 0.1) << name;
        EXPECT_LT(seconds, 30.5) << name;
        ++count;
    }
    EXPECT_EQ(count, 19);
}

TEST_F(SoundDecode, MusicLoopsAreWholeBarsAndWrapWithoutAJump) {
    struct Loop {
        const char* file;
        double bpm;
    };
    for (const Loop& loop : {Loop{"01_Lobbymusic.ogg", 120}, Loop{"02_Backgroundmusic1.ogg", 90}}) {
        std::vector<int16_t> s = decode(loop.file);
        ASSERT_GT(s.size(), 1000u) << loop.file;
        const double seconds = static_cast<double>(s.size()) / rate_;
        EXPECT_GE(seconds, 15.0) << loop.file;
        EXPECT_LE(seconds, 30.0) << loop.file;
        const double bar = 4 * 60.0 / loop.bpm;
        const double bars = seconds / bar;
        EXPECT_NEAR(bars, std::round(bars), 0.01) << loop.file << " is " << bars << " bars";
        // The step from the last sample to the first must look like any other step of the track.
        std::vector<int> steps;
        for (size_t i = 1; i < s.size(); ++i) steps.push_back(std::abs(s[i] - s[i - 1]));
        std::sort(steps.begin(), steps.end());
        const int typical = steps[steps.size() * 999 / 1000];
        EXPECT_LE(std::abs(s.front() - s.back()), typical) << loop.file;
    }
}

}  // namespace
