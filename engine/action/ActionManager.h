#pragma once
// Runs actions on nodes. It is driven as an update target of a Scheduler (the Director's, or a node's own),
// so that scheduler's time scale and pause apply to its actions. A running action keeps its target alive.
// Removing actions or targets from inside an action is safe; actions added during an update start on the
// next one.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/action/Action.h"
#include "engine/base/Ref.h"
#include "engine/scene/ActionRunner.h"

namespace eng {

class Node;
class Scheduler;

class ActionManager : public ActionRunner {
public:
    static RefPtr<ActionManager> create();
    ActionManager();
    ~ActionManager() override;

    // Starts `action` on `target` (startWithTarget is called now; the first step comes with the next
    // update). `paused` applies only when the target has no actions yet; otherwise it keeps its state.
    void addAction(Action* action, Node* target, bool paused) override;
    void removeAction(Action* action) override;
    void removeActionByTag(int tag, Node* target) override;
    void removeAllActionsByTag(int tag, Node* target) override;
    void removeAllActionsFromTarget(Node* target) override;
    void removeAllActions();
    Action* getActionByTag(int tag, Node* target) const override;
    size_t getNumberOfRunningActionsInTarget(Node* target) const override;
    size_t getNumberOfRunningActions() const;

    void pauseTarget(Node* target) override;
    void resumeTarget(Node* target) override;
    bool isTargetPaused(Node* target) const;

    // Removes the actions of every live action manager (nodes' own ones too), so that targets kept only by
    // their actions go. The Director calls it when it is destroyed.
    static void removeAllActionsEverywhere();

    // Steps every action by dt seconds.
    void update(float dt);

    // Makes `scheduler` drive this manager (null detaches). Keeps the scheduler alive while attached.
    void scheduleOn(Scheduler* scheduler, int priority = INT32_MIN);
    Scheduler* getScheduler() const;

private:
    struct Slot {
        RefPtr<Action> action;
        uint64_t addedInWalk = 0;  // walk serial when added during a walk; such actions wait a frame
    };
    struct Element {
        RefPtr<Node> target;
        std::vector<Slot> actions;
        size_t live = 0;  // slots holding an action
        bool paused = false;
        bool removed = false;
        bool holes = false;  // a slot emptied during a walk, closed up by the next compact
    };

    Element* find(Node* target) const;
    void removeSlot(Element& e, size_t index);
    void removeElement(Element& e);
    void compact();

    std::vector<std::unique_ptr<Element>> elements_;
    std::unordered_map<Node*, Element*> byTarget_;
    std::vector<std::unique_ptr<Element>> deadBuffer_;  // compact's scratch, kept for its capacity
    uint64_t walkSerial_ = 0;
    int walking_ = 0;
    bool needsCompact_ = false;
    // The action being stepped is held by its slot alone; one removed during its own step is kept here
    // until the step returns.
    Action* stepping_ = nullptr;
    RefPtr<Action> steppedAndRemoved_;
    RefPtr<Scheduler> scheduler_;
};

}  // namespace eng
