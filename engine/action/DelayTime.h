#pragma once
// Waits; used to space the steps of a Sequence.
#include "engine/action/Action.h"

namespace eng {

class DelayTime : public ActionInterval {
public:
    static RefPtr<DelayTime> create(float seconds);

    void update(float t) override;
    RefPtr<Action> clone() const override;
    RefPtr<Action> reverse() const override;

protected:
    DelayTime() = default;
};

}  // namespace eng
