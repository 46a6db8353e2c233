// Stand-in for the engine's backend selection until engine/audio/AudioEngine.cpp reaches this branch:
// remove this file then (the engine's own definitions take over; the tests install FakeAudioEngine).
#include <memory>

#include "FakeAudioEngine.h"

namespace eng {
namespace {
std::unique_ptr<AudioEngine>& slot() {
    static std::unique_ptr<AudioEngine> instance;
    return instance;
}
}  // namespace
AudioEngine* AudioEngine::getInstance() {
    if (!slot()) slot() = std::make_unique<FakeAudioEngine>();
    return slot().get();
}
void AudioEngine::setInstance(std::unique_ptr<AudioEngine> engine) {
    slot().reset();
    slot() = engine ? std::move(engine) : std::make_unique<FakeAudioEngine>();
}
}  // namespace eng
