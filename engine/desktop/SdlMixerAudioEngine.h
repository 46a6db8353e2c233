#pragma once
// The audio engine of a windowed run: SDL2_mixer, one music stream and a channel per playing effect.
// Files are found through FileUtils; a file that is missing or cannot be decoded is a log line and no sound.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioEngine.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace eng {

class SdlMixerAudioEngine : public AudioEngine {
public:
    // Opens the audio device (44.1 kHz stereo); null and a log line when there is none.
    static std::unique_ptr<SdlMixerAudioEngine> create();
    ~SdlMixerAudioEngine() override;

    void preloadBackgroundMusic(const std::string& path) override;
    void playBackgroundMusic(const std::string& path, bool loop) override;
    void stopBackgroundMusic() override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
    float getBackgroundMusicVolume() const override { return musicVolume_; }
    void setBackgroundMusicVolume(float volume) override;

    void preloadEffect(const std::string& path) override;
    // The pitch is ignored: SDL2_mixer cannot resample per channel.
    unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(unsigned int id) override;
    void stopAllEffects() override;
    float getEffectsVolume() const override { return effectsVolume_; }
    void setEffectsVolume(float volume) override;

    // Halts and frees everything and closes the device; afterwards every call does nothing (install a
    // new engine to play again).
    void end() override;

    // Whether the effect with this id is still sounding (tests; a finished one-shot answers false).
    bool isEffectPlaying(unsigned int id) const;
    int cachedEffectCount() const { return static_cast<int>(chunks_.size()); }
    int cachedMusicCount() const { return static_cast<int>(musics_.size()); }

private:
    SdlMixerAudioEngine() = default;
    _Mix_Music* music(const std::string& path);
    Mix_Chunk* chunk(const std::string& path);
    // The channel an id still owns, or -1 when its sound ended or the channel went to another sound.
    int channelOf(unsigned int id) const;
    void applyChannelVolume(int channel);

    struct Voice {
        unsigned int id = 0;
        Mix_Chunk* chunk = nullptr;
        float gain = 1;
    };

    bool open_ = false;
    bool ownsAudioSubsystem_ = false;
    float musicVolume_ = 1, effectsVolume_ = 1;
    unsigned int nextId_ = 1;
    std::unordered_map<std::string, _Mix_Music*> musics_;
    std::unordered_map<std::string, Mix_Chunk*> chunks_;
    std::vector<Voice> voices_;  // by channel
    std::map<unsigned int, int> idToChannel_;
};

}  // namespace eng
