#pragma once
// What a node asks of whoever runs its actions. The action floor's ActionManager is the one runner; a node
// knows only this much of it, so the scene graph does not depend on the actions that move it.
#include <cstddef>

#include "engine/base/Ref.h"

namespace eng {

class Action;
class Node;

class ActionRunner : public Ref {
public:
    // Starts `action` on `target`; `paused` applies only when the target has no actions yet.
    virtual void addAction(Action* action, Node* target, bool paused) = 0;
    virtual void removeAction(Action* action) = 0;
    virtual void removeActionByTag(int tag, Node* target) = 0;
    virtual void removeAllActionsByTag(int tag, Node* target) = 0;
    virtual void removeAllActionsFromTarget(Node* target) = 0;
    virtual Action* getActionByTag(int tag, Node* target) const = 0;
    virtual size_t getNumberOfRunningActionsInTarget(Node* target) const = 0;
    virtual void pauseTarget(Node* target) = 0;
    virtual void resumeTarget(Node* target) = 0;
};

}  // namespace eng
