#pragma once
// Cubic Bezier moves of a node's position.
#include "engine/action/Action.h"
#include "engine/base/Types.h"

namespace eng {

// The curve's end point and its two control points. Offsets from the start for BezierBy, positions in the
// parent's space for BezierTo.
struct BezierConfig {
    Vec2 endPosition;
    Vec2 controlPoint1;
    Vec2 controlPoint2;
};

// Follows the curve relative to where the node is when the action starts.
class BezierBy : public ActionInterval {
public:
    static RefPtr<BezierBy> create(float seconds, const BezierConfig& config);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    // The same curve run backwards from its end, as offsets.
    RefPtr<Action> reverse() const override;

    const BezierConfig& getConfig() const { return config_; }

protected:
    BezierBy() = default;
    bool initWithDuration(float seconds, const BezierConfig& config);

    BezierConfig config_;
    Vec2 start_;
};

// Follows the curve from where the node is when the action starts, through absolute control points to an
// absolute end point. Its reverse negates the configuration as BezierBy's does (it is the relative move
// back only when the configuration is read as offsets).
class BezierTo : public BezierBy {
public:
    static RefPtr<BezierTo> create(float seconds, const BezierConfig& config);

    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    BezierTo() = default;
};

}  // namespace eng
