#pragma once
// Hit tests of the front-end panels: a touch hits a node when, in the node's parent space, it lies in the
// node's bounding box.
#include "engine/input/Touch.h"
#include "engine/scene/Node.h"

namespace TouchHit {

inline eng::Vec2 InParent(const eng::Node* node, const eng::Touch* touch) {
    const eng::Node* parent = node->getParent();
    return parent ? parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
}

inline bool Hits(const eng::Node* node, const eng::Touch* touch) {
    return node && node->getBoundingBox().containsPoint(InParent(node, touch));
}

// The node and every ancestor are visible.
inline bool IsShown(const eng::Node* node) {
    for (; node; node = node->getParent())
        if (!node->isVisible()) return false;
    return true;
}

}  // namespace TouchHit
