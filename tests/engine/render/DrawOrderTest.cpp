/*
 * Pins down the order in which a frame's queued commands are drawn. Each test builds a list of
 * keys, a z value with an optional stencil step, and compares the returned indices with the
 * expected drawing order. Plain commands go by z, with ties in queued order. A clip moves as one
 * block, placed by the z its steps carry, and its content is sorted within it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/render/DrawOrder.h"

using namespace eng;

namespace {

DrawOrder::Key cmd(float z) { return DrawOrder::Key{z, false, StencilOp::BeginWrite}; }
DrawOrder::Key clip(StencilOp op, float z = 0) { return DrawOrder::Key{z, true, op}; }

std::vector<size_t> orderOf(const std::vector<DrawOrder::Key>& keys) {
    DrawOrder order;
    std::vector<size_t> out;
    order.sort(keys, out);
    return out;
}

}  // namespace

TEST(DrawOrderTest, WithoutClipsSortsByZKeepingEqualsInOrder) {
    EXPECT_EQ(orderOf({cmd(2), cmd(0), cmd(1), cmd(0)}), (std::vector<size_t>{1, 3, 2, 0}));
    EXPECT_TRUE(orderOf({}).empty());
}

TEST(DrawOrderTest, ALongFrameKeepsEqualsInQueuedOrder) {
    // Enough commands that the sort does more than an insertion pass; few distinct z values, many ties.
    std::vector<DrawOrder::Key> keys;
    srand48(5);
    for (int i = 0; i < 500; ++i) keys.push_back(cmd(static_cast<float>(lrand48() % 7) - 3));
    std::vector<size_t> expected(keys.size());
    for (size_t i = 0; i < expected.size(); ++i) expected[i] = i;
    std::stable_sort(expected.begin(), expected.end(), [&](size_t a, size_t b) { return keys[a].z < keys[b].z; });
    EXPECT_EQ(orderOf(keys), expected);

    std::vector<DrawOrder::Key> sorted;
    for (size_t i : expected) sorted.push_back(keys[i]);
    std::vector<size_t> identity(sorted.size());
    for (size_t i = 0; i < identity.size(); ++i) identity[i] = i;
    EXPECT_EQ(orderOf(sorted), identity);
}

TEST(DrawOrderTest, ANanZStillGivesEveryCommandOnce) {
    std::vector<DrawOrder::Key> keys;
    // Every fifth z is NaN, which compares false with everything, so no particular order is
    // expected, only each index once.
    for (int i = 0; i < 40; ++i) keys.push_back(cmd(i % 5 == 0 ? std::nanf("") : static_cast<float>(40 - i)));
    std::vector<size_t> out = orderOf(keys);
    std::sort(out.begin(), out.end());
    ASSERT_EQ(out.size(), keys.size());
    for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], i);
}

TEST(DrawOrderTest, NestedClipsKeepTheirContentInsideAtEveryLevel) {
    // 0 z3 | 1 BW z1 | 2 shape | 3 BT | 4 z9 | 5 BW z0 | 6 shape | 7 BT | 8 z-4 | 9 End | 10 z-1 | 11 End |
    // 12 z2
    std::vector<DrawOrder::Key> keys = {
        cmd(3),  clip(StencilOp::BeginWrite, 1), cmd(0),  clip(StencilOp::BeginTest, 1),
        cmd(9),  clip(StencilOp::BeginWrite, 0), cmd(0),  clip(StencilOp::BeginTest, 0),
        cmd(-4), clip(StencilOp::End, 0),        cmd(-1), clip(StencilOp::End, 1),
        cmd(2)};
    // The outer clip, 1 to 11, counts as z 1 and so precedes 12 and 0. Inside it, 10 at -1 comes
    // before the inner clip at 0, and 4 at 9 after it. The -4 of 8 cannot lift it out of the inner
    // clip.
    EXPECT_EQ(orderOf(keys), (std::vector<size_t>{1, 2, 3, 10, 5, 6, 7, 8, 9, 4, 11, 12, 0}));
}

TEST(DrawOrderTest, AnOpenClipRunsToTheEndAndStrayStepsSortAsCommands) {
    EXPECT_EQ(orderOf({cmd(1), clip(StencilOp::BeginWrite), cmd(0), clip(StencilOp::BeginTest), cmd(-2)}),
              (std::vector<size_t>{1, 2, 3, 4, 0}));
    EXPECT_EQ(orderOf({clip(StencilOp::End, 2), cmd(1), clip(StencilOp::BeginTest, 0)}),
              (std::vector<size_t>{2, 1, 0}));
}
