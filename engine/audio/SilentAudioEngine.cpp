/*
 * Stands in for a sound device: it keeps the state a player would have (current track, pause and
 * loop flags, volumes, running loops) without making a sound. Play and preload requests are
 * written to the journal first, then pass accept, and only then change that state, so a refused
 * file still leaves its journal line.
 */
#include "engine/audio/SilentAudioEngine.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace eng {

namespace {
float clampVolume(float v) { return std::clamp(v, 0.0f, 1.0f); }
std::string fmt(const char* f, ...) __attribute__((format(printf, 1, 2)));
// The buffer holds 511 characters and the terminator. A longer line is cut in the journal, while
// the path kept in music_ or played_ stays whole.
std::string fmt(const char* f, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, f);
    std::vsnprintf(buf, sizeof buf, f, ap);
    va_end(ap);
    return buf;
}
}  // namespace

// With checking off, FileUtils is not asked at all. With it on, an empty full path means the file
// was not found.
bool SilentAudioEngine::accept(const std::string& path, const char* what) {
    if (!checkFiles_) return true;
    if (!FileUtils::getInstance()->fullPathForFilename(path).empty()) return true;
    log("audio: cannot find %s \"%s\"", what, path.c_str());
    return false;
}

void SilentAudioEngine::preloadBackgroundMusic(const std::string& path) {
    note("preloadBackgroundMusic " + path);
    if (accept(path, "music")) preloadedMusic_.push_back(path);
}

void SilentAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    note(fmt("playBackgroundMusic %s loop=%d", path.c_str(), loop ? 1 : 0));
    // Returning before any field changes lets the current track carry on when the new one is
    // refused.
    if (!accept(path, "music")) return;
    music_ = path;
    musicLoop_ = loop;
    musicPlaying_ = true;
    musicPaused_ = false;
}

void SilentAudioEngine::stopBackgroundMusic() {
    note("stopBackgroundMusic");
    music_.clear();
    musicPlaying_ = musicPaused_ = musicLoop_ = false;
}

void SilentAudioEngine::pauseBackgroundMusic() {
    note("pauseBackgroundMusic");
    // Without a playing track the flag stays false, so a pause made beforehand cannot affect a
    // later track.
    if (musicPlaying_) musicPaused_ = true;
}

void SilentAudioEngine::resumeBackgroundMusic() {
    note("resumeBackgroundMusic");
    musicPaused_ = false;
}

void SilentAudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    note(fmt("setBackgroundMusicVolume %.2f", musicVolume_));
}

void SilentAudioEngine::preloadEffect(const std::string& path) {
    note("preloadEffect " + path);
    if (accept(path, "effect")) preloadedEffects_.push_back(path);
}

unsigned int SilentAudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan,
                                           float gain) {
    note(fmt("playEffect %s loop=%d", path.c_str(), loop ? 1 : 0));
    PlayedEffect e{0, path, loop, pitch, pan, gain};
    if (accept(path, "effect")) {
        // Refused effects use up no number: accepted, refused, accepted gives 1, 0, 2. Neither end
        // nor clearRecord resets the counter.
        e.id = nextId_++;
        if (loop) activeLoops_[e.id] = true;
    }
    played_.push_back(e);
    return e.id;
}

void SilentAudioEngine::stopEffect(unsigned int id) {
    note(fmt("stopEffect %u", id));
    // Any id is recorded, even 0 or one already stopped; erasing a missing key does nothing.
    stopped_.push_back(id);
    activeLoops_.erase(id);
}

void SilentAudioEngine::stopAllEffects() {
    note("stopAllEffects");
    activeLoops_.clear();
}

void SilentAudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    note(fmt("setEffectsVolume %.2f", effectsVolume_));
}

void SilentAudioEngine::end() {
    note("end");
    ++endCount_;
    music_.clear();
    musicPlaying_ = musicPaused_ = musicLoop_ = false;
    activeLoops_.clear();
    preloadedMusic_.clear();
    preloadedEffects_.clear();
}

std::vector<unsigned int> SilentAudioEngine::activeLoopingEffects() const {
    std::vector<unsigned int> ids;
    for (const auto& [id, on] : activeLoops_)
        if (on) ids.push_back(id);
    return ids;
}

// Music, volumes and active loops are state rather than record, so they survive this call.
void SilentAudioEngine::clearRecord() {
    journal_.clear();
    played_.clear();
    stopped_.clear();
    preloadedMusic_.clear();
    preloadedEffects_.clear();
    endCount_ = 0;
}

}  // namespace eng
