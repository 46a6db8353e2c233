#include "engine/audio/AudioEngine.h"

#include "engine/audio/SilentAudioEngine.h"

namespace eng {

namespace {
std::unique_ptr<AudioEngine>& instanceSlot() {
    static std::unique_ptr<AudioEngine> instance;
    return instance;
}
}  // namespace

AudioEngine* AudioEngine::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot = std::make_unique<SilentAudioEngine>();
    return slot.get();
}

void AudioEngine::setInstance(std::unique_ptr<AudioEngine> engine) {
    auto& slot = instanceSlot();
    // The old backend goes first so that a mixer backend closes the device before another opens it.
    slot.reset();
    slot = engine ? std::move(engine) : std::make_unique<SilentAudioEngine>();
}

}  // namespace eng
