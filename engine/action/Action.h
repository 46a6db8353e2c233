#pragma once
// Timed changes of a node. The action manager calls step(dt) once per update with the scaled frame time;
// an interval action turns that into update(t) with t the progress from 0 to 1. Subclasses override
// startWithTarget (call the base first), update, clone and reverse.
#include "engine/base/Ref.h"

namespace eng {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // Binds the action to its target and resets its progress; called by the action manager when it runs.
    virtual void startWithTarget(Node* target);
    // Called when the action finished (isDone) and is taken off its target.
    virtual void stop();
    // Advances by dt seconds.
    virtual void step(float dt);
    // Applies progress t in [0, 1] (instant actions get 1).
    virtual void update(float t);
    virtual bool isDone() const;

    // A fresh copy that has not started; null when the action cannot be copied.
    virtual RefPtr<Action> clone() const;
    // The action that undoes this one (not started); null when there is none.
    virtual RefPtr<Action> reverse() const;

    // The node being changed; null when not running.
    Node* getTarget() const { return target_; }
    void setTarget(Node* target) { target_ = target; }
    // The node the action was run on (wrappers may change the target of their inner action).
    Node* getOriginalTarget() const { return originalTarget_; }
    void setOriginalTarget(Node* target) { originalTarget_ = target; }

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    Node* target_ = nullptr;
    Node* originalTarget_ = nullptr;
    int tag_ = kInvalidTag;
};

// An action with a duration in seconds.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    void setDuration(float seconds) { duration_ = seconds; }

    // clone() and reverse() typed for composing sequences; every FiniteTimeAction subclass returns
    // FiniteTimeActions from clone and reverse.
    RefPtr<FiniteTimeAction> cloneFinite() const;
    RefPtr<FiniteTimeAction> reverseFinite() const;

protected:
    FiniteTimeAction() = default;
    float duration_ = 0;
};

// Runs over its duration. The first step applies update(0) and then the step's own time, so a 1 s action
// under 60 steps of 1/60 s ends on the 60th step; a hair of floating-point shortfall counts as done.
class ActionInterval : public FiniteTimeAction {
public:
    // Allowed shortfall (seconds) of elapsed time against the duration.
    static constexpr double kTimeTolerance = 1e-5;

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override;

    // Seconds run since start.
    float getElapsed() const { return static_cast<float>(elapsed_); }
    bool isFirstTick() const { return firstTick_; }

    RefPtr<ActionInterval> cloneInterval() const;
    RefPtr<ActionInterval> reverseInterval() const;

protected:
    ActionInterval() = default;
    // Sets the duration (negative counts as 0); returns true for the convenience of subclass inits.
    bool initWithDuration(float seconds);

    double elapsed_ = 0;
    bool firstTick_ = true;
};

// Happens at once: its first step calls update(1) and it is done.
class ActionInstant : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return done_; }

protected:
    ActionInstant() = default;
    bool done_ = false;
};

}  // namespace eng
