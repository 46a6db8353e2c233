#pragma once
// A collision shape of a physics body: a box, or the hollow box that keeps bodies inside the screen.
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Types.h"
#include "engine/physics/PhysicsMaterial.h"

struct cpShape;

namespace eng {

class PhysicsBody;

class PhysicsShape : public Ref {
public:
    enum class Type { Box, EdgeBox };

    // A solid box of `size` centred at `offset` from the body's position. Sizes below 0.01 are raised to it.
    static RefPtr<PhysicsShape> createBox(const Size& size, const PhysicsMaterial& material = {},
                                          const Vec2& offset = Vec2::ZERO);
    // The inside of a box of `size` centred at `offset`: four walls whose inner faces lie `border` / 2
    // inside the outline. The walls reach kEdgeDepth units outwards, so that a fast small body cannot jump
    // through them in one step.
    static RefPtr<PhysicsShape> createEdgeBox(const Size& size, const PhysicsMaterial& material = {},
                                              float border = 1.0f, const Vec2& offset = Vec2::ZERO);
    static constexpr float kEdgeDepth = 64.0f;

    ~PhysicsShape() override;

    Type getType() const { return type_; }
    // The body this shape belongs to; null when detached or when the body has been destroyed.
    PhysicsBody* getBody() const { return body_; }
    const PhysicsMaterial& getMaterial() const { return material_; }
    void setMaterial(const PhysicsMaterial& material);
    Size getSize() const { return size_; }
    Vec2 getOffset() const { return offset_; }
    // Square design units; 0 for an edge box.
    float getArea() const;
    // Moment of inertia of this shape about the body's position for a given mass.
    double getMoment(double mass) const;

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }

private:
    friend class PhysicsBody;
    friend class PhysicsWorld;
    PhysicsShape(Type type, const Size& size, const PhysicsMaterial& material, const Vec2& offset);

    Type type_;
    Size size_;
    PhysicsMaterial material_;
    Vec2 offset_;
    int tag_ = 0;
    PhysicsBody* body_ = nullptr;
    std::vector<cpShape*> cpShapes_;  // one polygon for a box, four segments for an edge box
    int touching_ = 0;                // pairs of its Chipmunk shapes begun and not yet separated
};

}  // namespace eng
