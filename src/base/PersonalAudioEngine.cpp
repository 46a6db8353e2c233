/*
 * Turns sound numbers into files and passes them to the shared engine. init fills the number table
 * that playMusic and the numbered playSound look up, so it must run first; GetInstance does that.
 * Volume has two factors, a switch and a level, and the engine is sent their product whenever
 * either changes. Looping effects are remembered by number until they are stopped or the engine
 * ends.
 */
#include "base/PersonalAudioEngine.h"

#include <algorithm>
#include <cstdio>

#include "engine/audio/AudioEngine.h"

bool PersonalAudioEngine::init() {
    sounds_ = {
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
    eng::AudioEngine* engine = getEngine();
    // These keys must exist in the table above: operator[] would add an empty path for a missing
    // one, and later lookups would then find it.
    engine->preloadBackgroundMusic(sounds_[1]);
    engine->preloadBackgroundMusic(sounds_[2]);
    engine->preloadEffect(sounds_[3]);
    engine->preloadEffect(sounds_[4]);
    engine->preloadEffect(sounds_[14]);
    engine->setBackgroundMusicVolume(1.0f);
    engine->setEffectsVolume(1.0f);
    return true;
}

PersonalAudioEngine::~PersonalAudioEngine() { end(); }

// The lookup comes before the stop, so an unknown number leaves the current music playing.
void PersonalAudioEngine::playMusic(int number) {
    auto it = sounds_.find(number);
    if (it == sounds_.end()) return;
    getEngine()->stopBackgroundMusic();
    getEngine()->playBackgroundMusic(it->second, true);
}

void PersonalAudioEngine::playSound(int number, bool loop) {
    auto it = sounds_.find(number);
    if (it == sounds_.end()) return;
    unsigned int id = getEngine()->playEffect(it->second, loop, 1.0f, 0.0f, 1.0f);
    // Only looping effects keep their id; one-shot effects cannot be stopped through
    // stopLoopEffect.
    if (loop) loops_[number] = id;
}

void PersonalAudioEngine::playSound(const std::string& name) {
    char path[512];
    // The name is appended as it stands; a path longer than 511 characters is cut to fit the
    // buffer.
    std::snprintf(path, sizeof path, "%s/%s", MUSIC_FOLDER, name.c_str());
    getEngine()->playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

void PersonalAudioEngine::stopLoopEffect(int number) {
    auto it = loops_.find(number);
    if (it == loops_.end()) return;
    getEngine()->stopEffect(it->second);
    loops_.erase(it);
}

// With the level at 0.4, switch 1 sends 0.4 and switch 0 sends 0; the level survives, so switching
// on again restores 0.4.
void PersonalAudioEngine::setBackgroundMusicVolume(float volume) {
    musicSwitch_ = volume;
    getEngine()->setBackgroundMusicVolume(musicSwitch_ * musicLevel_);
}
void PersonalAudioEngine::setEffectsVolume(float volume) {
    soundSwitch_ = volume;
    getEngine()->setEffectsVolume(soundSwitch_ * soundLevel_);
}
void PersonalAudioEngine::setMusicLevel(float level) {
    musicLevel_ = std::clamp(level, 0.0f, 1.0f);
    getEngine()->setBackgroundMusicVolume(musicSwitch_ * musicLevel_);
}
void PersonalAudioEngine::setSoundLevel(float level) {
    soundLevel_ = std::clamp(level, 0.0f, 1.0f);
    getEngine()->setEffectsVolume(soundSwitch_ * soundLevel_);
}
void PersonalAudioEngine::pauseBackgroundMusic() { getEngine()->pauseBackgroundMusic(); }
void PersonalAudioEngine::resumeBackgroundMusic() { getEngine()->resumeBackgroundMusic(); }
// The switch, not the engine: a switch on with its level at zero is still on.
bool PersonalAudioEngine::GetMusicVolumeOnState() { return musicSwitch_ != 0.0f; }
bool PersonalAudioEngine::GetSoundVolumeOnState() { return soundSwitch_ != 0.0f; }

eng::AudioEngine* PersonalAudioEngine::getEngine() { return eng::AudioEngine::getInstance(); }

void PersonalAudioEngine::end() {
    // The remembered ids came from the engine being shut down, so they are dropped with it.
    loops_.clear();
    getEngine()->end();
}
