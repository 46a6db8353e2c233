#pragma once
// Contact callbacks, registered on a PhysicsWorld (PhysicsWorld::addContactListener).
// A listener hears only of pairs whose masks ask for contact reports (PhysicsBody::setContactTestBitmask).
#include <functional>

#include "engine/base/Ref.h"
#include "engine/physics/PhysicsContact.h"

namespace eng {

class EventListenerPhysicsContact : public Ref {
public:
    static RefPtr<EventListenerPhysicsContact> create() { return makeRef<EventListenerPhysicsContact>(); }

    // First step the shapes touch. False: the pair does not touch until they separate.
    std::function<bool(PhysicsContact&)> onContactBegin;
    // Every step they touch, before the collision is solved. False: no push this step, asked again next
    // step; PhysicsContactPreSolve::ignore(): not asked again until they separate.
    std::function<bool(PhysicsContact&, PhysicsContactPreSolve&)> onContactPreSolve;
    // After a step in which they were pushed apart.
    std::function<void(PhysicsContact&)> onContactPostSolve;
    // When the shapes stop touching (or one leaves the world) after a begin was reported.
    std::function<void(PhysicsContact&)> onContactSeparate;

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

private:
    bool enabled_ = true;
};

}  // namespace eng
