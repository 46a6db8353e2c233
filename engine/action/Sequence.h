#pragma once
// Runs actions one after the other on the same target.
#include <vector>

#include "engine/action/Action.h"

namespace eng {

// Each action starts the moment the one before ends, with the time the frame had left over, so the whole
// ends exactly when the sum of the durations has passed. An instant inside runs exactly once, also when one
// long frame passes over several of them. Progress only moves forward through the steps: under an easing
// that overshoots, a finished step is never reopened (the sequence holds at its end). The actions are kept,
// not copied, so one action object must not run in two places at once.
class Sequence : public ActionInterval {
public:
    // Null (and a log line) for an empty list or a null entry.
    static RefPtr<Sequence> create(std::vector<RefPtr<FiniteTimeAction>> actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    // Copies every action.
    RefPtr<Action> clone() const override;
    // The reverses in reverse order; null when one of them has none.
    RefPtr<Action> reverse() const override;

    const std::vector<RefPtr<FiniteTimeAction>>& getActions() const { return actions_; }

protected:
    Sequence() = default;
    bool initWithActions(std::vector<RefPtr<FiniteTimeAction>> actions);

    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<double> ends_;  // end time of each action since the start, seconds
    size_t current_ = 0;        // the action now running (or next to run)
    bool currentStarted_ = false;
};

}  // namespace eng
