#pragma once
// Runs an action faster or slower than the clock.
#include "engine/action/Action.h"

namespace eng {

// Steps `inner` with dt x speed; done when the inner action is. The speed may change while it runs.
class Speed : public Action {
public:
    // Null (and a log line) for a null inner action.
    static RefPtr<Speed> create(RefPtr<Action> inner, float speed);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

    float getSpeed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }
    Action* getInnerAction() const { return inner_.get(); }

protected:
    Speed() = default;

    RefPtr<Action> inner_;
    float speed_ = 1;
};

}  // namespace eng
