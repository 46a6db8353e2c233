/*
 * Simulates a pool of short-lived textured squares and hands them to the quad-list base class for
 * drawing. A system is configured either by setters or from a property list, which also picks the
 * texture. After that, each update emits new particles at the configured rate, ages and moves the
 * living ones, and discards the dead. Drawing rebuilds the quads from the particle list, using the
 * position type to decide how far a moving emitter drags older particles along. The particle
 * vector, the active flag and the emission counter are shared between the emission controls and
 * the update.
 */
#include "engine/scene/ParticleSystem.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/cache/TextureCache.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/scene/Sprite.h"

namespace eng {
namespace {

constexpr uint32_t kGlSrcAlpha = 0x0302;
constexpr uint32_t kGlOne = 1;
// Ceiling for inflated inline pictures, so a small compressed block cannot expand without bound.
constexpr size_t kMaxInlineImageBytes = 16u * 1024u * 1024u;

// Uniform in [-1, 1).
float randomMinus1To1() { return static_cast<float>(static_cast<double>(lrand48()) / 2147483648.0 * 2.0 - 1.0); }

float clamp01(float v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// A soft white dot for systems without a picture of their own.
Texture2D* defaultParticleTexture() {
    // Built on first use and then shared by every system that falls back to it; the static
    // reference keeps it alive.
    static RefPtr<Texture2D> t;
    if (!t) {
        const int n = 32;
        std::vector<uint8_t> px(n * n * 4);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Samples pixel centres scaled to -1..1 from the middle. For x = y = 15 both
                // offsets are -0.03125, the distance is about 0.044, a is about 0.956 and the
                // stored value is 233. Corners lie farther than 1 from the middle and clamp to 0.
                float dx = (x + 0.5f - n / 2.0f) / (n / 2.0f), dy = (y + 0.5f - n / 2.0f) / (n / 2.0f);
                float a = clamp01(1 - std::sqrt(dx * dx + dy * dy));
                uint8_t v = static_cast<uint8_t>(a * a * 255 + 0.5f);
                uint8_t* p = &px[(y * n + x) * 4];
                p[0] = p[1] = p[2] = p[3] = v;  // premultiplied white
            }
        t = Texture2D::createWithPixels(n, n, std::move(px), true, "eng:particle");
    }
    return t.get();
}

// Collects six bits per character and emits a byte whenever eight are waiting. "TWFu" gives 19,
// 22, 5, 46 and so the three bytes of "Man", leaving 4, 2 and 0 bits over after each byte. Unknown
// characters are skipped rather than rejected, and fewer than eight trailing bits are dropped.
std::vector<uint8_t> base64Decode(const std::string& in) {
    std::vector<uint8_t> out;
    uint32_t acc = 0;
    int bits = 0;
    for (char c : in) {
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+')
            v = 62;
        else if (c == '/')
            v = 63;
        else
            continue;  // whitespace, padding
        // Old bits are never masked off: they shift out of the top of the unsigned accumulator,
        // and the cast to one byte ignores them.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<uint8_t>((acc >> bits) & 0xFF));
        }
    }
    return out;
}

// Inflates gzip or zlib data; empty on error or beyond the size limit.
std::vector<uint8_t> inflateAny(const std::vector<uint8_t>& in) {
    z_stream zs{};
    // Adding 32 to the window bits makes zlib detect a gzip or zlib header by itself.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return {};
    std::vector<uint8_t> out;
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    uint8_t buf[16384];
    int rc;
    do {
        zs.next_out = buf;
        zs.avail_out = sizeof buf;
        rc = inflate(&zs, Z_NO_FLUSH);
        // Truncated input ends here too: with no input left, inflate reports a buffer error
        // instead of Z_STREAM_END, so partial output is never returned.
        if (rc != Z_OK && rc != Z_STREAM_END) {
            out.clear();
            break;
        }
        out.insert(out.end(), buf, buf + (sizeof buf - zs.avail_out));
        // Checked after each chunk, so the output overshoots the limit by at most one buffer
        // before it is discarded.
        if (out.size() > kMaxInlineImageBytes) {
            out.clear();
            break;
        }
    } while (rc != Z_STREAM_END);
    inflateEnd(&zs);
    return out;
}

}  // namespace

