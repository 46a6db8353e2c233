#pragma once
// The order in which a frame's commands execute: sorted by global z-order, stable. A clipping node's
// commands (from its BeginWrite to its End) stay together as one group that sorts at the clipping node's
// own z; inside the group the shape's commands and the content's commands sort among themselves. A child
// with its own global z-order therefore moves only within its clip and never draws outside it.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/render/Renderer.h"

namespace eng {

class DrawOrder {
public:
    // What the order needs to know of command i.
    struct Key {
        float z = 0;
        bool stencil = false;
        StencilOp op = StencilOp::BeginWrite;
    };

    // Fills order with the indices 0..keys.size()-1 in execution order. A clip left open runs to the end
    // of the frame; a stray BeginTest or End outside any clip sorts as a plain command.
    void sort(const std::vector<Key>& keys, std::vector<size_t>& order);

private:
    static constexpr size_t kNone = static_cast<size_t>(-1);
    // A plain command, or a clip group with its shape and content.
    struct Unit {
        float z = 0;
        size_t command = kNone;
        size_t begin = kNone, test = kNone, end = kNone;
        std::vector<Unit> shape, content;
    };
    std::vector<Unit> parseLevel(size_t& i, bool inGroup);
    void emit(std::vector<Unit>& units);

    const std::vector<Key>* keys_ = nullptr;
    std::vector<size_t>* order_ = nullptr;
};

}  // namespace eng
