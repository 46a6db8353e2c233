// The grouping of a frame's commands into draw calls: a command joins an earlier batch of its state only
// past commands it does not overlap, a batch goes forward to its equal on the same terms, and stencil steps
// stop both.
#include "engine/render/BatchPlanner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace eng;

namespace {

// A command: its state (a letter) and the rectangle it covers; '|' is a stencil step.
struct Cmd {
    char state;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

Vertex at(float x, float y) {
    Vertex v;
    v.x = x;
    v.y = y;
    return v;
}

// The batches as states and command numbers, e.g. "a:0,2 b:1".
std::string plan(const std::vector<Cmd>& cmds, bool reorder = true, uint32_t maxVertices = 65535) {
    std::vector<BatchPlanner::Command> planned;
    for (const Cmd& c : cmds) {
        const Vertex quad[4] = {at(c.x0, c.y0), at(c.x1, c.y0), at(c.x0, c.y1), at(c.x1, c.y1)};
        BatchPlanner::Command p = BatchPlanner::commandFor(quad, 4);
        p.barrier = c.state == '|';
        planned.push_back(p);
    }
    BatchPlanner planner;
    planner.plan(
        planned, [&](size_t a, size_t b) { return cmds[a].state == cmds[b].state; }, maxVertices, reorder);
    std::string out;
    for (size_t k = 0; k < planner.batchCount(); ++k) {
        const BatchPlanner::Batch& b = planner.batches()[k];
        if (!out.empty()) out += ' ';
        out += cmds[b.commands.front()].state;
        out += ':';
        for (size_t i = 0; i < b.commands.size(); ++i) out += (i ? "," : "") + std::to_string(b.commands[i]);
    }
    return out;
}

}  // namespace

TEST(BatchPlanner, JoinsPastWhatItDoesNotOverlapOnly) {
    struct Case {
        const char* name;
        std::vector<Cmd> cmds;
        const char* batches;
    };
    const std::vector<Case> cases = {
        {"neighbours of one state", {{'a', 0, 0, 10, 10}, {'a', 5, 5, 15, 15}}, "a:0,1"},
        {"apart: the third joins the first",
         {{'a', 0, 0, 10, 10}, {'b', 20, 0, 30, 10}, {'a', 40, 0, 50, 10}},
         "a:0,2 b:1"},
        {"over the one between: the earlier one goes forward to it instead",
         {{'a', 0, 0, 10, 10}, {'b', 20, 0, 30, 10}, {'a', 25, 5, 35, 15}},
         "b:1 a:0,2"},
        {"over the one between both ways: nothing moves",
         {{'a', 0, 0, 10, 10}, {'b', 5, 0, 30, 10}, {'a', 25, 0, 35, 10}},
         "a:0 b:1 a:2"},
        {"within a pixel counts as overlapping",
         {{'a', 0, 0, 10, 10}, {'b', 10.5f, 0, 30, 10}, {'a', 30.5f, 0, 40, 10}},
         "a:0 b:1 a:2"},
        {"beyond a pixel is apart",
         {{'a', 0, 0, 10, 10}, {'b', 11.5f, 0, 30, 10}, {'a', 31.5f, 0, 40, 10}},
         "a:0,2 b:1"},
        {"past several batches",
         {{'a', 0, 0, 1, 1}, {'b', 10, 0, 11, 1}, {'c', 20, 0, 21, 1}, {'a', 30, 0, 31, 1}},
         "a:0,3 b:1 c:2"},
        {"the nearest equal batch is the one joined",
         {{'a', 0, 0, 10, 10},
          {'b', 0, 0, 10, 10},
          {'a', 0, 0, 10, 10},
          {'b', 50, 0, 60, 10},
          {'a', 80, 0, 90, 10}},
         "a:0 b:1,3 a:2,4"},
        {"a stencil step stops both ways", {{'a', 0, 0, 10, 10}, {'|'}, {'a', 40, 0, 50, 10}}, "a:0 |:1 a:2"},
        {"no joining into a clip from outside",
         {{'a', 0, 0, 10, 10}, {'|'}, {'b', 20, 0, 30, 10}, {'a', 40, 0, 50, 10}},
         "a:0 |:1 b:2 a:3"},
        {"a batch that went forward keeps the bounds of both: the later one stays clear of it",
         {{'c', 8, 58, 13, 82},
          {'b', 29, 10, 50, 21},
          {'b', 39, 35, 53, 45},
          {'c', 35, 17, 51, 26},
          {'a', 1, 53, 20, 77},
          {'b', 22, 20, 27, 36},
          {'c', 2, 55, 25, 74}},
         "b:1,2,5 c:0,3 a:4 c:6"},
    };
    for (const Case& c : cases) EXPECT_EQ(plan(c.cmds), c.batches) << c.name;
}

TEST(BatchPlanner, WithoutReorderingOnlyNeighboursJoin) {
    EXPECT_EQ(plan({{'a', 0, 0, 10, 10}, {'b', 20, 0, 30, 10}, {'a', 40, 0, 50, 10}, {'a', 60, 0, 70, 10}}, false),
              "a:0 b:1 a:2,3");
}

TEST(BatchPlanner, ABatchHoldsAtMostTheVerticesOfOneDrawCall) {
    // Four vertices each: two commands fill a batch of eight.
    for (bool reorder : {true, false})
        EXPECT_EQ(plan({{'a', 0, 0, 1, 1}, {'a', 2, 0, 3, 1}, {'a', 4, 0, 5, 1}}, reorder, 8), "a:0,1 a:2")
            << (reorder ? "reordering" : "in order");
}

TEST(BatchPlanner, TurnedQuadsCountByTheirSidesNotTheirBounds) {
    // Two thin diagonal bars whose bounds overlap but which are far apart; between them another state.
    auto bar = [](float offset) {
        return BatchPlanner::commandFor(
            std::vector<Vertex>{at(offset, 0), at(offset + 2, 0), at(offset + 100, 98), at(offset + 102, 98)}
                .data(),
            4);
    };
    std::vector<BatchPlanner::Command> cmds = {bar(0), bar(40), bar(0)};
    std::vector<char> states = {'a', 'b', 'a'};
    BatchPlanner planner;
    planner.plan(
        cmds, [&](size_t a, size_t b) { return states[a] == states[b]; }, 65535, true);
    EXPECT_EQ(planner.batchCount(), 2u);
    EXPECT_TRUE(planner.reordered());
    // With the other state's bar over both: nothing moves.
    cmds[1] = bar(1);
    planner.plan(
        cmds, [&](size_t a, size_t b) { return states[a] == states[b]; }, 65535, true);
    EXPECT_EQ(planner.batchCount(), 3u);
    EXPECT_FALSE(planner.reordered());
}

TEST(BatchPlanner, APositionThatIsNotANumberOverlapsEverything) {
    const Vertex bad[4] = {at(NAN, 0), at(10, 0), at(0, 10), at(10, 10)};
    std::vector<BatchPlanner::Command> cmds = {
        BatchPlanner::commandFor(
            std::vector<Vertex>{at(500, 500), at(510, 500), at(500, 510), at(510, 510)}.data(), 4),
        BatchPlanner::commandFor(bad, 4),
        BatchPlanner::commandFor(std::vector<Vertex>{at(900, 0), at(910, 0), at(900, 10), at(910, 10)}.data(), 4)};
    std::vector<char> states = {'a', 'b', 'a'};
    BatchPlanner planner;
    planner.plan(
        cmds, [&](size_t a, size_t b) { return states[a] == states[b]; }, 65535, true);
    EXPECT_EQ(planner.batchCount(), 3u);
}

TEST(BatchPlanner, AFrameOfTooManyPairsToTestStopsMovingCommands) {
    // A first batch of many small squares, then another state, then squares of the first state apart from
    // everything: each one costs a test against every square of the other batch.
    const int many = 1000;
    std::vector<BatchPlanner::Command> cmds;
    std::vector<char> states;
    auto square = [&](char state, float x, float y) {
        const Vertex q[4] = {at(x, y), at(x + 1, y), at(x, y + 1), at(x + 1, y + 1)};
        cmds.push_back(BatchPlanner::commandFor(q, 4));
        states.push_back(state);
    };
    square('a', 0, 0);
    // Ten apart, in ten rows; the later squares sit in the gaps, inside the batch's bounds.
    for (int i = 0; i < many; ++i)
        square('b', static_cast<float>(10 + i % 100 * 10), static_cast<float>(i / 100 * 10));
    for (int i = 0; i < 200; ++i)
        square('a', static_cast<float>(15 + i % 99 * 10), static_cast<float>(5 + i / 99 * 10));
    BatchPlanner planner;
    planner.plan(
        cmds, [&](size_t a, size_t b) { return states[a] == states[b]; }, 65535, true);
    // The first 65 squares move back (65 x 1000 tests fit), the next one cannot and opens a batch the rest
    // join; going forward the first batch would need the tests it no longer has.
    ASSERT_EQ(planner.batchCount(), 3u);
    EXPECT_EQ(planner.batches()[0].commands.size(), 1u + BatchPlanner::kPairTests / many);
    EXPECT_EQ(planner.batches()[2].commands.size(), 200u - BatchPlanner::kPairTests / many);
}

// Whatever the frame, two commands that overlap (within the planner's pixel) are drawn in the order given.
TEST(BatchPlanner, NeverReordersWhatOverlaps) {
    std::mt19937 random(2027);
    auto coordinate = [&] { return static_cast<float>(random() % 60); };
    int reordered = 0;
    for (int frame = 0; frame < 4000; ++frame) {
        std::vector<Cmd> cmds(3 + random() % 6);
        for (Cmd& c : cmds) {
            c.state = static_cast<char>('a' + random() % 3);
            c.x0 = coordinate();
            c.y0 = coordinate();
            c.x1 = c.x0 + 1 + static_cast<float>(random() % 25);
            c.y1 = c.y0 + 1 + static_cast<float>(random() % 25);
        }
        std::vector<BatchPlanner::Command> planned;
        for (const Cmd& c : cmds) {
            const Vertex quad[4] = {at(c.x0, c.y0), at(c.x1, c.y0), at(c.x0, c.y1), at(c.x1, c.y1)};
            planned.push_back(BatchPlanner::commandFor(quad, 4));
        }
        BatchPlanner planner;
        planner.plan(
            planned, [&](size_t a, size_t b) { return cmds[a].state == cmds[b].state; }, 65535, true);
        reordered += planner.reordered();
        // Where each command is drawn.
        std::vector<int> drawnAt(cmds.size(), -1);
        int next = 0;
        for (size_t k = 0; k < planner.batchCount(); ++k)
            for (size_t i : planner.batches()[k].commands) {
                ASSERT_EQ(drawnAt[i], -1) << "frame " << frame << ": command " << i << " drawn twice";
                drawnAt[i] = next++;
            }
        ASSERT_EQ(next, static_cast<int>(cmds.size())) << "frame " << frame;
        for (size_t i = 0; i < cmds.size(); ++i)
            for (size_t j = i + 1; j < cmds.size(); ++j) {
                const Cmd &a = cmds[i], &b = cmds[j];
                const bool apart = a.x1 + 1 < b.x0 || b.x1 + 1 < a.x0 || a.y1 + 1 < b.y0 || b.y1 + 1 < a.y0;
                if (a.state == b.state || apart) continue;
                EXPECT_LT(drawnAt[i], drawnAt[j])
                    << "frame " << frame << ": " << a.state << i << " over " << b.state << j;
            }
    }
    EXPECT_GT(reordered, 1000) << "the frames exercise the reordering";
}
