/*
 * Provides the steps plan() builds draw calls from. commandFor() reduces vertices to bounds and,
 * for four of them, corners; the apart() tests then decide whether two commands could touch the
 * same pixels. When unsure they answer overlapping, which may cost a draw call but keeps the
 * order. plan() looks back for a batch to join through clearOf(), then moves batches forward
 * through clearBetween() and prepend(); compact() comes last because prepend() leaves holes. The
 * helpers index through commands_, which is set only while plan() runs.
 */
#include "engine/render/BatchPlanner.h"

#include <algorithm>
#include <cmath>

namespace eng {

BatchPlanner::Command BatchPlanner::commandFor(const Vertex* vertices, int count) {
    Command c;
    Bounds& b = c.bounds;
    b = Bounds{INFINITY, INFINITY, -INFINITY, -INFINITY};
    bool numbers = true;
    for (int i = 0; i < count; ++i) {
        const Vertex& v = vertices[i];
        // Only NaN differs from itself. The flag is needed because std::min and std::max here keep
        // the old bound when the vertex is NaN, which would hide it.
        numbers = numbers && v.x == v.x && v.y == v.y;
        b.minX = std::min(b.minX, v.x);
        b.maxX = std::max(b.maxX, v.x);
        b.minY = std::min(b.minY, v.y);
        b.maxY = std::max(b.maxY, v.y);
    }
    c.vertexCount = static_cast<uint32_t>(std::max(count, 0));
    if (!numbers || count <= 0) {
        // Endless bounds are apart from nothing, so no other command moves across this one.
        b = Bounds{-INFINITY, -INFINITY, INFINITY, INFINITY};
        return c;
    }
    c.quad = count == 4;
    if (c.quad) {
        for (int i = 0; i < 4; ++i) {
            c.cornerX[i] = vertices[i].x;
            c.cornerY[i] = vertices[i].y;
        }
    }
    return c;
}

// Slots past count_ are reused with their vectors' capacity. emplace_back may move the batches, so
// references taken before this call may dangle.
BatchPlanner::Batch& BatchPlanner::open(bool barrier, size_t command) {
    if (count_ == batches_.size()) batches_.emplace_back();
    Batch& b = batches_[count_++];
    b.barrier = barrier;
    b.commands.clear();
    b.commands.push_back(command);
    b.bounds = (*commands_)[command].bounds;
    b.vertexCount = (*commands_)[command].vertexCount;
    return b;
}

void BatchPlanner::add(Batch& b, size_t command) {
    const Command& c = (*commands_)[command];
    b.commands.push_back(command);
    b.bounds.minX = std::min(b.bounds.minX, c.bounds.minX);
    b.bounds.minY = std::min(b.bounds.minY, c.bounds.minY);
    b.bounds.maxX = std::max(b.bounds.maxX, c.bounds.maxX);
    b.bounds.maxY = std::max(b.bounds.maxY, c.bounds.maxY);
    b.vertexCount += c.vertexCount;
}

namespace {

// The corners of a command: its quad's, or its bounds'.
void cornersOf(const BatchPlanner::Command& c, float x[4], float y[4]) {
    if (c.quad) {
        std::copy(c.cornerX, c.cornerX + 4, x);
        std::copy(c.cornerY, c.cornerY + 4, y);
        return;
    }
    x[0] = x[2] = c.bounds.minX;
    x[1] = x[3] = c.bounds.maxX;
    y[0] = y[1] = c.bounds.minY;
    y[2] = y[3] = c.bounds.maxY;
}

// Whether the points of a and b lie more than `margin` apart along the axis (nx, ny). Any axis that parts
// the points parts their hulls, so a wrong guess of the shape only ever says "overlapping".
bool partedAlong(float nx, float ny, const float ax[4], const float ay[4], const float bx[4], const float by[4],
                 float margin) {
    const float length = std::sqrt(nx * nx + ny * ny);
    // Coinciding corners give a zero-length side, which has no direction to test; the negated form
    // also catches NaN.
    if (!(length > 0)) return false;
    float aMin = INFINITY, aMax = -INFINITY, bMin = INFINITY, bMax = -INFINITY;
    for (int i = 0; i < 4; ++i) {
        // Dividing by length puts projections in design units, so margin compares directly: along
        // (3, 4), the point (5, 0) lands at 15 / 5 = 3.
        const float pa = (ax[i] * nx + ay[i] * ny) / length, pb = (bx[i] * nx + by[i] * ny) / length;
        aMin = std::min(aMin, pa);
        aMax = std::max(aMax, pa);
        bMin = std::min(bMin, pb);
        bMax = std::max(bMax, pb);
    }
    return aMax + margin < bMin || bMax + margin < aMin;
}

}  // namespace

bool BatchPlanner::apart(const Command& a, const Command& b) const {
    if (apart(a.bounds, b.bounds)) return true;
    if (!a.quad && !b.quad) return false;  // two rectangles: their bounds were the whole test
    // Sides through endless bounds part nothing for sure.
    for (const Bounds* x : {&a.bounds, &b.bounds})
        if (!std::isfinite(x->minX) || !std::isfinite(x->minY) || !std::isfinite(x->maxX) ||
            !std::isfinite(x->maxY))
            return false;
    float ax[4], ay[4], bx[4], by[4];
    cornersOf(a, ax, ay);
    cornersOf(b, bx, by);
    // The normals of the quads' sides (corners bottom-left, bottom-right, top-left, top-right as queued; in
    // another order some axes are diagonals, which only finds fewer partings).
    static const int kSide[4][2] = {{0, 1}, {1, 3}, {3, 2}, {2, 0}};
    for (int shape = 0; shape < 2; ++shape) {
        const float* x = shape == 0 ? ax : bx;
        const float* y = shape == 0 ? ay : by;
        // A plain rectangle's sides follow the x and y axes, which the bounds test has already
        // tried.
        if (!(shape == 0 ? a.quad : b.quad)) continue;
        for (const auto& side : kSide) {
            const float ex = x[side[1]] - x[side[0]], ey = y[side[1]] - y[side[0]];
            if (partedAlong(-ey, ex, ax, ay, bx, by, margin_)) return true;
        }
    }
    return false;
}

bool BatchPlanner::clearOf(const Batch& b, const Command& c) const {
    if (b.barrier) return false;
    if (apart(b.bounds, c.bounds)) return true;
    // The whole batch is charged before testing, even if its first pair overlaps. Running out
    // refuses the move, which leaves more draw calls but keeps the order.
    if (pairTests_ < b.commands.size()) return false;
    pairTests_ -= b.commands.size();
    for (size_t k : b.commands)
        if (!apart((*commands_)[k], c)) return false;
    return true;
}

bool BatchPlanner::clearBetween(size_t from, size_t to) const {
    const Batch& moving = batches_[from];
    for (size_t k = from + 1; k < to; ++k) {
        const Batch& b = batches_[k];
        if (b.barrier) return false;
        // A batch emptied by prepend() keeps its old bounds, so they must not block the move.
        if (b.commands.empty() || apart(b.bounds, moving.bounds)) continue;
        for (size_t c : moving.commands)
            if (!clearOf(b, (*commands_)[c])) return false;
    }
    return true;
}

// Appending and then swapping puts from's commands first and keeps both vectors' storage: from {1,
// 4} and to {7, 9} leave {1, 4, 7, 9} in to.
void BatchPlanner::prepend(Batch& from, Batch& to) {
    from.commands.insert(from.commands.end(), to.commands.begin(), to.commands.end());
    from.commands.swap(to.commands);
    from.commands.clear();
    to.bounds.minX = std::min(to.bounds.minX, from.bounds.minX);
    to.bounds.minY = std::min(to.bounds.minY, from.bounds.minY);
    to.bounds.maxX = std::max(to.bounds.maxX, from.bounds.maxX);
    to.bounds.maxY = std::max(to.bounds.maxY, from.bounds.maxY);
    to.vertexCount += from.vertexCount;
    from.vertexCount = 0;
}

void BatchPlanner::compact() {
    size_t kept = 0;
    for (size_t k = 0; k < count_; ++k) {
        if (!batches_[k].barrier && batches_[k].commands.empty()) continue;
        // Swapping keeps the emptied batches' storage past count_ for open(): A, empty, B becomes
        // A, B, empty with count_ 2.
        if (kept != k) std::swap(batches_[kept], batches_[k]);
        ++kept;
    }
    count_ = kept;
}

}  // namespace eng
