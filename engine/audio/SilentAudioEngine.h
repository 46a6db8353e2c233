#pragma once
// The audio engine of headless runs and tests: plays nothing, remembers everything it was asked.
// Tests read the record: which music plays, the volumes, the effect ids handed out and those stopped.
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace eng {

class SilentAudioEngine : public AudioEngine {
public:
    struct PlayedEffect {
        unsigned int id = 0;  // 0 when the file was refused (see setCheckFiles)
        std::string path;
        bool loop = false;
        float pitch = 1, pan = 0, gain = 1;
    };

    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return musicPlaying_ && !musicPaused_; }
    float getBackgroundMusicVolume() const override { return musicVolume_; }
    void setBackgroundMusicVolume(float volume) override;

    void preloadEffect(const std::string& path) override;
    unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned int id) override;
    void stopAllEffects() override;
    float getEffectsVolume() const override { return effectsVolume_; }
    void setEffectsVolume(float volume) override;

    // Stops the music and the loops and forgets the preloads; the record stays and later calls still count.
    void end() override;

    // When on, a file that FileUtils cannot find is refused as the SDL backend refuses it (log line, no
    // effect, id 0). Off by default so tests need no sound files.
    void setCheckFiles(bool on) { checkFiles_ = on; }

    // The record.
    const std::string& currentMusic() const { return music_; }  // "" when none
    bool isMusicLooping() const { return musicLoop_; }
    bool isMusicPaused() const { return musicPaused_; }
    const std::vector<std::string>& preloadedMusic() const { return preloadedMusic_; }
    const std::vector<std::string>& preloadedEffects() const { return preloadedEffects_; }
    const std::vector<PlayedEffect>& playedEffects() const { return played_; }
    const std::vector<unsigned int>& stoppedEffects() const { return stopped_; }
    // Ids of looping effects still playing, in the order they started.
    std::vector<unsigned int> activeLoopingEffects() const;
    int endCount() const { return endCount_; }
    // Every call in order, one line each ("playEffect music/03.ogg loop=0"), for tests that check order.
    const std::vector<std::string>& journal() const { return journal_; }
    void clearRecord();

private:
    bool accept(const std::string& path, const char* what);
    void note(const std::string& line) { journal_.push_back(line); }

    bool checkFiles_ = false;
    std::string music_;
    bool musicLoop_ = false, musicPlaying_ = false, musicPaused_ = false;
    float musicVolume_ = 1, effectsVolume_ = 1;
    unsigned int nextId_ = 1;
    std::vector<std::string> preloadedMusic_, preloadedEffects_, journal_;
    std::vector<PlayedEffect> played_;
    std::vector<unsigned int> stopped_;
    std::map<unsigned int, bool> activeLoops_;  // id -> playing; ordered by id = start order
    int endCount_ = 0;
};

}  // namespace eng
