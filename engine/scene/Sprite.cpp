/*
 * Builds and draws a single textured quad. The factories and setters settle on a texture, a pixel
 * rect, a trim offset and a content size, and setTextureRect turns these into the corner positions
 * and texture coordinates held in quad_. Colours are handled apart: a change only marks them
 * stale, and refreshQuadColors works them out for getQuad or draw. draw moves a copy of the quad
 * into world space and hands it to the renderer. The offset and content size must be in place
 * before the positions are computed, since those derive from both.
 */
#include "engine/scene/Sprite.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/cache/TextureCache.h"

namespace eng {

// A texture with no size leaves q untouched, which also avoids dividing by zero. For a rotated
// picture the rect still holds the upright size, so the stored region is size.height wide and
// size.width tall. A 30x40 picture at (10, 20) on a 100x100 texture covers x 10 to 50 and y 20 to
// 50, and its bottom-left corner gets u 0.1, v 0.2.
void textureCoordsForRect(const Rect& r, bool rotated, float tw, float th, Vertex q[4]) {
    if (tw <= 0 || th <= 0) return;
    if (!rotated) {
        float l = r.origin.x / tw, rt = (r.origin.x + r.size.width) / tw;
        float t = r.origin.y / th, b = (r.origin.y + r.size.height) / th;
        q[0].u = l, q[0].v = b;
        q[1].u = rt, q[1].v = b;
        q[2].u = l, q[2].v = t;
        q[3].u = rt, q[3].v = t;
    } else {
        // Turned clockwise: the picture's top edge lies along the region's right side.
        float l = r.origin.x / tw, rt = (r.origin.x + r.size.height) / tw;
        float t = r.origin.y / th, b = (r.origin.y + r.size.width) / th;
        q[0].u = l, q[0].v = t;   // bottom-left
        q[1].u = l, q[1].v = b;   // bottom-right
        q[2].u = rt, q[2].v = t;  // top-left
        q[3].u = rt, q[3].v = b;  // top-right
    }
}

Color4B vertexColor(const Color3B& c, uint8_t opacity, bool premultiplied) {
    if (!premultiplied) return Color4B(c, opacity);
    // Adding 127 before the division rounds to the nearest value instead of down: 100 at opacity
    // 130 gives 13127 / 255 = 51, where plain division would give 50. Full opacity leaves the
    // channel unchanged.
    auto mul = [opacity](uint8_t v) { return static_cast<uint8_t>((v * opacity + 127) / 255); };
    return Color4B(mul(c.r), mul(c.g), mul(c.b), opacity);
}

RefPtr<Sprite> Sprite::create() {
    RefPtr<Sprite> s(new Sprite());
    if (!s->init()) return nullptr;
    return s;
}

RefPtr<Sprite> Sprite::create(const std::string& imageFile) {
    RefPtr<Sprite> s = create();
    if (!s) return nullptr;
    // When the picture can't be loaded the sprite stays as create() left it: no texture and an
    // empty rect, which draw skips.
    if (Texture2D* t = TextureCache::getInstance()->addImage(imageFile))
        s->initWithTexture(t, Rect(Vec2::ZERO, t->getContentSize()), false);
    return s;
}

RefPtr<Sprite> Sprite::create(const std::string& imageFile, const Rect& rect) {
    RefPtr<Sprite> s = create();
    if (!s) return nullptr;
    if (Texture2D* t = TextureCache::getInstance()->addImage(imageFile)) s->initWithTexture(t, rect, false);
    return s;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture2D* texture) {
    RefPtr<Sprite> s = create();
    if (s && texture) s->initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()), false);
    return s;
}

RefPtr<Sprite> Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    RefPtr<Sprite> s = create();
    if (s && texture) s->initWithTexture(texture, rect, rotated);
    return s;
}

RefPtr<Sprite> Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    RefPtr<Sprite> s = create();
    if (!s) return nullptr;
    if (frame)
        s->setSpriteFrame(frame);
    else
        log("Sprite: null sprite frame");
    return s;
}

