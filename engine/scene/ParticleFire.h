#pragma once
// The fire preset: an endless upward plume of warm additive particles around the node's position.
#include "engine/scene/ParticleSystem.h"

namespace eng {

class ParticleFire : public ParticleSystem {
public:
    static RefPtr<ParticleFire> create() { return createWithTotalParticles(250); }
    static RefPtr<ParticleFire> createWithTotalParticles(int count);

protected:
    ParticleFire() = default;
};

}  // namespace eng
