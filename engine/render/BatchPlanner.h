#pragma once
// Groups a frame's commands, given in draw order, into draw calls. A command joins the nearest earlier
// batch of the same state when it overlaps nothing drawn between that batch and itself: every pixel still
// meets the same commands in the same order, so the picture stays the same to the bit, while commands of
// one texture that the node order interleaves with others (a HUD drawn from two sheets and a font) go out
// together. A batch that could not reach back to its equal goes forward to it on the same terms. Stencil
// steps are barriers: they end every batch and nothing moves across them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/Renderer.h"

namespace eng {

class BatchPlanner {
public:
    // The rectangle a command may touch, in design units.
    struct Bounds {
        float minX = 0, minY = 0, maxX = 0, maxY = 0;
    };
    struct Command {
        bool barrier = false;
        bool skip = false;  // draws nothing (outside the picture): in no batch, in nobody's way
        Bounds bounds;
        // A command of four vertices gives them as corners (any order): then only their hull counts, not
        // the bounds (a turned bullet's bounds are far larger than the bullet).
        bool quad = false;
        float cornerX[4] = {}, cornerY[4] = {};
        uint32_t vertexCount = 0;
    };
    struct Batch {
        bool barrier = false;
        std::vector<size_t> commands;  // positions in the planned list, in the order they draw
        Bounds bounds;                 // of every command in it
        uint32_t vertexCount = 0;
    };

    // The command for these vertices (world units): their bounds, and the corners of a four-vertex one.
    // A position that is not a number makes the command overlap everything.
    static Command commandFor(const Vertex* vertices, int count);

    // Whether bounds lie wholly outside the picture (0, 0)-(width, height), by more than `margin`.
    static bool outside(const Bounds& b, float width, float height, float margin) {
        return b.maxX + margin < 0 || b.maxY + margin < 0 || b.minX - margin > width || b.minY - margin > height;
    }

    // Two commands closer than this count as overlapping (one pixel in design units keeps rounding out).
    void setMargin(float designUnits) { margin_ = designUnits; }
    // How many batches back a command looks for its own, and how many pairs of commands a frame may test
    // (past that nothing more moves): the work stays bounded on frames of many states.
    static constexpr size_t kLookBack = 64;
    static constexpr size_t kPairTests = 1 << 16;

    // `same(a, b)`: whether commands a and b (positions in `commands`) may share a draw call. With
    // `reorder` off only neighbours join (the plain run-length grouping). A batch holds at most
    // `maxVertices` vertices.
    template <typename SameState>
    void plan(const std::vector<Command>& commands, SameState same, uint32_t maxVertices, bool reorder);

    const std::vector<Batch>& batches() const { return batches_; }
    size_t batchCount() const { return count_; }
    // Whether any command draws out of the order it was given in.
    bool reordered() const { return reordered_; }

private:
    Batch& open(bool barrier, size_t command);
    void add(Batch& b, size_t command);
    // Whether command c may be drawn before everything in b.
    bool clearOf(const Batch& b, const Command& c) const;
    // Whether every command of batch `from` may be drawn after everything up to batch `to` (not included).
    bool clearBetween(size_t from, size_t to) const;
    // Moves every command of `from` to the front of `to`, leaving `from` empty.
    void prepend(Batch& from, Batch& to);
    // Drops the emptied batches.
    void compact();
    bool apart(const Bounds& a, const Bounds& b) const {
        return a.maxX + margin_ < b.minX || b.maxX + margin_ < a.minX || a.maxY + margin_ < b.minY ||
               b.maxY + margin_ < a.minY;
    }
    // Whether two commands are more than the margin apart: their bounds, then the quads' own edges.
    bool apart(const Command& a, const Command& b) const;

    const std::vector<Command>* commands_ = nullptr;
    std::vector<Batch> batches_;  // the first count_ are this frame's; the rest keep their storage
    size_t count_ = 0;
    float margin_ = 1;
    bool reordered_ = false;
    mutable size_t pairTests_ = 0;  // left this frame
};

template <typename SameState>
void BatchPlanner::plan(const std::vector<Command>& commands, SameState same, uint32_t maxVertices, bool reorder) {
    commands_ = &commands;
    count_ = 0;
    reordered_ = false;
    pairTests_ = kPairTests;
    size_t frontier = 0;  // the first batch after the last barrier
    for (size_t i = 0; i < commands.size(); ++i) {
        const Command& c = commands[i];
        if (c.skip) continue;
        if (c.barrier) {
            open(true, i);
            frontier = count_;
            continue;
        }
        size_t target = count_;
        const size_t floor = count_ - frontier > kLookBack ? count_ - kLookBack : frontier;
        for (size_t k = count_; k > floor; --k) {
            const Batch& b = batches_[k - 1];
            if (same(b.commands.front(), i) && b.vertexCount + c.vertexCount <= maxVertices) {
                target = k - 1;
                break;
            }
            if (!reorder || !clearOf(b, c)) break;
        }
        if (target == count_) {
            open(false, i);
            continue;
        }
        if (target + 1 != count_) reordered_ = true;
        add(batches_[target], i);
    }
    // A batch that could not reach back to its equal may still go forward to it: it joins the later one's
    // front when nothing in between overlaps it.
    if (reorder) {
        for (size_t j = 1; j < count_; ++j) {
            if (batches_[j].barrier) continue;
            const size_t floor = j > kLookBack ? j - kLookBack : 0;
            for (size_t i = j; i > floor; --i) {
                Batch& earlier = batches_[i - 1];
                if (earlier.barrier) break;
                if (earlier.commands.empty()) continue;
                if (!same(earlier.commands.front(), batches_[j].commands.front())) continue;
                if (earlier.vertexCount + batches_[j].vertexCount <= maxVertices && clearBetween(i - 1, j)) {
                    prepend(earlier, batches_[j]);
                    reordered_ = true;
                }
                break;
            }
        }
        compact();
    }
    commands_ = nullptr;
}

}  // namespace eng