RefPtr<Sprite> Sprite::createWithSpriteFrameName(const std::string& frameName) {
    RefPtr<Sprite> s = create();
    if (!s) return nullptr;
    if (SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName)) s->setSpriteFrame(f);
    return s;
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    updateQuadColors();
    return true;
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    texture_ = texture;
    frame_.reset();
    // Cleared before setTextureRect, which reads it for the positions; an offset left from an
    // earlier frame would shift the new quad.
    unflippedOffset_ = Vec2::ZERO;
    updateDefaultBlend();
    setTextureRect(rect, rotated, rect.size);
    return true;
}

// Without a texture the premultiplied blend is chosen, the same assumption refreshQuadColors
// makes, so blend and colours agree.
void Sprite::updateDefaultBlend() {
    if (blendSet_) return;
    blend_ = (!texture_ || texture_->hasPremultipliedAlpha()) ? BlendFunc::ALPHA_PREMULTIPLIED
                                                              : BlendFunc::ALPHA_NON_PREMULTIPLIED;
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    if (!frame) {
        log("Sprite: null sprite frame");
        return;
    }
    // setTextureRect drops frame_, which may be the last reference when the caller passes back the
    // frame already shown. This holds it until it is stored again at the end.
    RefPtr<SpriteFrame> keep = frame;
    if (texture_.get() != frame->getTexture()) {
        texture_ = frame->getTexture();
        updateDefaultBlend();
    }
    unflippedOffset_ = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
    frame_ = keep;
}

void Sprite::setSpriteFrame(const std::string& frameName) {
    if (SpriteFrame* f = SpriteFrameCache::getInstance()->getSpriteFrameByName(frameName)) setSpriteFrame(f);
}

// Made on first request and cached in frame_ until the texture or rect changes. Null when there is
// neither a frame nor a texture.
SpriteFrame* Sprite::getSpriteFrame() const {
    if (!frame_ && texture_)
        frame_ = SpriteFrame::createWithTexture(texture_.get(), rect_, rectRotated_, unflippedOffset_,
                                                getContentSize());
    return frame_.get();
}

// Compares by value, so another frame object describing the same region of the same texture counts
// as displayed.
bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    return frame && frame->getTexture() == texture_.get() && frame->getRect() == rect_ &&
           frame->isRotated() == rectRotated_ && frame->getOffset() == unflippedOffset_;
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture == texture_.get()) return;
    // Colours asked for earlier follow the texture they were asked for with (its premultiplied alpha).
    if (colorsStale_) refreshQuadColors();
    texture_ = texture;
    frame_.reset();
    updateDefaultBlend();
    // The rect and content size survive losing the texture, so the node keeps its size and a later
    // texture can reuse the rect.
    if (!texture_) return;
    Size ts = texture_->getContentSize();
    // A rotated rect takes up its height across the texture and its width down it: 30x40 needs 40
    // pixels to the right of its origin and 30 below.
    bool fits = rect_.size.width > 0 && rect_.size.height > 0 &&
                rect_.origin.x + (rectRotated_ ? rect_.size.height : rect_.size.width) <= ts.width &&
                rect_.origin.y + (rectRotated_ ? rect_.size.width : rect_.size.height) <= ts.height;
    if (fits) {
        updateQuadTexCoords();
    } else {
        unflippedOffset_ = Vec2::ZERO;
        setTextureRect(Rect(Vec2::ZERO, ts), false, ts);
    }
}

void Sprite::setTexture(const std::string& imageFile) {
    if (Texture2D* t = TextureCache::getInstance()->addImage(imageFile)) {
        // Clearing the pointer gets past the early return in setTexture when the cache hands back
        // the texture already shown; the zero rect makes the fit test fail, so the full size is
        // taken.
        texture_.reset();  // a new picture shows whole
        rect_ = Rect::ZERO;
        setTexture(t);
    }
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    frame_.reset();
    rect_ = rect;
    rectRotated_ = rotated;
    // Must come before updateQuadPositions, which centres the quad in the content size.
    setContentSize(untrimmedSize);
    updateQuadPositions();
    updateQuadTexCoords();
    updateQuadColors();
}

