#pragma once
// Drive a ProgressTimer's percentage over time. Other targets are left alone (logged).
#include "engine/action/Action.h"

namespace eng {

class ProgressTimer;

// From the timer's percentage when the action starts to `percent` (0-100). No reverse.
class ProgressTo : public ActionInterval {
public:
    static RefPtr<ProgressTo> create(float seconds, float percent);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;

protected:
    ProgressTo() = default;
    bool initWithDuration(float seconds, float percent);

    float to_ = 100;
    float from_ = 0;
    ProgressTimer* timer_ = nullptr;
};

// From `fromPercent` to `toPercent`; its reverse runs the other way.
class ProgressFromTo : public ActionInterval {
public:
    static RefPtr<ProgressFromTo> create(float seconds, float fromPercent, float toPercent);

    void startWithTarget(Node* target) override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

protected:
    ProgressFromTo() = default;
    bool initWithDuration(float seconds, float fromPercent, float toPercent);

    float from_ = 0, to_ = 100;
    ProgressTimer* timer_ = nullptr;
};

}  // namespace eng