RefPtr<ParticleSystem> ParticleSystem::createWithTotalParticles(int count) {
    RefPtr<ParticleSystem> p(new ParticleSystem());
    if (!p->initWithTotalParticles(count)) return nullptr;
    return p;
}

// Returns a usable object even when the file is missing or bad, and null only if the basic init
// fails. A missing file is logged once, because the second message is limited to files that were
// found.
RefPtr<ParticleSystem> ParticleSystem::create(const std::string& plistFile) {
    RefPtr<ParticleSystem> p(new ParticleSystem());
    if (!p->initWithTotalParticles(0)) return nullptr;
    FileUtils* fu = FileUtils::getInstance();
    std::string full = fu->fullPathForFilename(plistFile);
    ValueMap dict;
    if (full.empty())
        log("ParticleSystem: particle file %s not found", plistFile.c_str());
    else
        dict = fu->getValueMapFromFile(full);
    // The directory keeps its trailing slash, "fx/fire.plist" giving "fx/", so a texture name can
    // simply be appended.
    size_t slash = full.find_last_of('/');
    std::string dir = slash == std::string::npos ? "" : full.substr(0, slash + 1);
    if (dict.empty() || !p->initWithDictionary(dict, dir, plistFile)) {
        if (!full.empty()) log("ParticleSystem: cannot use particle file %s", plistFile.c_str());
        // The dictionary may be refused after its particle count was already applied, so the count
        // is put back to zero here.
        p->totalParticles_ = 0;
        p->active_ = false;
    }
    return p;
}

// Common setup for both factories. The default dot is installed before any property list is read,
// so a file whose picture cannot be loaded still leaves something to draw.
bool ParticleSystem::initWithTotalParticles(int count) {
    if (!Node::init()) return false;
    totalParticles_ = std::max(0, count);
    particles_.reserve(static_cast<size_t>(totalParticles_));
    tintWithNodeColor_ = false;
    setQuadTexture(defaultParticleTexture());
    setAnchorPoint(Vec2(0.5f, 0.5f));
    scheduleUpdate();
    return true;
}

