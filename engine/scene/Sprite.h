#pragma once
// A textured quad: a whole texture, a rectangle of it, or a sprite frame from a sheet.
//
// Texture coordinates: u runs left to right, v top to bottom over the stored pixels (v = 0 is the first
// row, the top of the picture). Colour and opacity go into the vertex colours; with a premultiplied
// texture the colour is multiplied by the opacity too. The blend function follows the texture's alpha
// (premultiplied: ONE, ONE_MINUS_SRC_ALPHA; straight: SRC_ALPHA, ONE_MINUS_SRC_ALPHA) until setBlendFunc
// picks one.
#include <string>

#include "engine/cache/SpriteFrame.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Node.h"

namespace eng {

class Sprite : public Node {
public:
    // An empty sprite (no texture, nothing drawn).
    static RefPtr<Sprite> create();
    // A missing or bad picture gives an empty sprite and a log line, so callers never hold null.
    static RefPtr<Sprite> create(const std::string& imageFile);
    // `rect` in pixels from the picture's top-left.
    static RefPtr<Sprite> create(const std::string& imageFile, const Rect& rect);
    static RefPtr<Sprite> createWithTexture(Texture2D* texture);
    static RefPtr<Sprite> createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false);
    static RefPtr<Sprite> createWithSpriteFrame(SpriteFrame* frame);
    // From the SpriteFrameCache; a missing frame gives an empty sprite and a log line.
    static RefPtr<Sprite> createWithSpriteFrameName(const std::string& frameName);

    bool init() override;

    // Takes the frame's texture, rect, rotation, offset and original size (content size).
    void setSpriteFrame(SpriteFrame* frame);
    // From the SpriteFrameCache; nothing changes when the frame is missing (logged).
    void setSpriteFrame(const std::string& frameName);
    // The frame shown; one is made up for a sprite built from a texture or rect.
    SpriteFrame* getSpriteFrame() const;
    bool isFrameDisplayed(SpriteFrame* frame) const;
    // Keeps the rect only when it still fits; else shows the whole texture.
    void setTexture(Texture2D* texture);
    // Loads through the TextureCache; missing pictures are logged and change nothing.
    void setTexture(const std::string& imageFile);
    Texture2D* getTexture() const { return texture_.get(); }

    // Pixels of the texture, untrimmed size = content size.
    void setTextureRect(const Rect& rect);
    void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rectRotated_; }
    // Where the drawn quad sits inside the content box (trim offset), y up.
    const Vec2& getOffsetPosition() const { return offsetPosition_; }

    void setFlippedX(bool flipped);
    void setFlippedY(bool flipped);
    bool isFlippedX() const { return flippedX_; }
    bool isFlippedY() const { return flippedY_; }

    void setBlendFunc(const BlendFunc& blend);
    const BlendFunc& getBlendFunc() const { return blend_; }

    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;

    // Bottom-left, bottom-right, top-left, top-right, in node space (positions, colours, uv).
    const Vertex* getQuad() const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint32_t flags) override;

protected:
    Sprite() = default;
    bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    void updateQuadPositions();
    void updateQuadTexCoords();
    // Marks the vertex colours stale: nothing is drawn headless, so they are worked out when the quad is
    // next drawn or read.
    void updateQuadColors() { colorsStale_ = true; }
    void refreshQuadColors() const;
    void updateDefaultBlend();

    RefPtr<Texture2D> texture_;
    mutable RefPtr<SpriteFrame> frame_;
    Rect rect_;
    bool rectRotated_ = false;
    Vec2 unflippedOffset_;  // the frame's offset, pixels, y up
    Vec2 offsetPosition_;
    bool flippedX_ = false, flippedY_ = false;
    BlendFunc blend_ = BlendFunc::ALPHA_PREMULTIPLIED;
    bool blendSet_ = false;
    mutable Vertex quad_[4];
    mutable bool colorsStale_ = true;
};

// The uv of the four corners (bl, br, tl, tr) of a picture at `rect` (pixels; a rotated one is stored
// turned 90 degrees clockwise) on a texture of the given size.
void textureCoordsForRect(const Rect& rect, bool rotated, float texWidth, float texHeight, Vertex quad[4]);
// Vertex colour for a node colour and opacity; premultiplied when the texture is.
Color4B vertexColor(const Color3B& color, uint8_t opacity, bool premultiplied);

}  // namespace eng
