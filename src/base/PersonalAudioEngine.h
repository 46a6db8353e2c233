#pragma once
// The game's one entry to sound: sound numbers 1..19 mapped to files, music, effects and looping effects.
#include <map>
#include <string>

#include "base/Singleton.h"

namespace eng {
class AudioEngine;
}

// Folder of the sounds named by text.
inline constexpr const char MUSIC_FOLDER[] = "music";

class PersonalAudioEngine : public Singleton<PersonalAudioEngine> {
public:
    bool init() override;
    // Shuts the audio engine down.
    ~PersonalAudioEngine() override;

    // Stops the current music and loops the numbered file; unknown numbers do nothing.
    void playMusic(int number);
    // Plays the numbered effect; a looping effect is remembered so stopLoopEffect(number) can stop it.
    void playSound(int number, bool loop);
    // Plays "music/<name>" once (sound events of the animation kit carry names).
    void playSound(const std::string& name);
    void stopLoopEffect(int number);

    void setBackgroundMusicVolume(float volume);
    void setEffectsVolume(float volume);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool GetMusicVolumeOnState();
    bool GetSoundVolumeOnState();
    // The player's volume levels (0..1, the desktop's sliders): what the switches' full volume plays at.
    // The switches keep their 1 and 0; the engine hears switch x level.
    void setMusicLevel(float level);
    void setSoundLevel(float level);
    float getMusicLevel() const { return musicLevel_; }
    float getSoundLevel() const { return soundLevel_; }

    eng::AudioEngine* getEngine();
    void end();

    // The sound table and the remembered looping effects (sound number -> effect id).
    const std::map<int, std::string>& getSoundTable() const { return sounds_; }
    const std::map<int, unsigned int>& getLoopEffects() const { return loops_; }

private:
    std::map<int, std::string> sounds_;
    std::map<int, unsigned int> loops_;
    float musicSwitch_ = 1, soundSwitch_ = 1;
    float musicLevel_ = 1, soundLevel_ = 1;
};
