#pragma once
// A Catmull-Rom move through way points (the first and last only steer the curve), turning the fish to
// where it swims.
#include <cstdint>
#include <vector>

#include "engine/action/Action.h"
#include "engine/base/Types.h"

struct WayPointSt {
    eng::Vec2 point;
    // Progress at which the segment that starts at this way point ends.
    float time = 0;
};

class myiTween : public eng::ActionInterval {
public:
    // Null for fewer than four way points.
    static eng::RefPtr<myiTween> create(float duration, const std::vector<WayPointSt>& wayPoints);

    void startWithTarget(eng::Node* target) override;
    void update(float t) override;
    eng::RefPtr<eng::Action> clone() const override;
    eng::RefPtr<eng::Action> reverse() const override { return nullptr; }

    // The curve at parameter p (0..1).
    eng::Vec2 PositionAt(float p) const;

protected:
    myiTween() = default;

    std::vector<WayPointSt> wayPoints_;
    uint8_t count_ = 0;
    float segmentStart_ = 0;
    uint8_t segmentIndex_ = 1;
    float segmentEnd_ = 0;
};