// Copies the emitter keys into the fields, then looks for a texture. Returns false only for a bad
// particle count or emitter type; a missing picture is logged and the system keeps the default
// dot.
bool ParticleSystem::initWithDictionary(const ValueMap& d, const std::string& dir, const std::string& name) {
    auto f = [&d](const char* key) { return valueAt(d, key).asFloat(); };
    auto has = [&d](const char* key) { return !valueAt(d, key).isNull(); };
    int maxParticles = valueAt(d, "maxParticles").asInt();
    // Tested before setTotalParticles, which reserves memory for the whole count.
    if (maxParticles <= 0 || maxParticles > 100000) {
        log("ParticleSystem: %s: bad maxParticles %d", name.c_str(), maxParticles);
        return false;
    }
    setTotalParticles(maxParticles);
    // An absent duration means endless emission, so presence is tested instead of relying on the
    // converted value.
    duration_ = has("duration") ? f("duration") : kDurationInfinity;
    int type = valueAt(d, "emitterType").asInt();
    if (type != 0 && type != 1) {
        log("ParticleSystem: %s: unknown emitterType %d", name.c_str(), type);
        return false;
    }
    mode_ = type == 0 ? Mode::GRAVITY : Mode::RADIUS;
    angle_ = f("angle");
    angleVar_ = f("angleVariance");
    speed_ = f("speed");
    speedVar_ = f("speedVariance");
    gravity_ = Vec2(f("gravityx"), f("gravityy"));
    radialAccel_ = f("radialAcceleration");
    radialAccelVar_ = f("radialAccelVariance");
    tangentialAccel_ = f("tangentialAcceleration");
    tangentialAccelVar_ = f("tangentialAccelVariance");
    rotationIsDir_ = valueAt(d, "rotationIsDir").asBool();
    // Radius mode runs from the outer to the inner radius, hence the maximum as start and the
    // minimum as end. A minimum of exactly -1 keeps the start radius for life.
    startRadius_ = f("maxRadius");
    startRadiusVar_ = f("maxRadiusVariance");
    endRadius_ = f("minRadius");
    endRadiusVar_ = f("minRadiusVariance");
    rotatePerSecond_ = f("rotatePerSecond");
    rotatePerSecondVar_ = f("rotatePerSecondVariance");
    life_ = f("particleLifespan");
    lifeVar_ = f("particleLifespanVariance");
    startSize_ = f("startParticleSize");
    startSizeVar_ = f("startParticleSizeVariance");
    endSize_ = f("finishParticleSize");
    endSizeVar_ = f("finishParticleSizeVariance");
    startColor_ = Color4F(f("startColorRed"), f("startColorGreen"), f("startColorBlue"), f("startColorAlpha"));
    startColorVar_ = Color4F(f("startColorVarianceRed"), f("startColorVarianceGreen"), f("startColorVarianceBlue"),
                             f("startColorVarianceAlpha"));
    endColor_ = Color4F(f("finishColorRed"), f("finishColorGreen"), f("finishColorBlue"), f("finishColorAlpha"));
    endColorVar_ = Color4F(f("finishColorVarianceRed"), f("finishColorVarianceGreen"),
                           f("finishColorVarianceBlue"), f("finishColorVarianceAlpha"));
    startSpin_ = f("rotationStart");
    startSpinVar_ = f("rotationStartVariance");
    endSpin_ = f("rotationEnd");
    endSpinVar_ = f("rotationEndVariance");
    posVar_ = Vec2(f("sourcePositionVariancex"), f("sourcePositionVariancey"));
    float rate = f("emissionRate");
    // Without an explicit rate, uses the one that just sustains a full system: 200 particles
    // living 4 seconds give 50 per second. With no positive lifespan either, the rate is 0 and
    // nothing is emitted.
    emissionRate_ = rate > 0 ? rate : (life_ > 0 ? static_cast<float>(totalParticles_) / life_ : 0);
    if (has("blendFuncSource") || has("blendFuncDestination"))
        setBlendFunc(BlendFunc{static_cast<uint32_t>(valueAt(d, "blendFuncSource").asInt()),
                               static_cast<uint32_t>(valueAt(d, "blendFuncDestination").asInt())});
    int pt = valueAt(d, "positionType").asInt();
    // The file's numbers rely on the enum order FREE, RELATIVE, GROUPED. A value out of range
    // leaves the current setting.
    if (pt >= 0 && pt <= 2) positionType_ = static_cast<PositionType>(pt);

    std::string textureName = valueAt(d, "textureFileName").asString();
    Texture2D* texture = nullptr;
    if (!textureName.empty()) {
        FileUtils* fu = FileUtils::getInstance();
        // Candidates are tried in order: beside the resolved file, beside the name as the caller
        // gave it, then the bare texture name. For "fx/a.plist" naming "a.png", the second
        // candidate is "fx/a.png". An absolute texture path is used as it stands.
        std::string beside = textureName[0] == '/' ? textureName : dir + textureName;
        // The picture may sit beside the plist in another search path (hand-written plist, drawn picture).
        size_t cut = name.find_last_of('/');
        std::string besideByName =
            cut == std::string::npos || textureName[0] == '/' ? "" : name.substr(0, cut + 1) + textureName;
        if (fu->isFileExist(beside))
            texture = TextureCache::getInstance()->addImage(beside);
        else if (!besideByName.empty() && fu->isFileExist(besideByName))
            texture = TextureCache::getInstance()->addImage(besideByName);
        else if (fu->isFileExist(textureName))
            texture = TextureCache::getInstance()->addImage(textureName);
        // Inline pictures are cached under a prefixed key, which keeps them apart from textures
        // loaded by path. A picture already cached under this name is reused without decoding the
        // inline data again.
        if (!texture) texture = TextureCache::getInstance()->getTextureForKey("particle:" + textureName);
    }
    if (!texture) {
        std::string data = valueAt(d, "textureImageData").asString();
        if (!data.empty()) {
            std::vector<uint8_t> bytes = base64Decode(data);
            // Only the gzip signature triggers inflation; other bytes go to the image decoder
            // unchanged. A failed inflation leaves the vector empty, which the next test turns
            // into the fallback.
            if (bytes.size() >= 2 && bytes[0] == 0x1f && bytes[1] == 0x8b) bytes = inflateAny(bytes);
            Image image;
            if (!bytes.empty() && image.initWithData(bytes.data(), bytes.size(), name + " textureImageData")) {
                RefPtr<Texture2D> t = Texture2D::createWithImage(image, "particle:" + textureName);
                if (t) {
                    // Nameless pictures are not cached, since they would all share the bare prefix
                    // as their key.
                    if (!textureName.empty())
                        TextureCache::getInstance()->addTexture(t.get(), "particle:" + textureName);
                    setTexture(t.get());
                    return true;
                }
            }
            log("ParticleSystem: %s: textureImageData is not a picture; using the default dot", name.c_str());
        } else {
            log("ParticleSystem: %s: texture %s not found and no textureImageData; using the default dot",
                name.c_str(), textureName.c_str());
        }
        return true;
    }
    setTexture(texture);
    return true;
}

