#pragma once
// What a contact listener is told about a touching pair of shapes.
#include <cstddef>

#include "engine/base/Types.h"
#include "engine/physics/PhysicsShape.h"

struct cpArbiter;

namespace eng {

class PhysicsBody;
class PhysicsShape;

struct PhysicsContactData {
    static constexpr int kPointMax = 2;
    Vec2 points[kPointMax];
    int count = 0;
    Vec2 normal;  // from shape A towards shape B
};

class PhysicsContact {
public:
    enum class EventCode { None, Begin, PreSolve, PostSolve, Separate };

    PhysicsShape* getShapeA() const { return shapeA_; }
    PhysicsShape* getShapeB() const { return shapeB_; }
    // Null once the body has been destroyed (by an earlier listener, for example).
    PhysicsBody* getBodyA() const { return shapeA_ ? shapeA_->getBody() : nullptr; }
    PhysicsBody* getBodyB() const { return shapeB_ ? shapeB_->getBody() : nullptr; }
    EventCode getEventCode() const { return eventCode_; }
    // Contact points of the current step (world coordinates); empty on separate. Read from Chipmunk on the
    // first call in each callback, so listeners that never ask pay nothing.
    const PhysicsContactData& getContactData() const;
    // Whether the masks let this pair push each other.
    bool collidesPhysically() const { return collide_; }

private:
    friend class PhysicsWorld;
    PhysicsContact() = default;

    PhysicsShape* shapeA_ = nullptr;
    PhysicsShape* shapeB_ = nullptr;
    EventCode eventCode_ = EventCode::None;
    cpArbiter* arbiter_ = nullptr;  // while a callback runs: where the points come from
    mutable PhysicsContactData data_;
    mutable bool dataRead_ = false;
    bool collide_ = false;
    bool reported_ = false;  // the contact-test masks match: listeners hear of it
    bool begun_ = false;     // listeners were told of the begin
    size_t slot_ = 0;        // index among the world's live contacts
};

// Lets a pre-solve listener change this step's collision response.
class PhysicsContactPreSolve {
public:
    // The pair stops touching (no more pre-solve, no push) until the shapes separate.
    void ignore();
    bool isIgnored() const { return ignored_; }
    float getRestitution() const;
    void setRestitution(float restitution);
    float getFriction() const;
    void setFriction(float friction);

private:
    friend class PhysicsWorld;
    explicit PhysicsContactPreSolve(cpArbiter* arbiter) : arbiter_(arbiter) {}
    cpArbiter* arbiter_;
    bool ignored_ = false;
};

}  // namespace eng
