#pragma once
// An absolute cubic Bezier move that turns the fish to where it swims on every step.
#include "engine/action/BezierActions.h"

class myBezierTo : public eng::BezierTo {
public:
    static eng::RefPtr<myBezierTo> create(float duration, const eng::BezierConfig& config);

    void update(float t) override;
    eng::RefPtr<eng::Action> clone() const override;

protected:
    myBezierTo() = default;
};
