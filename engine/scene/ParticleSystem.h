#pragma once
// Quad particles emitted and moved on every update. Every random draw is lrand48(): a value in [-1, 1)
// is lrand48() * 2^-31 * 2 - 1, drawn in a fixed order per particle (so a seed replays a session).
//
// Particle description files are property lists with the usual emitter keys: maxParticles, duration
// (-1 forever), emitterType (0 gravity, 1 radius), angle(+Variance) in degrees counter-clockwise from +x,
// speed(+Variance), gravityx/y, radialAcceleration / radialAccelVariance, tangentialAcceleration /
// tangentialAccelVariance, rotationIsDir, particleLifespan(+Variance), startParticleSize(+Variance),
// finishParticleSize(+Variance) (-1: same as start), start/finishColor{Red,Green,Blue,Alpha} and their
// ...VarianceRed/... (0..1), rotationStart/End(+Variance) in degrees clockwise, sourcePositionVariancex/y,
// maxRadius(+Variance), minRadius(+Variance), rotatePerSecond(+Variance), emissionRate (else
// maxParticles / particleLifespan), blendFuncSource / blendFuncDestination (GL numbers), textureFileName
// (next to the file, else on the search path) or textureImageData (base64 of a gzip'd or plain image).
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "engine/scene/QuadListNode.h"

namespace eng {

class ParticleSystem : public QuadListNode {
public:
    enum class Mode { GRAVITY = 0, RADIUS = 1 };
    // FREE: particles stay where they were emitted in the world; RELATIVE: they follow the emitter's
    // parent; GROUPED: they move with the emitter.
    enum class PositionType { FREE, RELATIVE, GROUPED };
    static constexpr float kDurationInfinity = -1;
    static constexpr float kStartSizeEqualToEndSize = -1;
    static constexpr float kStartRadiusEqualToEndRadius = -1;

    // A missing or malformed file gives an inactive system with no particles and a log line.
    static RefPtr<ParticleSystem> create(const std::string& plistFile);
    // An active system with room for `count` particles and nothing else set (no emission until a rate
    // and life are given).
    static RefPtr<ParticleSystem> createWithTotalParticles(int count);

    // Starts emitting again from the beginning and drops the living particles.
    void resetSystem();
    // Stops emitting; living particles play out.
    void stopSystem();
    // Emits again (keeps the living particles).
    void start();
    bool isActive() const { return active_; }
    bool isFull() const { return static_cast<int>(particles_.size()) >= totalParticles_; }
    int getParticleCount() const { return static_cast<int>(particles_.size()); }
    // Removes itself from its parent once stopped and empty.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    void setPositionType(PositionType t) { positionType_ = t; }
    PositionType getPositionType() const { return positionType_; }

