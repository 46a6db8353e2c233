#pragma once
// The simple audio engine: one background music stream and any number of effects.
#include <memory>
#include <string>

namespace eng {

class AudioEngine {
public:
    virtual ~AudioEngine() = default;

    // The engine in use: the SDL2_mixer backend in a windowed run, the silent one headless and in tests.
    static AudioEngine* getInstance();
    // Installs a backend (the engine takes it); nullptr restores the default silent backend.
    static void setInstance(std::unique_ptr<AudioEngine> engine);
    // Whether a run that wanted sound found no device to play it on (the game goes on silently and may
    // tell the player). A headless run wants none, so it never counts as missing.
    static bool isDeviceMissing() { return deviceMissing_; }
    static void setDeviceMissing(bool missing) { deviceMissing_ = missing; }

    virtual void preloadBackgroundMusic(const std::string& path) = 0;
    virtual void playBackgroundMusic(const std::string& path, bool loop) = 0;
    virtual void stopBackgroundMusic() = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    // Volumes are 0..1.
    virtual float getBackgroundMusicVolume() const = 0;
    virtual void setBackgroundMusicVolume(float volume) = 0;

    virtual void preloadEffect(const std::string& path) = 0;
    // Returns an id for stopEffect; 0 when the effect could not be played.
    virtual unsigned int playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopEffect(unsigned int id) = 0;
    virtual void stopAllEffects() = 0;
    virtual float getEffectsVolume() const = 0;
    virtual void setEffectsVolume(float volume) = 0;

    // Stops everything and frees what was loaded.
    virtual void end() = 0;

private:
    static inline bool deviceMissing_ = false;
};

}  // namespace eng
