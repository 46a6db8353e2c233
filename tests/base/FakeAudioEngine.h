/*
 * Stands in for the sound backend in tests. Commands to preload, play or stop append one line of
 * text to a list in the order they arrive, while the two volumes are plain numbers that a test
 * reads directly. Install it before the code under test first uses the engine, and use the
 * returned pointer just as long as this fake stays installed.
 */
#pragma once
// An audio engine that records every call as text, for tests.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

class FakeAudioEngine : public eng::AudioEngine {
public:
    std::vector<std::string> calls;
    float musicVolume = 0.5f, effectsVolume = 0.5f;
    // Goes up by one with each effect played; a test may set it first to know the ids in advance.
    unsigned int nextId = 100;

    void preloadBackgroundMusic(const std::string& p) override { calls.push_back("preloadMusic " + p); }
    void playBackgroundMusic(const std::string& p, bool loop) override {
        calls.push_back("playMusic " + p + (loop ? " loop" : ""));
    }
    void stopBackgroundMusic() override { calls.push_back("stopMusic"); }
    void pauseBackgroundMusic() override { calls.push_back("pauseMusic"); }
    void resumeBackgroundMusic() override { calls.push_back("resumeMusic"); }
    bool isBackgroundMusicPlaying() const override { return false; }
    float getBackgroundMusicVolume() const override { return musicVolume; }
    // Volume changes leave no line in the list, so they do not disturb a comparison of the
    // recorded calls.
    void setBackgroundMusicVolume(float v) override { musicVolume = v; }
    void preloadEffect(const std::string& p) override { calls.push_back("preloadEffect " + p); }
    unsigned int playEffect(const std::string& p, bool loop, float pitch, float pan, float gain) override {
        calls.push_back("playEffect " + p + (loop ? " loop" : "") + " " + fmt(pitch) + " " + fmt(pan) + " " +
                        fmt(gain));
        return nextId++;
    }
    void stopEffect(unsigned int id) override { calls.push_back("stopEffect " + std::to_string(id)); }
    void stopAllEffects() override { calls.push_back("stopAllEffects"); }
    float getEffectsVolume() const override { return effectsVolume; }
    void setEffectsVolume(float v) override { effectsVolume = v; }
    void end() override { calls.push_back("end"); }

    // Installs a fresh fake as the engine's audio backend and returns it (the engine owns it).
    static FakeAudioEngine* install() {
        auto fake = std::make_unique<FakeAudioEngine>();
        // Taken before the move, which leaves the unique_ptr empty.
        FakeAudioEngine* raw = fake.get();
        eng::AudioEngine::setInstance(std::move(fake));
        return raw;
    }

private:
    static std::string fmt(float v) {
        char b[32];
        // %g drops trailing zeros, so 1.0 is recorded as "1" and 0.25 as "0.25".
        std::snprintf(b, sizeof b, "%g", v);
        return b;
    }
};