// The offset runs from the centre of the content box to the centre of the trimmed rect, so
// flipping just negates it. With content 100x80, rect 60x40 and offset (10, -5) the quad starts at
// (30, 15); flipped in x it starts at (10, 15).
void Sprite::updateQuadPositions() {
    Vec2 rel = unflippedOffset_;
    if (flippedX_) rel.x = -rel.x;
    if (flippedY_) rel.y = -rel.y;
    const Size& cs = getContentSize();
    offsetPosition_ = Vec2(rel.x + (cs.width - rect_.size.width) / 2, rel.y + (cs.height - rect_.size.height) / 2);
    float x1 = offsetPosition_.x, y1 = offsetPosition_.y;
    float x2 = x1 + rect_.size.width, y2 = y1 + rect_.size.height;
    quad_[0].x = x1, quad_[0].y = y1;
    quad_[1].x = x2, quad_[1].y = y1;
    quad_[2].x = x1, quad_[2].y = y2;
    quad_[3].x = x2, quad_[3].y = y2;
}

void Sprite::updateQuadTexCoords() {
    if (!texture_) return;
    // Written afresh from the rect on each call, so the swaps below start from unflipped values
    // and don't build up.
    textureCoordsForRect(rect_, rectRotated_, static_cast<float>(texture_->getPixelsWide()),
                         static_cast<float>(texture_->getPixelsHigh()), quad_);
    auto swapUv = [this](int a, int b) {
        std::swap(quad_[a].u, quad_[b].u);
        std::swap(quad_[a].v, quad_[b].v);
    };
    if (flippedX_) {
        swapUv(0, 1);
        swapUv(2, 3);
    }
    if (flippedY_) {
        swapUv(0, 2);
        swapUv(1, 3);
    }
}

void Sprite::refreshQuadColors() const {
    colorsStale_ = false;
    Color4B c =
        vertexColor(getDisplayedColor(), getDisplayedOpacity(), !texture_ || texture_->hasPremultipliedAlpha());
    for (Vertex& v : quad_) v.color = c;
}

const Vertex* Sprite::getQuad() const {
    if (colorsStale_) refreshQuadColors();
    return quad_;
}

void Sprite::setFlippedX(bool flipped) {
    if (flippedX_ == flipped) return;
    flippedX_ = flipped;
    // The positions change too, because a trimmed picture's margins swap sides along with its
    // pixels.
    updateQuadPositions();
    updateQuadTexCoords();
}

void Sprite::setFlippedY(bool flipped) {
    if (flippedY_ == flipped) return;
    flippedY_ = flipped;
    updateQuadPositions();
    updateQuadTexCoords();
}

void Sprite::setBlendFunc(const BlendFunc& blend) {
    blend_ = blend;
    // From here on updateDefaultBlend leaves the blend alone, even when the texture changes.
    blendSet_ = true;
}

void Sprite::updateDisplayedOpacity(uint8_t parentOpacity) {
    Node::updateDisplayedOpacity(parentOpacity);
    updateQuadColors();
}

void Sprite::updateDisplayedColor(const Color3B& parentColor) {
    Node::updateDisplayedColor(parentColor);
    updateQuadColors();
}

void Sprite::draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint32_t) {
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return;
    refreshQuadColors();
    Vertex world[4];
    for (int i = 0; i < 4; ++i) {
        // Works on a copy: quad_ has to stay in node space for getQuad and for the next draw.
        world[i] = quad_[i];
        Vec2 p = nodeToWorld.apply(Vec2(quad_[i].x, quad_[i].y));
        world[i].x = p.x;
        world[i].y = p.y;
    }
    TrianglesCommand cmd;
    cmd.texture = texture_.get();
    cmd.program = getShaderProgram();
    cmd.uniforms = &getUniforms();
    cmd.blend = blend_;
    cmd.globalZOrder = getGlobalZOrder();
    renderer.addQuad(cmd, world);
}

}  // namespace eng
