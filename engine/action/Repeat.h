#pragma once
// Runs an action several times, or for ever.
#include "engine/action/Action.h"

namespace eng {

// Runs `inner` `times` times back to back (each round restarts it on the target, so "To" actions read their
// start again); lasts times x the inner duration. Instants inside fire once per round. Times 0 does nothing.
class Repeat : public ActionInterval {
public:
    // Null (and a log line) for a null inner action.
    static RefPtr<Repeat> create(RefPtr<FiniteTimeAction> inner, unsigned times);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

    FiniteTimeAction* getInnerAction() const { return inner_.get(); }
    unsigned getTimes() const { return times_; }

protected:
    Repeat() = default;
    bool initWithAction(RefPtr<FiniteTimeAction> inner, unsigned times);

    RefPtr<FiniteTimeAction> inner_;
    unsigned times_ = 0;
    unsigned roundsDone_ = 0;
    bool innerRunning_ = false;
};

// Runs `inner` again and again until stopped. Time left over when a round ends goes into the next round, so
// the rounds keep their rhythm whatever the frame length.
class RepeatForever : public Action {
public:
    // Null (and a log line) for a null inner action or one without duration.
    static RefPtr<RepeatForever> create(RefPtr<ActionInterval> inner);

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

    ActionInterval* getInnerAction() const { return inner_.get(); }

protected:
    RepeatForever() = default;
    bool initWithAction(RefPtr<ActionInterval> inner);

    RefPtr<ActionInterval> inner_;
};

}  // namespace eng
