/*
 * Builds the Chipmunk shapes behind a solid box or a four-walled edge box and keeps their surface
 * values in step with the material. Both factories create the shapes without a body, then call
 * setMaterial, which also stores the owning object in each shape's user data so that collision
 * callbacks can get back to it. The Chipmunk shapes belong to this object and are freed with it.
 */
#include "engine/physics/PhysicsShape.h"

#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsBody.h"

namespace eng {
namespace {
constexpr float kMinExtent = 0.01f;  // a zero-area polygon would upset the collision code
}

PhysicsShape::PhysicsShape(Type type, const Size& size, const PhysicsMaterial& material, const Vec2& offset)
    : type_(type), size_(size), material_(material), offset_(offset) {}

RefPtr<PhysicsShape> PhysicsShape::createBox(const Size& size, const PhysicsMaterial& material,
                                             const Vec2& offset) {
    Size s(std::max(std::fabs(size.width), kMinExtent), std::max(std::fabs(size.height), kMinExtent));
    RefPtr<PhysicsShape> shape(new PhysicsShape(Type::Box, s, material, offset));
    cpBB bb =
        cpBBNew(offset.x - s.width / 2, offset.y - s.height / 2, offset.x + s.width / 2, offset.y + s.height / 2);
    shape->cpShapes_.push_back(cpBoxShapeNew2(nullptr, bb, 0.0));
    shape->setMaterial(material);
    return shape;
}

RefPtr<PhysicsShape> PhysicsShape::createEdgeBox(const Size& size, const PhysicsMaterial& material, float border,
                                                 const Vec2& offset) {
    Size s(std::fabs(size.width), std::fabs(size.height));
    RefPtr<PhysicsShape> shape(new PhysicsShape(Type::EdgeBox, s, material, offset));
    border = std::max(border, 0.0f);
    // Each wall is a segment whose rounded body spans from the inner face outwards.
    double thickness = border / 2.0 + kEdgeDepth;
    double r = thickness / 2.0;
    // For a width of 100 and a border of 2, thickness is 65, r is 32.5 and hx is 50 - 1 + 32.5 =
    // 81.5. The wall then runs from 49, one unit inside the outline, to 114, which is 64 units
    // beyond it.
    double hx = s.width / 2.0 - border / 2.0 + r;   // centre line of the left and right walls
    double hy = s.height / 2.0 - border / 2.0 + r;  // centre line of the bottom and top walls
    cpVect o = cpv(offset.x, offset.y);
    cpVect corners[4] = {cpvadd(o, cpv(-hx, -hy)), cpvadd(o, cpv(hx, -hy)), cpvadd(o, cpv(hx, hy)),
                         cpvadd(o, cpv(-hx, hy))};
    for (int i = 0; i < 4; ++i)
        shape->cpShapes_.push_back(cpSegmentShapeNew(nullptr, corners[i], corners[(i + 1) % 4], r));
    shape->setMaterial(material);
    return shape;
}

PhysicsShape::~PhysicsShape() {
    for (cpShape* s : cpShapes_) cpShapeFree(s);
}

void PhysicsShape::setMaterial(const PhysicsMaterial& material) {
    // Compared before material_ is overwritten. Restitution and friction go straight to the
    // Chipmunk shapes, but density affects the body's mass, so the body has to be told.
    bool densityChanged = material.density != material_.density;
    material_ = material;
    for (cpShape* s : cpShapes_) {
        cpShapeSetElasticity(s, std::max(material.restitution, 0.0f));
        cpShapeSetFriction(s, std::max(material.friction, 0.0f));
        cpShapeSetUserData(s, this);
    }
    if (body_ && densityChanged) {
        body_->massDirty_ = true;
        body_->requestSync();
    }
}

float PhysicsShape::getArea() const { return type_ == Type::Box ? size_.width * size_.height : 0.0f; }

double PhysicsShape::getMoment(double mass) const {
    if (type_ != Type::Box) return 0.0;
    cpVect verts[4] = {cpv(-size_.width / 2.0, -size_.height / 2.0), cpv(-size_.width / 2.0, size_.height / 2.0),
                       cpv(size_.width / 2.0, size_.height / 2.0), cpv(size_.width / 2.0, -size_.height / 2.0)};
    // The corners are centred on zero and the offset is passed separately, so an off-centre box
    // gets the larger moment it has about the body's position.
    return cpMomentForPoly(mass, 4, verts, cpv(offset_.x, offset_.y), 0.0);
}

}  // namespace eng
