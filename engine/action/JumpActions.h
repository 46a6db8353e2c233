#pragma once
// Parabolic hops while moving in a straight line.
#include "engine/action/Action.h"
#include "engine/base/Types.h"

namespace eng {

// Moves by `delta` in `jumps` equal hops of peak `height` (design units) above the straight line.
class JumpBy : public ActionInterval {
public:
    // Null when jumps is negative.
    static RefPtr<JumpBy> create(float seconds, const Vec2& delta, float height, int jumps);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

protected:
    JumpBy() = default;
    bool initWithDuration(float seconds, const Vec2& delta, float height, int jumps);

    Vec2 delta_;
    float height_ = 0;
    int jumps_ = 1;
    Vec2 start_, end_;
};

// Hops to `position`, starting where the node is when the action starts. No reverse.
class JumpTo : public JumpBy {
public:
    static RefPtr<JumpTo> create(float seconds, const Vec2& position, float height, int jumps);

    void startWithTarget(Node* target) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

protected:
    JumpTo() = default;
    bool initWithDuration(float seconds, const Vec2& position, float height, int jumps);

    Vec2 to_;
};

}  // namespace eng