// Shrinking cuts particles from the tail of the vector, which is not age order because update
// moves the last element into gaps. The emission rate is not recalculated.
void ParticleSystem::setTotalParticles(int count) {
    totalParticles_ = std::max(0, count);
    if (static_cast<int>(particles_.size()) > totalParticles_)
        particles_.resize(static_cast<size_t>(totalParticles_));
    particles_.reserve(static_cast<size_t>(totalParticles_));
}

// Null selects the shared default dot, so the system is not left without a picture.
void ParticleSystem::setTexture(Texture2D* texture) {
    setQuadTexture(texture ? texture : defaultParticleTexture());
}

void ParticleSystem::setTexture(const std::string& imageFile) {
    if (Texture2D* t = TextureCache::getInstance()->addImage(imageFile)) setTexture(t);
}

// Switching additive off picks the blend that suits the current texture's alpha format; without a
// texture, premultiplied is assumed.
void ParticleSystem::setBlendAdditive(bool additive) {
    if (additive)
        setBlendFunc(BlendFunc::ADDITIVE);
    else
        setBlendFunc(texture_ && !texture_->hasPremultipliedAlpha() ? BlendFunc::ALPHA_NON_PREMULTIPLIED
                                                                    : BlendFunc::ALPHA_PREMULTIPLIED);
}

// Either source factor counts as additive, because a premultiplied texture carries its alpha in
// the colour already.
bool ParticleSystem::isBlendAdditive() const {
    return blend_.dst == kGlOne && (blend_.src == kGlSrcAlpha || blend_.src == kGlOne);
}

void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particles_.clear();
}

// Particles already emitted are untouched and go on ageing in update, which is also where an
// auto-removed system waits for them to run out.
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0;
}

void ParticleSystem::start() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
}

// The emitter's place in the frame that particles should stay fixed to: world, parent, or the node
// itself, where it is simply zero. It is recorded at emission and again when drawing, and the
// difference shows how far the emitter has moved since.
Vec2 ParticleSystem::emitterReference() const {
    switch (positionType_) {
        case PositionType::FREE: return convertToWorldSpace(Vec2::ZERO);
        case PositionType::RELATIVE: return getPosition();
        case PositionType::GROUPED: break;
    }
    return Vec2::ZERO;
}

