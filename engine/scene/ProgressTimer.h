#pragma once
// Shows part of a sprite's picture by a percentage: a pie slice (radial) or a clipped rectangle (bar).
//
// The timer draws the sprite's texture and texture rect itself; the sprite is not a child and its own
// position, anchor, scale and rotation play no part. The timer's content size is the sprite's.
// Coordinates of the midpoint are fractions of the picture (0,0 bottom left, 1,1 top right).
#include <cstdint>
#include <vector>

#include "engine/scene/Node.h"

namespace eng {

class Sprite;

class ProgressTimer : public Node {
public:
    enum class Type { Radial, Bar };

    // Null for a null sprite. Starts radial at 0 percent, midpoint (0.5, 0.5), bar change rate (1, 1).
    static RefPtr<ProgressTimer> create(Sprite* sprite);
    bool init() override;

    Type getType() const { return type_; }
    void setType(Type type);
    // 0-100, clamped.
    float getPercentage() const { return percentage_; }
    void setPercentage(float percent);
    // Radial: the centre of the pie. Bar: where the bar grows from (0 one side, 1 the other, 0.5 both ways).
    // Each coordinate clamped to 0..1.
    const Vec2& getMidpoint() const { return midpoint_; }
    void setMidpoint(const Vec2& midpoint);
    // Bar: how much each axis follows the percentage (1 fully, 0 not at all: always the whole extent);
    // clamped to 0..1.
    const Vec2& getBarChangeRate() const { return barChangeRate_; }
    void setBarChangeRate(const Vec2& rate);
    // Radial: counter-clockwise instead of clockwise from 12 o'clock. Bar: grows from the opposite side.
    bool isReverseDirection() const { return reverse_; }
    void setReverseDirection(bool reverse);

    Sprite* getSprite() const { return sprite_.get(); }
    // Null is refused (logged).
    void setSprite(Sprite* sprite);

    // The shape now shown, in node space: vertices (position, colour, uv) and triangle indices. Empty at
    // 0 percent. Radial: a fan around the midpoint; bar: one quad.
    const std::vector<Vertex>& getVertices() const;
    const std::vector<uint16_t>& getIndices() const;

    void draw(Renderer& renderer, const AffineTransform& nodeToWorld, uint32_t flags) override;

protected:
    ProgressTimer() = default;
    void markDirty() { dirty_ = true; }
    void rebuild() const;
    void buildRadial() const;
    void buildBar() const;
    // Picture fraction (a, b) to a vertex, interpolating the sprite's quad.
    Vertex vertexAt(float a, float b) const;

    RefPtr<Sprite> sprite_;
    Type type_ = Type::Radial;
    float percentage_ = 0;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 barChangeRate_{1, 1};
    bool reverse_ = false;

    mutable bool dirty_ = true;
    mutable std::vector<Vertex> vertices_;
    mutable std::vector<uint16_t> indices_;
    mutable std::vector<Vertex> world_;
};

}  // namespace eng
