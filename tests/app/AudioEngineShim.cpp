// Stand-in for the engine's backend selection until engine/audio/AudioEngine.cpp reaches this branch.
// The definitions are weak, so the engine's own win as soon as they are linked; remove this file then.
#include <memory>

#include "FakeAudioEngine.h"

namespace eng {
namespace {
std::unique_ptr<AudioEngine>& slot() {
    static std::unique_ptr<AudioEngine> instance;
    return instance;
}
}  // namespace
[[gnu::weak]] AudioEngine* AudioEngine::getInstance() {
    if (!slot()) slot() = std::make_unique<FakeAudioEngine>();
    return slot().get();
}
[[gnu::weak]] void AudioEngine::setInstance(std::unique_ptr<AudioEngine> engine) {
    slot().reset();
    slot() = engine ? std::move(engine) : std::make_unique<FakeAudioEngine>();
}
}  // namespace eng
