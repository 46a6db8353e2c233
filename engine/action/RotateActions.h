#pragma once
// Rotation changes (degrees, clockwise).
#include "engine/action/Action.h"

namespace eng {

// Turns to `degrees` the short way round (at most half a turn), from the node's rotation when the action
// starts, and ends on `degrees` exactly (the same angle as start + turn, modulo 360). No reverse.
class RotateTo : public ActionInterval {
public:
    static RefPtr<RotateTo> create(float seconds, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    RotateTo() = default;
    bool initWithDuration(float seconds, float degrees);

    float to_ = 0;
    float start_ = 0, delta_ = 0;
};

// Turns by `degrees` (any amount, several turns included).
class RotateBy : public ActionInterval {
public:
    static RefPtr<RotateBy> create(float seconds, float degrees);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

protected:
    RotateBy() = default;
    bool initWithDuration(float seconds, float degrees);

    float delta_ = 0;
    float start_ = 0, end_ = 0;
};

}  // namespace eng
