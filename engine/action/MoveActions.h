#pragma once
// Straight moves of a node's position (design units, in the parent's space).
#include "engine/action/Action.h"
#include "engine/base/Types.h"

namespace eng {

// Moves by `delta` from wherever the node is when the action starts.
class MoveBy : public ActionInterval {
public:
    static RefPtr<MoveBy> create(float seconds, const Vec2& delta);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

protected:
    MoveBy() = default;
    bool initWithDuration(float seconds, const Vec2& delta);

    Vec2 delta_;
    Vec2 start_, end_;
};

// Moves to `position`; the start is read from the node when the action starts. No reverse.
class MoveTo : public MoveBy {
public:
    static RefPtr<MoveTo> create(float seconds, const Vec2& position);

    void startWithTarget(Node* target) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

protected:
    MoveTo() = default;
    bool initWithDuration(float seconds, const Vec2& position);

    Vec2 to_;
};

}  // namespace eng
