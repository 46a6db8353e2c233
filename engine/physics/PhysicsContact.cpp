/*
 * Reads contact points out of Chipmunk's arbiter when a listener first asks and keeps them in the
 * contact, and passes a pre-solve listener's changes of restitution and friction on to the
 * arbiter, raising negative values to 0.
 */
#include "engine/physics/PhysicsContact.h"

#include <chipmunk/chipmunk.h>

#include <algorithm>

#include "engine/physics/PhysicsShape.h"

namespace eng {

const PhysicsContactData& PhysicsContact::getContactData() const {
    // Without an arbiter, as after a callback has ended, the data last stored is returned.
    if (dataRead_ || !arbiter_) return data_;
    dataRead_ = true;
    cpContactPointSet set = cpArbiterGetContactPointSet(arbiter_);
    data_.count = std::min(set.count, PhysicsContactData::kPointMax);
    for (int i = 0; i < data_.count; ++i)
        data_.points[i] =
            Vec2(static_cast<float>(set.points[i].pointA.x), static_cast<float>(set.points[i].pointA.y));
    data_.normal = Vec2(static_cast<float>(set.normal.x), static_cast<float>(set.normal.y));
    return data_;
}

// Only sets a flag: PhysicsWorld::tellPreSolve reads it once the listeners have run.
void PhysicsContactPreSolve::ignore() { ignored_ = true; }

float PhysicsContactPreSolve::getRestitution() const {
    return static_cast<float>(cpArbiterGetRestitution(arbiter_));
}
void PhysicsContactPreSolve::setRestitution(float r) { cpArbiterSetRestitution(arbiter_, std::max(r, 0.0f)); }
float PhysicsContactPreSolve::getFriction() const { return static_cast<float>(cpArbiterGetFriction(arbiter_)); }
void PhysicsContactPreSolve::setFriction(float f) { cpArbiterSetFriction(arbiter_, std::max(f, 0.0f)); }

}  // namespace eng
