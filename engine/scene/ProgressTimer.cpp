/*
 * Shows part of a sprite's picture according to a percentage, either as a growing bar or as a
 * clock-like sweep. Shapes are worked out in a unit square, where (0, 0) is the bottom left, and
 * then mapped onto the sprite's quad, which supplies positions and texture coordinates together.
 * The setters only clamp and store values; the geometry is regenerated whenever it is drawn or
 * asked for. Drawing transforms a copy to world space and submits it with the sprite's texture and
 * blend.
 */
#include "engine/scene/ProgressTimer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/scene/Sprite.h"

namespace eng {

namespace {
Vec2 clamp01(const Vec2& v) { return {std::clamp(v.x, 0.0f, 1.0f), std::clamp(v.y, 0.0f, 1.0f)}; }
constexpr float kTwoPi = 2 * kPi;
}  // namespace

RefPtr<ProgressTimer> ProgressTimer::create(Sprite* sprite) {
    if (!sprite) {
        log("ProgressTimer::create: no sprite given");
        return nullptr;
    }
    RefPtr<ProgressTimer> p(new ProgressTimer());
    if (!p->init()) return nullptr;
    p->setSprite(sprite);
    return p;
}

bool ProgressTimer::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

void ProgressTimer::setType(Type type) {
    type_ = type;
    markDirty();
}

void ProgressTimer::setPercentage(float percent) {
    percentage_ = std::clamp(percent, 0.0f, 100.0f);
    markDirty();
}

void ProgressTimer::setMidpoint(const Vec2& midpoint) {
    midpoint_ = clamp01(midpoint);
    markDirty();
}

void ProgressTimer::setBarChangeRate(const Vec2& rate) {
    barChangeRate_ = clamp01(rate);
    markDirty();
}

void ProgressTimer::setReverseDirection(bool reverse) {
    reverse_ = reverse;
    markDirty();
}

// Null is refused and the old sprite stays. The content size is copied at this moment, so a later
// change of the sprite's size does not reach this node until the sprite is set again.
void ProgressTimer::setSprite(Sprite* sprite) {
    if (!sprite) {
        log("ProgressTimer::setSprite: no sprite given");
        return;
    }
    sprite_ = sprite;
    setContentSize(sprite->getContentSize());
    markDirty();
}

// The reference points at a member that the next rebuild refills, including the one in draw, so
// callers should copy what they want to keep.
const std::vector<Vertex>& ProgressTimer::getVertices() const {
    rebuild();
    return vertices_;
}

const std::vector<uint16_t>& ProgressTimer::getIndices() const {
    rebuild();
    return indices_;
}

Vertex ProgressTimer::vertexAt(float a, float b) const {
    // Bilinear over bottom-left, bottom-right, top-left, top-right: right for turned and flipped frames too.
    const Vertex* q = sprite_->getQuad();
    // The weights add up to 1; a = 0.5, b = 0 gives the middle of the bottom edge. Colour is left
    // for rebuild to fill in.
    float w0 = (1 - a) * (1 - b), w1 = a * (1 - b), w2 = (1 - a) * b, w3 = a * b;
    Vertex v;
    v.x = w0 * q[0].x + w1 * q[1].x + w2 * q[2].x + w3 * q[3].x;
    v.y = w0 * q[0].y + w1 * q[1].y + w2 * q[2].y + w3 * q[3].y;
    v.u = w0 * q[0].u + w1 * q[1].u + w2 * q[2].u + w3 * q[3].u;
    v.v = w0 * q[0].v + w1 * q[1].v + w2 * q[2].v + w3 * q[3].v;
    return v;
}

void ProgressTimer::rebuild() const {
    // Rebuilt on every request: the sprite's frame or colour may have changed meanwhile, and the shape has
    // at most seven vertices. The vectors keep their capacity, so this does not allocate after the first.
    vertices_.clear();
    indices_.clear();
    dirty_ = false;
    // Leaves both vectors empty, which draw takes as nothing to show. The builders rely on this
    // test, as they use the sprite unchecked.
    if (!sprite_ || percentage_ <= 0) return;
    if (type_ == Type::Radial)
        buildRadial();
    else
        buildBar();
    Texture2D* tex = sprite_->getTexture();
    const Color3B& own = getDisplayedColor();
    const Color3B& pic = sprite_->getColor();
    // Tints multiply on a 0..255 scale and round down: 128 with 128 gives 64. Opacity below
    // combines the same way.
    Color3B c(static_cast<uint8_t>(own.r * pic.r / 255), static_cast<uint8_t>(own.g * pic.g / 255),
              static_cast<uint8_t>(own.b * pic.b / 255));
    auto opacity = static_cast<uint8_t>(getDisplayedOpacity() * sprite_->getOpacity() / 255);
    Color4B vc = vertexColor(c, opacity, !tex || tex->hasPremultipliedAlpha());
    for (Vertex& v : vertices_) v.color = vc;
}

void ProgressTimer::buildBar() const {
    Vec2 m = midpoint_;
    // Mirrors the midpoint only on axes that change with the percentage; a fixed axis fills its
    // whole extent anyway.
    if (reverse_) {
        if (barChangeRate_.x > 0) m.x = 1 - m.x;
        if (barChangeRate_.y > 0) m.y = 1 - m.y;
    }
    const float alpha = percentage_ / 100.0f;
    // The visible extent along each axis, placed so that it grows away from the midpoint.
    float fx = (1 - barChangeRate_.x) + barChangeRate_.x * alpha;
    float fy = (1 - barChangeRate_.y) + barChangeRate_.y * alpha;
    // At 25 percent with change rate 1, a midpoint of 0.5 gives the span 0.375 to 0.625, and a
    // midpoint of 0 gives 0 to 0.25. A midpoint within 0..1 keeps both ends inside the picture.
    float x0 = m.x * (1 - fx), y0 = m.y * (1 - fy);
    float x1 = x0 + fx, y1 = y0 + fy;
    vertices_.push_back(vertexAt(x0, y0));
    vertices_.push_back(vertexAt(x1, y0));
    vertices_.push_back(vertexAt(x0, y1));
    vertices_.push_back(vertexAt(x1, y1));
    for (uint16_t i : {0, 1, 2, 2, 1, 3}) indices_.push_back(i);
}

// Builds a triangle fan around the midpoint: up to 12 o'clock, through the corners already passed,
// to the point where the sweep ends. At 25 percent from the centre, the rim is (0.5, 1), (1, 1),
// (1, 0.5), making two triangles.
void ProgressTimer::buildRadial() const {
    const Vec2 m = midpoint_;
    const float sweep = percentage_ / 100.0f * kTwoPi;
    const float dir = reverse_ ? -1.0f : 1.0f;
    // Angle of a point seen from the midpoint, measured from 12 o'clock in the sweep's direction, 0..2pi.
    auto angleOf = [&](const Vec2& p) {
        // The arguments are x then y, the reverse of the usual order, which puts zero straight up
        // and makes angles grow clockwise. A negative dir mirrors x and so the sweep.
        float a = std::atan2(dir * (p.x - m.x), p.y - m.y);
        return a < 0 ? a + kTwoPi : a;
    };
    // Where the ray at `angle` leaves the unit square.
    auto edgeAt = [&](float angle) {
        Vec2 d(dir * std::sin(angle), std::cos(angle));
        // The nearest side in the ray's direction wins. Components close to zero are skipped to
        // avoid dividing by them, and the final clamp absorbs rounding.
        float t = 1e30f;
        if (d.x > 1e-7f) t = std::min(t, (1 - m.x) / d.x);
        if (d.x < -1e-7f) t = std::min(t, -m.x / d.x);
        if (d.y > 1e-7f) t = std::min(t, (1 - m.y) / d.y);
        if (d.y < -1e-7f) t = std::min(t, -m.y / d.y);
        return Vec2(std::clamp(m.x + d.x * t, 0.0f, 1.0f), std::clamp(m.y + d.y * t, 0.0f, 1.0f));
    };

    vertices_.push_back(vertexAt(m.x, m.y));
    vertices_.push_back(vertexAt(m.x, 1));  // 12 o'clock
    std::array<std::pair<float, Vec2>, 4> corners = {
        {{0, Vec2(1, 1)}, {0, Vec2(1, 0)}, {0, Vec2(0, 0)}, {0, Vec2(0, 1)}}};
    for (auto& c : corners) c.first = angleOf(c.second);
    // The fan needs its rim in sweep order, and which corner comes first depends on the midpoint
    // and direction.
    std::sort(corners.begin(), corners.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [angle, corner] : corners) {
        // Skips a corner that coincides with the midpoint, one straight up that the 12 o'clock
        // vertex already covers, and those not reached yet.
        if (corner == m || angle <= 0 || angle >= sweep) continue;
        vertices_.push_back(vertexAt(corner.x, corner.y));
    }
    // A full turn closes exactly on the starting point instead of trusting the sine of a rounded 2
    // pi.
    Vec2 end = percentage_ >= 100 ? Vec2(m.x, 1) : edgeAt(sweep);
    vertices_.push_back(vertexAt(end.x, end.y));
    for (size_t i = 1; i + 1 < vertices_.size(); ++i) {
        indices_.push_back(0);
        indices_.push_back(static_cast<uint16_t>(i));
        indices_.push_back(static_cast<uint16_t>(i + 1));
    }
}

void ProgressTimer::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint32_t) {
    rebuild();
    // The vertices are also empty without a sprite, so this order of tests protects the texture
    // call.
    if (vertices_.empty() || !sprite_->getTexture()) return;
    // The copy leaves vertices_ in node space for getVertices. It is a member because the command
    // stores only pointers to its arrays, which must not refer to locals of this call.
    world_.assign(vertices_.begin(), vertices_.end());
    for (Vertex& v : world_) {
        Vec2 p = nodeToWorld.apply(Vec2(v.x, v.y));
        v.x = p.x;
        v.y = p.y;
    }
    TrianglesCommand cmd;
    cmd.texture = sprite_->getTexture();
    // A shader set on this node takes precedence over the sprite's.
    cmd.program = getShaderProgram() ? getShaderProgram() : sprite_->getShaderProgram();
    cmd.uniforms = &getUniforms();
    cmd.blend = sprite_->getBlendFunc();
    cmd.globalZOrder = getGlobalZOrder();
    cmd.vertices = world_.data();
    cmd.vertexCount = static_cast<int>(world_.size());
    cmd.indices = indices_.data();
    cmd.indexCount = static_cast<int>(indices_.size());
    renderer.addTriangles(cmd);
}

}  // namespace eng