// Fixes all of a particle's random choices at birth and stores rates of change per second, so
// update needs no randomness. Adding, removing or reordering a draw shifts every later value for
// the same seed.
void ParticleSystem::addParticle() {
    Particle p;
    p.timeToLive = std::max(0.0f, life_ + lifeVar_ * randomMinus1To1());
    float rx = randomMinus1To1(), ry = randomMinus1To1();
    p.pos = Vec2(sourcePosition_.x + posVar_.x * rx, sourcePosition_.y + posVar_.y * ry);

    Color4F s(clamp01(startColor_.r + startColorVar_.r * randomMinus1To1()),
              clamp01(startColor_.g + startColorVar_.g * randomMinus1To1()),
              clamp01(startColor_.b + startColorVar_.b * randomMinus1To1()),
              clamp01(startColor_.a + startColorVar_.a * randomMinus1To1()));
    Color4F e(clamp01(endColor_.r + endColorVar_.r * randomMinus1To1()),
              clamp01(endColor_.g + endColorVar_.g * randomMinus1To1()),
              clamp01(endColor_.b + endColorVar_.b * randomMinus1To1()),
              clamp01(endColor_.a + endColorVar_.a * randomMinus1To1()));
    p.color = s;
    // Turns a start-to-end difference into a rate: size 10 to 30 over 2 seconds grows by 10 per
    // second. A zero lifespan gives zero rates instead of a division by zero.
    float inv = p.timeToLive > 0 ? 1.0f / p.timeToLive : 0;
    p.deltaColor = Color4F((e.r - s.r) * inv, (e.g - s.g) * inv, (e.b - s.b) * inv, (e.a - s.a) * inv);

    float startSize = std::max(0.0f, startSize_ + startSizeVar_ * randomMinus1To1());
    p.size = startSize;
    // Only exactly -1 means "same as start", and it skips a random draw. Other negative results
    // are clamped to zero.
    if (endSize_ == kStartSizeEqualToEndSize) {
        p.deltaSize = 0;
    } else {
        float endSize = std::max(0.0f, endSize_ + endSizeVar_ * randomMinus1To1());
        p.deltaSize = (endSize - startSize) * inv;
    }
    float startSpin = startSpin_ + startSpinVar_ * randomMinus1To1();
    float endSpin = endSpin_ + endSpinVar_ * randomMinus1To1();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) * inv;

    p.startPos = emitterReference();
    float a = degToRad(angle_ + angleVar_ * randomMinus1To1());
    if (mode_ == Mode::GRAVITY) {
        float speed = speed_ + speedVar_ * randomMinus1To1();
        p.dir = Vec2(std::cos(a), std::sin(a)) * speed;
        p.radialAccel = radialAccel_ + radialAccelVar_ * randomMinus1To1();
        p.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * randomMinus1To1();
        // Velocity angles run counter-clockwise and rotation clockwise, hence the minus. This
        // replaces the start spin once at birth; later only the spin rate turns the particle.
        if (rotationIsDir_) p.rotation = -radToDeg(p.dir.angle());
    } else {
        float startRadius = startRadius_ + startRadiusVar_ * randomMinus1To1();
        float endRadius = endRadius_ == kStartRadiusEqualToEndRadius
                              ? startRadius
                              : endRadius_ + endRadiusVar_ * randomMinus1To1();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) * inv;
        p.angle = a;
        // Despite its name the field holds radians per second, matching the angle it is added to.
        p.degreesPerSecond = degToRad(rotatePerSecond_ + rotatePerSecondVar_ * randomMinus1To1());
    }
    particles_.push_back(p);
}

