#pragma once
// What the event dispatcher needs to know of the nodes its scene-graph listeners hang on. The scene floor
// answers (SceneListenerGraph): the dispatcher is handed the drawing order instead of walking nodes itself.
#include <vector>

#include "engine/base/Ref.h"

namespace eng {

class Node;

class ListenerGraph {
public:
    virtual ~ListenerGraph() = default;
    virtual bool isRunning(const Node* node) const = 0;
    virtual bool isPaused(const Node* node) const = 0;
    // The node to hold while its listener's handler runs (the handler may remove it); null when nothing
    // holds the node yet.
    virtual Ref* holdable(Node* node) const = 0;
    virtual void appendChildren(const Node* node, std::vector<Node*>& out) const = 0;
    // Each of `nodes` (in the order their listeners were added, repeats allowed) once, in the order they are
    // drawn, first drawn first; with needVisible, nodes in hidden subtrees are left out.
    virtual std::vector<Node*> drawingOrder(const std::vector<Node*>& nodes, bool needVisible) const = 0;
};

}  // namespace eng
