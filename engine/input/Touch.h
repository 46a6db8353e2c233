#pragma once
// One finger (or the mouse) in design units, y up.
#include "engine/base/Ref.h"
#include "engine/base/Types.h"

namespace eng {

class Touch : public Ref {
public:
    static RefPtr<Touch> create(int id, Vec2 location) {
        RefPtr<Touch> t(new Touch());
        t->id_ = id;
        t->location_ = t->previous_ = t->start_ = location;
        return t;
    }
    int getId() const { return id_; }
    Vec2 getLocation() const { return location_; }
    Vec2 getPreviousLocation() const { return previous_; }
    // Where the touch began.
    Vec2 getStartLocation() const { return start_; }
    Vec2 getDelta() const { return location_ - previous_; }
    // Moves the touch; the old location becomes the previous one.
    void moveTo(Vec2 location) {
        previous_ = location_;
        location_ = location;
    }

private:
    Touch() = default;
    int id_ = 0;
    Vec2 location_, previous_, start_;
};

}  // namespace eng
