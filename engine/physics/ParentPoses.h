#pragma once
// The world transforms of the parents of the nodes that bodies follow, each worked out once per pass over
// the bodies instead of once per body (a layer of fish or of bullets is one parent to all of them).
#include <vector>

#include "engine/base/Types.h"

namespace eng {

class Node;

class ParentPoses {
public:
    // Parent to world, exactly as the parent's getNodeToWorldTransform() gives it.
    const AffineTransform& toWorld(const Node* parent);
    // World to parent, exactly as the parent's getWorldToNodeTransform() gives it.
    const AffineTransform& toParent(const Node* parent);
    // The node moved: what was kept for it, or for anything under it, is worked out again when asked.
    void moved(const Node* node);
    void clear() {
        entries_.clear();
        lineage_.clear();
    }

private:
    struct Entry {
        const Node* parent;
        AffineTransform toWorld, toParent;
        bool inverted;
    };
    Entry& entryFor(const Node* parent);
    std::vector<Entry> entries_;
    // Every node on the way up from each parent kept (and perhaps some kept no more): a node that is none of
    // them moves nothing kept.
    std::vector<const Node*> lineage_;
    size_t last_ = 0;  // the entry asked for last
};

}  // namespace eng
