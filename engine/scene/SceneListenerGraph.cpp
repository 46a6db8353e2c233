/*
 * Answers questions about nodes from their live state, keeping none of its own. The main work is
 * drawingOrder: it climbs from each given node to its root, walks each distinct root's tree to
 * pick out the given nodes, then sorts them by global z-order, so the node drawn last comes last.
 */
#include "engine/scene/SceneListenerGraph.h"

#include <algorithm>
#include <unordered_set>

#include "engine/scene/Node.h"

namespace eng {

namespace {

// Walks a tree in drawing order, collecting the wanted nodes.
void walkDrawOrder(Node* node, bool needVisible, const std::unordered_set<Node*>& wanted,
                   std::vector<Node*>& out) {
    // A hidden node takes its whole subtree with it, even children that are visible themselves.
    if (needVisible && !node->isVisible()) return;
    // The split at local z-order 0 below relies on sorted children: negative ones are drawn before
    // the node, the rest after it.
    node->sortAllChildren();
    const auto& children = node->getChildren();
    size_t i = 0;
    for (; i < children.size() && children[i]->getLocalZOrder() < 0; ++i)
        walkDrawOrder(children[i], needVisible, wanted, out);
    if (wanted.count(node)) out.push_back(node);
    for (; i < children.size(); ++i) walkDrawOrder(children[i], needVisible, wanted, out);
}

}  // namespace

const SceneListenerGraph* SceneListenerGraph::shared() {
    static const SceneListenerGraph graph;
    return &graph;
}

bool SceneListenerGraph::isRunning(const Node* node) const { return node->isRunning(); }

bool SceneListenerGraph::isPaused(const Node* node) const { return node->isPaused(); }

Ref* SceneListenerGraph::holdable(Node* node) const {
    return node && node->getReferenceCount() > 0 ? node : nullptr;
}

void SceneListenerGraph::appendChildren(const Node* node, std::vector<Node*>& out) const {
    for (auto& child : node->getChildren()) out.push_back(child.get());
}

// Three nodes in tree order with global z-orders 0, 1, 0 come back as first, third, second. A node
// listed twice comes back once.
std::vector<Node*> SceneListenerGraph::drawingOrder(const std::vector<Node*>& nodes, bool needVisible) const {
    std::unordered_set<Node*> wanted(nodes.begin(), nodes.end());
    std::vector<Node*> roots;
    for (Node* node : nodes) {
        Node* root = node;
        while (root->getParent()) root = root->getParent();
        if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
    }
    std::vector<Node*> drawn;
    for (Node* root : roots) walkDrawOrder(root, needVisible, wanted, drawn);
    // The renderer sorts by global z-order (stable): the same order decides who is drawn last.
    std::stable_sort(drawn.begin(), drawn.end(),
                     [](Node* a, Node* b) { return a->getGlobalZOrder() < b->getGlobalZOrder(); });
    return drawn;
}

}  // namespace eng
