/*
 * Configures an endless gravity-mode emitter whose particles fade from orange to transparent dark
 * red with additive blending, returning null if initialisation fails.
 */
#include "engine/scene/ParticleFire.h"

namespace eng {

RefPtr<ParticleFire> ParticleFire::createWithTotalParticles(int count) {
    RefPtr<ParticleFire> p(new ParticleFire());
    if (!p->initWithTotalParticles(count)) return nullptr;
    p->duration_ = kDurationInfinity;
    p->mode_ = Mode::GRAVITY;
    p->gravity_ = Vec2::ZERO;
    p->angle_ = 90;
    p->angleVar_ = 12;
    p->speed_ = 55;
    p->speedVar_ = 20;
    p->posVar_ = Vec2(36, 18);
    p->life_ = 2.8f;
    p->lifeVar_ = 0.3f;
    p->startSize_ = 50;
    p->startSizeVar_ = 10;
    p->endSize_ = kStartSizeEqualToEndSize;
    // Needs life_ and totalParticles_ set beforehand; 280 particles living 2.8 seconds give 100
    // per second, so births roughly replace deaths at full count.
    p->emissionRate_ = static_cast<float>(p->totalParticles_) / p->life_;
    p->startColor_ = Color4F(0.8f, 0.3f, 0.1f, 1);
    p->startColorVar_ = Color4F(0, 0, 0, 0);
    p->endColor_ = Color4F(0.1f, 0, 0, 0);
    p->endColorVar_ = Color4F(0, 0, 0, 0);
    p->setBlendAdditive(true);
    return p;
}

}  // namespace eng
