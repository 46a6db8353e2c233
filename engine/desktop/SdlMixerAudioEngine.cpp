/*
 * Plays music and sound effects through SDL_mixer, loading each file on first use and keeping it
 * until end(). An effect goes from path to cached chunk to a free mixer channel, and the caller
 * gets an id instead of the channel, since channels are reused. voices_ records what was last
 * started on each channel and idToChannel_ leads back from an id; the two are checked against the
 * mixer before an id is acted on. create() must succeed before anything sounds, and open_ guards
 * the public calls that reach the mixer.
 */
#include "engine/desktop/SdlMixerAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>
#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace eng {

namespace {
constexpr int kInitialChannels = 16;
constexpr int kMaxChannels = 256;
float clampVolume(float v) { return std::clamp(v, 0.0f, 1.0f); }

// ALSA prints a screen of its own errors when there is no sound card; our one log line says it all. Its
// handler is set through the library SDL loads itself (when it is there at all).
#if !defined(__EMSCRIPTEN__)  // the browser has no ALSA and no dynamic loader
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}
#endif
// Runs its body once per process, and before SDL opens the audio device, because the errors to be
// silenced are printed during that opening.
void silenceAlsa() {
    static bool done = false;
    if (done) return;
    done = true;
#if !defined(__EMSCRIPTEN__)  // the browser has no ALSA and no dynamic loader
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL);
    if (!alsa) return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    // The library stays loaded: the handler must outlive every call SDL makes into it.
    if (setHandler) setHandler(quietAlsa);
#endif
}
// Maps 0..1 to SDL_mixer's 0..128, so 0.5 gives 64. The clamp matters: the mixer takes a negative
// volume as a query and changes nothing.
int mixVolume(float v) { return static_cast<int>(std::lround(clampVolume(v) * MIX_MAX_VOLUME)); }
}  // namespace

std::unique_ptr<SdlMixerAudioEngine> SdlMixerAudioEngine::create() {
    std::unique_ptr<SdlMixerAudioEngine> e(new SdlMixerAudioEngine());
    silenceAlsa();
    // Audio that was already initialised belongs to someone else; only a subsystem started here is
    // shut down again.
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            log("audio: no sound device, playing silently (%s)", SDL_GetError());
            return nullptr;
        }
        e->ownsAudioSubsystem_ = true;
    }
    int formats = Mix_Init(MIX_INIT_OGG);
    // Not fatal: formats that need no OGG decoder can still play.
    if (!(formats & MIX_INIT_OGG)) log("audio: no OGG decoder (%s)", Mix_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("audio: no sound device, playing silently (%s)", Mix_GetError());
        // The destructor's end() does nothing while open_ is false, so this path has to undo the
        // earlier steps itself.
        Mix_Quit();
        if (e->ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        e->ownsAudioSubsystem_ = false;
        return nullptr;
    }
    e->open_ = true;
    Mix_AllocateChannels(kInitialChannels);
    // voices_ is indexed by channel number, so its size must match the mixer's channel count.
    e->voices_.assign(kInitialChannels, Voice{});
    Mix_VolumeMusic(MIX_MAX_VOLUME);
    return e;
}

SdlMixerAudioEngine::~SdlMixerAudioEngine() { end(); }

// Cached under the path as given, not the resolved one. A failure is not cached, so the next call
// tries the file again. The cache owns the result; callers must not free it.
_Mix_Music* SdlMixerAudioEngine::music(const std::string& path) {
    auto it = musics_.find(path);
    if (it != musics_.end()) return it->second;
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) {
        log("audio: cannot find music \"%s\"", path.c_str());
        return nullptr;
    }
    Mix_Music* m = Mix_LoadMUS(full.c_str());
    if (!m) {
        log("audio: cannot load music \"%s\" (%s)", path.c_str(), Mix_GetError());
        return nullptr;
    }
    musics_[path] = m;
    return m;
}

Mix_Chunk* SdlMixerAudioEngine::chunk(const std::string& path) {
    auto it = chunks_.find(path);
    if (it != chunks_.end()) return it->second;
    std::string full = FileUtils::getInstance()->fullPathForFilename(path);
    if (full.empty()) {
        log("audio: cannot find effect \"%s\"", path.c_str());
        return nullptr;
    }
    // Our own stream, closed here: SDL_mixer leaks it when the file is no sound it can decode.
    SDL_RWops* rw = SDL_RWFromFile(full.c_str(), "rb");
    // The 0 leaves the stream open for us to close. Closing right after loading works because a
    // chunk is held fully in memory, unlike music, which is read while it plays.
    Mix_Chunk* c = rw ? Mix_LoadWAV_RW(rw, 0) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!c) {
        log("audio: cannot load effect \"%s\" (%s)", path.c_str(), Mix_GetError());
        return nullptr;
    }
    chunks_[path] = c;
    return c;
}

void SdlMixerAudioEngine::preloadBackgroundMusic(const std::string& path) {
    if (open_) music(path);
}

void SdlMixerAudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    if (!open_) return;
    Mix_Music* m = music(path);
    if (!m) return;
    Mix_HaltMusic();
    Mix_VolumeMusic(mixVolume(musicVolume_));
    // Music counts plays, so 1 means once; for effect channels the number counts extra repeats, so
    // there 0 means once.
    if (Mix_PlayMusic(m, loop ? -1 : 1) != 0)
        log("audio: cannot play music \"%s\" (%s)", path.c_str(), Mix_GetError());
}

void SdlMixerAudioEngine::stopBackgroundMusic() {
    if (open_) Mix_HaltMusic();
}

void SdlMixerAudioEngine::pauseBackgroundMusic() {
    if (open_) Mix_PauseMusic();
}

void SdlMixerAudioEngine::resumeBackgroundMusic() {
    if (open_) Mix_ResumeMusic();
}

bool SdlMixerAudioEngine::isBackgroundMusicPlaying() const {
    // Mix_PlayingMusic stays true while the music is paused, hence the second test.
    return open_ && Mix_PlayingMusic() && !Mix_PausedMusic();
}

void SdlMixerAudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    if (open_) Mix_VolumeMusic(mixVolume(musicVolume_));
}

void SdlMixerAudioEngine::preloadEffect(const std::string& path) {
    if (open_) chunk(path);
}

int SdlMixerAudioEngine::channelOf(unsigned int id) const {
    auto it = idToChannel_.find(id);
    if (it == idToChannel_.end()) return -1;
    int ch = it->second;
    const Voice& v = voices_[ch];
    // An old id can still be in the map after its sound ended, so the channel must carry this id,
    // be playing, and be playing this very chunk.
    if (v.id != id || !Mix_Playing(ch) || Mix_GetChunk(ch) != v.chunk) return -1;
    return ch;
}

void SdlMixerAudioEngine::applyChannelVolume(int channel) {
    // Both factors multiply: effects volume 0.5 with gain 0.5 gives 0.25, which is 32 of 128.
    Mix_Volume(channel, mixVolume(effectsVolume_ * voices_[channel].gain));
}

unsigned int SdlMixerAudioEngine::playEffect(const std::string& path, bool loop, float /*pitch*/, float pan,
                                             float gain) {
    if (!open_) return 0;
    Mix_Chunk* c = chunk(path);
    if (!c) return 0;
    int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (ch < 0 && static_cast<int>(voices_.size()) < kMaxChannels) {
        // Every channel is busy: grow the mixer rather than drop the sound.
        int n = std::min(kMaxChannels, static_cast<int>(voices_.size()) * 2);
        // Doubles from 16 up to 256, after which a further sound is refused. Existing channels
        // keep their numbers, so ids already handed out stay valid.
        Mix_AllocateChannels(n);
        voices_.resize(n);
        ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    }
    if (ch < 0) {
        log("audio: cannot play effect \"%s\" (%s)", path.c_str(), Mix_GetError());
        return 0;
    }
    // Forget ids whose channel has been taken over, so the map stays as small as the channel count.
    if (voices_[ch].id) idToChannel_.erase(voices_[ch].id);
    unsigned int id = nextId_++;
    // 0 is the answer for a failed play, so the counter skips it when it wraps.
    if (nextId_ == 0) nextId_ = 1;
    voices_[ch] = Voice{id, c, clampVolume(gain)};
    idToChannel_[id] = ch;
    // A channel keeps the volume of its previous sound, so it is set on each play, after the voice
    // holding the gain is stored.
    applyChannelVolume(ch);
    float p = std::clamp(pan, -1.0f, 1.0f);
    // Panning only lowers the far side: pan 0.5 gives left 128 and right 255, and pan 0 leaves
    // both at 255.
    Mix_SetPanning(ch, static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 - p))),
                   static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 + p))));
    return id;
}

void SdlMixerAudioEngine::stopEffect(unsigned int id) {
    if (!open_) return;
    int ch = channelOf(id);
    if (ch >= 0) Mix_HaltChannel(ch);
    idToChannel_.erase(id);
}

void SdlMixerAudioEngine::stopAllEffects() {
    if (!open_) return;
    Mix_HaltChannel(-1);
    idToChannel_.clear();
}

bool SdlMixerAudioEngine::isEffectPlaying(unsigned int id) const { return open_ && channelOf(id) >= 0; }

void SdlMixerAudioEngine::setEffectsVolume(float volume) {
    // Stored even when closed, so the getter still answers with the new value.
    effectsVolume_ = clampVolume(volume);
    if (!open_) return;
    for (int ch = 0; ch < static_cast<int>(voices_.size()); ++ch) applyChannelVolume(ch);
}

void SdlMixerAudioEngine::end() {
    // Makes a second call harmless, as when the destructor runs after an explicit end().
    if (!open_) return;
    // Halt before freeing: the mixer thread must not read a freed chunk.
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& [path, m] : musics_) Mix_FreeMusic(m);
    for (auto& [path, c] : chunks_) Mix_FreeChunk(c);
    musics_.clear();
    chunks_.clear();
    voices_.clear();
    idToChannel_.clear();
    // Tear-down runs in reverse of create(): device, decoders, then the subsystem if it was
    // started here.
    Mix_CloseAudio();
    Mix_Quit();
    if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsAudioSubsystem_ = false;
    open_ = false;
}

}  // namespace eng
