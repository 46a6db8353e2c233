// A particle-system property list: loaded and run for a few frames. Whatever numbers it holds, the
// system stays within its bounds.
#include <cstdint>
#include <string>

#include "FuzzEnv.h"
#include "engine/scene/ParticleSystem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzenv::Setup();
    std::string path = fuzzenv::WriteInput("particle.plist", data, size);
    eng::RefPtr<eng::ParticleSystem> system = eng::ParticleSystem::create(path);
    if (system) {
        for (int i = 0; i < 6; ++i) system->update(1.0f / 10);
        fuzzenv::Expect(static_cast<int>(system->getParticles().size()) <= system->getTotalParticles(),
                        "no more particles than the system holds");
    }
    return 0;
}
