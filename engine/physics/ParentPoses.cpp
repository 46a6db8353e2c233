/*
 * Keeps the world transforms of the few parents asked for lately, dropping the oldest when full. A
 * miss also records the parent's ancestors, so that a moved node can be matched quickly to the
 * entries it affects.
 */
#include "engine/physics/ParentPoses.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace eng {

// The reference is good only until an entry is added or dropped.
ParentPoses::Entry& ParentPoses::findEntry(const Node* parent) {
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].parent == parent) {
            last_ = i;
            return entries_[i];
        }
    // A handful of parents in any scene; the oldest goes when there are many.
    constexpr size_t kKept = 8;
    if (entries_.size() == kKept) entries_.erase(entries_.begin());
    const AffineTransform toWorld = parent->getNodeToWorldTransform();
    const bool onlyMoves = toWorld.a == 1 && toWorld.b == 0 && toWorld.c == 0 && toWorld.d == 1;
    entries_.push_back({parent, toWorld, AffineTransform(), false, onlyMoves});
    for (const Node* n = parent; n; n = n->getParent())
        if (std::find(lineage_.begin(), lineage_.end(), n) == lineage_.end()) {
            lineage_.push_back(n);
            lineageMarks_ |= markOf(n);
        }
    last_ = entries_.size() - 1;
    return entries_.back();
}

void ParentPoses::invert(Entry& e) {
    e.toParent = e.toWorld.inverse();
    e.inverted = true;
}

// Erasing may leave last_ past the end or on another parent; entryFor checks for both.
void ParentPoses::forgetUnder(const Node* node) {
    for (size_t i = 0; i < entries_.size();) {
        bool under = false;
        for (const Node* n = entries_[i].parent; n && !under; n = n->getParent()) under = n == node;
        if (under)
            entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

}  // namespace eng
