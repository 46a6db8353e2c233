#pragma once
// Runs actions together on the same target.
#include <vector>

#include "engine/action/Action.h"

namespace eng {

// All actions start at once; the spawn lasts as long as the longest. Each action ends at its own duration
// (instants at the start). The actions are kept, not copied.
class Spawn : public ActionInterval {
public:
    // Null (and a log line) for an empty list or a null entry.
    static RefPtr<Spawn> create(const std::vector<RefPtr<FiniteTimeAction>>& actions);

    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    RefPtr<Action> clone() const override;
    // The reverses, together; null when one of them has none.
    RefPtr<Action> reverse() const override;

    const std::vector<RefPtr<FiniteTimeAction>>& getActions() const { return actions_; }

protected:
    Spawn() = default;
    bool initWithActions(const std::vector<RefPtr<FiniteTimeAction>>& actions);

    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<char> finished_;
};

}  // namespace eng
