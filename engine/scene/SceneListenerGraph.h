#pragma once
// The scene graph's answers to the event dispatcher: node state and the drawing order of listening nodes.
#include "engine/input/ListenerGraph.h"

namespace eng {

class SceneListenerGraph : public ListenerGraph {
public:
    // The one the Director hands its dispatcher.
    static const SceneListenerGraph* shared();

    bool isRunning(const Node* node) const override;
    bool isPaused(const Node* node) const override;
    Ref* holdable(Node* node) const override;
    void appendChildren(const Node* node, std::vector<Node*>& out) const override;
    std::vector<Node*> drawingOrder(const std::vector<Node*>& nodes, bool needVisible) const override;
};

}  // namespace eng
