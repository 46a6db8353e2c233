#pragma once
// The world transforms of the parents of the nodes that bodies follow, each worked out once per pass over
// the bodies instead of once per body (a layer of fish or of bullets is one parent to all of them).
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/base/Types.h"

namespace eng {

class Node;

class ParentPoses {
public:
    // Parent to world, exactly as the parent's getNodeToWorldTransform() gives it.
    const AffineTransform& toWorld(const Node* parent) { return entryFor(parent).toWorld; }
    // The same, and whether it only moves things (no turn, no scale), worked out once per parent.
    const AffineTransform& toWorld(const Node* parent, bool& onlyMoves) {
        const Entry& e = entryFor(parent);
        onlyMoves = e.onlyMoves;
        return e.toWorld;
    }
    // World to parent, exactly as the parent's getWorldToNodeTransform() gives it.
    const AffineTransform& toParent(const Node* parent) {
        Entry& e = entryFor(parent);
        if (!e.inverted) invert(e);
        return e.toParent;
    }
    // The node moved: what was kept for it, or for anything under it, is worked out again when asked.
    void moved(const Node* node) {
        if (!(lineageMarks_ & markOf(node))) return;  // surely none of the lineage
        for (const Node* n : lineage_)
            if (n == node) return forgetUnder(node);
    }
    void clear() {
        entries_.clear();
        lineage_.clear();
        lineageMarks_ = 0;
    }

    // Turns worked out from a node's rotation and x scale (the key holds both, bit for bit), kept from pass to
    // pass: bodies of a kind (shots fired the same way, nets growing alike) come back to the same few turns.
    bool knownTurn(uint64_t key, float& turn) const {
        const TurnEntry& e = turns_[turnSlot(key)];
        if (!e.used || e.key != key) return false;
        turn = e.turn;
        return true;
    }
    void keepTurn(uint64_t key, float turn) { turns_[turnSlot(key)] = {key, turn, true}; }
    // The cosine and sine of an angle (radians) worked out before, kept the same way.
    bool knownAxis(double angle, double& cos, double& sin) const {
        const AxisEntry& e = axes_[axisSlot(angle)];
        if (!e.used || std::memcmp(&e.angle, &angle, sizeof angle) != 0) return false;
        cos = e.cos;
        sin = e.sin;
        return true;
    }
    void keepAxis(double angle, double cos, double sin) { axes_[axisSlot(angle)] = {angle, cos, sin, true}; }

private:
    struct Entry {
        const Node* parent;
        AffineTransform toWorld, toParent;
        bool inverted;
        bool onlyMoves;
    };
    // Bodies of one parent mostly come one after another in a pass: the parent asked for last answers first.
    Entry& entryFor(const Node* parent) {
        if (last_ < entries_.size() && entries_[last_].parent == parent) return entries_[last_];
        return findEntry(parent);
    }
    Entry& findEntry(const Node* parent);
    static void invert(Entry& e);
    void forgetUnder(const Node* node);
    std::vector<Entry> entries_;
    // Every node on the way up from each parent kept (and perhaps some kept no more): a node that is none of
    // them moves nothing kept.
    std::vector<const Node*> lineage_;
    // One bit per node of the lineage, picked by its address: a node whose bit is clear is none of them.
    uint64_t lineageMarks_ = 0;
    static uint64_t markOf(const Node* node) {
        return uint64_t{1} << ((reinterpret_cast<uintptr_t>(node) * 0x9E3779B97F4A7C15ull) >> 58);
    }
    size_t last_ = 0;  // the entry asked for last
    struct TurnEntry {
        uint64_t key;
        float turn;
        bool used;
    };
    static constexpr int kTurnSlotBits = 12;
    static size_t turnSlot(uint64_t key) { return (key * 0x9E3779B97F4A7C15ull) >> (64 - kTurnSlotBits); }
    std::array<TurnEntry, size_t{1} << kTurnSlotBits> turns_{};
    struct AxisEntry {
        double angle, cos, sin;
        bool used;
    };
    static constexpr int kAxisSlotBits = 10;
    static size_t axisSlot(double angle) {
        uint64_t bits;
        std::memcpy(&bits, &angle, sizeof bits);
        return (bits * 0x9E3779B97F4A7C15ull) >> (64 - kAxisSlotBits);
    }
    std::array<AxisEntry, size_t{1} << kAxisSlotBits> axes_{};
};

}  // namespace eng