// Emission runs first, so new particles are aged and moved in the same pass. A stopped system
// skips emission but still plays out its living particles.
void ParticleSystem::update(float dt) {
    if (active_ && emissionRate_ > 0) {
        float rate = 1.0f / emissionRate_;
        // No time is banked while full, otherwise freed places would be filled in a burst. At 50
        // per second the interval is 0.02 s: a step of 0.05 s emits two particles and carries 0.01
        // s over.
        if (!isFull()) emitCounter_ += dt;
        while (!isFull() && emitCounter_ > rate) {
            addParticle();
            emitCounter_ -= rate;
        }
        elapsed_ += dt;
        if (duration_ != kDurationInfinity && duration_ < elapsed_) stopSystem();
    }
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // Fills the gap with the last particle, which avoids shifting the rest but does not
            // keep order. The index stays put so that the moved particle is processed too, and p
            // must not be used after the pop.
            particles_[i] = particles_.back();
            particles_.pop_back();
            continue;
        }
        if (mode_ == Mode::GRAVITY) {
            // Radial pull is measured from the node's origin. A particle exactly there has no
            // direction, so it gets none instead of normalizing a zero vector.
            Vec2 radial = p.pos == Vec2::ZERO ? Vec2::ZERO : p.pos.normalized();
            // The radial direction turned a quarter counter-clockwise, (1, 0) becoming (0, 1). It
            // must be taken before radial is scaled by its own acceleration.
            Vec2 tangential(-radial.y * p.tangentialAccel, radial.x * p.tangentialAccel);
            radial *= p.radialAccel;
            p.dir += (radial + tangential + gravity_) * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The position is rebuilt from angle and radius on every step, replacing the source
            // position given at birth. Angle 0 lies to the left of the origin because of the minus
            // signs.
            p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        p.size = std::max(0.0f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
    // Kept as the last step: leaving the parent may release the final reference to this node, so
    // no member is touched afterwards.
    if (!active_ && particles_.empty() && autoRemove_ && getParent()) {
        unscheduleUpdate();
        removeFromParentAndCleanup(true);
    }
}

// Rebuilds all quads from the particle list on every call. Clearing comes before the early return,
// so an emptied system does not keep its previous quads.
void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint32_t flags) {
    clearQuads();
    if (particles_.empty() || !texture_) return;
    const bool premultiplied = texture_->hasPremultipliedAlpha();
    const Vec2 reference = emitterReference();
    const float tw = static_cast<float>(texture_->getPixelsWide()),
                th = static_cast<float>(texture_->getPixelsHigh());
    for (const Particle& p : particles_) {
        // Adds the emitter's movement since birth, reversed. If an unrotated, unscaled emitter
        // went from x = 100 to x = 130, the offset is -30 and a FREE particle keeps its place in
        // the world.
        Vec2 at = positionType_ == PositionType::GROUPED ? p.pos : p.pos + (p.startPos - reference);
        float h = p.size / 2;
        float r = -degToRad(p.rotation);
        // Bottom-left, bottom-right, top-left, top-right.
        Vec2 corners[4] = {{-h, -h}, {h, -h}, {-h, h}, {h, h}};
        float a = clamp01(p.color.a);
        // Premultiplied textures need vertex colours scaled by alpha as well: full red at alpha
        // 0.5 becomes 128 with alpha 128, while otherwise red stays 255.
        float k = premultiplied ? a : 1;
        Color4B c(static_cast<uint8_t>(clamp01(p.color.r) * k * 255 + 0.5f),
                  static_cast<uint8_t>(clamp01(p.color.g) * k * 255 + 0.5f),
                  static_cast<uint8_t>(clamp01(p.color.b) * k * 255 + 0.5f), static_cast<uint8_t>(a * 255 + 0.5f));
        Vertex q[4];
        textureCoordsForRect(Rect(0, 0, tw, th), false, tw, th, q);
        for (int i = 0; i < 4; ++i) {
            Vec2 v = (r != 0 ? corners[i].rotated(r) : corners[i]) + at;
            q[i].x = v.x;
            q[i].y = v.y;
            q[i].color = c;
        }
        addQuadVertices(q);
    }
    // Premultiplied colours already carry alpha: SRC_ALPHA as the source factor would apply it twice.
    BlendFunc wanted = blend_;
    if (premultiplied && blend_.src == kGlSrcAlpha) blend_.src = kGlOne;
    QuadListNode::draw(renderer, nodeToWorld, flags);
    // The substitute factor is for this draw only; the configured blend has to survive for
    // isBlendAdditive and for a later texture with another alpha format.
    blend_ = wanted;
}

}  // namespace eng