    void setTotalParticles(int count);
    int getTotalParticles() const { return totalParticles_; }
    // Seconds; kDurationInfinity for ever.
    void setDuration(float d) { duration_ = d; }
    float getDuration() const { return duration_; }
    void setEmitterMode(Mode m) { mode_ = m; }
    Mode getEmitterMode() const { return mode_; }
    // Particles per second.
    void setEmissionRate(float r) { emissionRate_ = r; }
    float getEmissionRate() const { return emissionRate_; }
    void setLife(float s) { life_ = s; }
    float getLife() const { return life_; }
    void setLifeVar(float s) { lifeVar_ = s; }
    // Degrees, counter-clockwise from +x.
    void setAngle(float a) { angle_ = a; }
    void setAngleVar(float a) { angleVar_ = a; }
    void setSpeed(float s) { speed_ = s; }
    void setSpeedVar(float s) { speedVar_ = s; }
    void setGravity(const Vec2& g) { gravity_ = g; }
    const Vec2& getGravity() const { return gravity_; }
    void setRadialAccel(float a) { radialAccel_ = a; }
    void setRadialAccelVar(float a) { radialAccelVar_ = a; }
    void setTangentialAccel(float a) { tangentialAccel_ = a; }
    void setTangentialAccelVar(float a) { tangentialAccelVar_ = a; }
    void setStartRadius(float r) { startRadius_ = r; }
    void setStartRadiusVar(float r) { startRadiusVar_ = r; }
    void setEndRadius(float r) { endRadius_ = r; }
    void setEndRadiusVar(float r) { endRadiusVar_ = r; }
    // Degrees per second.
    void setRotatePerSecond(float d) { rotatePerSecond_ = d; }
    void setRotatePerSecondVar(float d) { rotatePerSecondVar_ = d; }
    void setStartSize(float s) { startSize_ = s; }
    float getStartSize() const { return startSize_; }
    void setStartSizeVar(float s) { startSizeVar_ = s; }
    float getStartSizeVar() const { return startSizeVar_; }
    void setEndSize(float s) { endSize_ = s; }
    float getEndSize() const { return endSize_; }
    void setEndSizeVar(float s) { endSizeVar_ = s; }
    float getEndSizeVar() const { return endSizeVar_; }
    void setStartColor(const Color4F& c) { startColor_ = c; }
    const Color4F& getStartColor() const { return startColor_; }
    void setStartColorVar(const Color4F& c) { startColorVar_ = c; }
    void setEndColor(const Color4F& c) { endColor_ = c; }
    const Color4F& getEndColor() const { return endColor_; }
    void setEndColorVar(const Color4F& c) { endColorVar_ = c; }
    // Degrees clockwise.
    void setStartSpin(float d) { startSpin_ = d; }
    void setStartSpinVar(float d) { startSpinVar_ = d; }
    void setEndSpin(float d) { endSpin_ = d; }
    void setEndSpinVar(float d) { endSpinVar_ = d; }
    // Emission area: +- this around the source position (node space).
    void setPosVar(const Vec2& v) { posVar_ = v; }
    const Vec2& getPosVar() const { return posVar_; }
    void setSourcePosition(const Vec2& p) { sourcePosition_ = p; }
    void setRotationIsDir(bool on) { rotationIsDir_ = on; }

    void setTexture(Texture2D* texture);
    // Loads through the TextureCache; a missing picture keeps the current texture (logged).
    void setTexture(const std::string& imageFile);
    // Additive: (SRC_ALPHA, ONE); off: the texture's normal alpha blending.
    void setBlendAdditive(bool additive);
    bool isBlendAdditive() const;

    void update(float dt) override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint32_t flags) override;

    struct Particle {
        Vec2 pos, startPos;
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        Vec2 dir;  // gravity mode
        float radialAccel = 0, tangentialAccel = 0;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;  // radius mode (radians)
    };
    const std::vector<Particle>& getParticles() const { return particles_; }

protected:
    ParticleSystem() = default;
    bool initWithTotalParticles(int count);
    bool initWithDictionary(const ValueMap& dict, const std::string& dir, const std::string& nameForLog);
    void addParticle();
    Vec2 emitterReference() const;

    std::vector<Particle> particles_;
    int totalParticles_ = 0;
    bool active_ = true, autoRemove_ = false;
    float elapsed_ = 0, emitCounter_ = 0;
    PositionType positionType_ = PositionType::FREE;

    float duration_ = kDurationInfinity;
    Mode mode_ = Mode::GRAVITY;
    float emissionRate_ = 0;
    float life_ = 0, lifeVar_ = 0;
    float angle_ = 0, angleVar_ = 0;
    float speed_ = 0, speedVar_ = 0;
    Vec2 gravity_;
    float radialAccel_ = 0, radialAccelVar_ = 0, tangentialAccel_ = 0, tangentialAccelVar_ = 0;
    bool rotationIsDir_ = false;
    float startRadius_ = 0, startRadiusVar_ = 0, endRadius_ = 0, endRadiusVar_ = 0;
    float rotatePerSecond_ = 0, rotatePerSecondVar_ = 0;
    float startSize_ = 0, startSizeVar_ = 0, endSize_ = 0, endSizeVar_ = 0;
    Color4F startColor_, startColorVar_{0, 0, 0, 0}, endColor_, endColorVar_{0, 0, 0, 0};
    float startSpin_ = 0, startSpinVar_ = 0, endSpin_ = 0, endSpinVar_ = 0;
    Vec2 posVar_, sourcePosition_;
};

}  // namespace eng
