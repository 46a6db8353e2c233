/*
 * Feeds hand-built commands to a HeadlessRenderer and checks the frame it recorded: sorted order,
 * copied vertices, draw call and triangle counts. A frame runs from beginFrame through addQuad,
 * addTriangles or addStencil to endFrame, and the results are read after that. The later tests run
 * several frames on one renderer to show that reused records carry nothing over.
 */
#include "engine/render/HeadlessRenderer.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {
// Scratch quad shared by the tests. Some write a tag into the first vertex's x before adding it,
// to recognise the command after sorting; this works because the renderer copies the vertices.
Vertex quad[4];

TrianglesCommand cmd(Texture2D* tex, float z, const UniformValues* u = nullptr) {
    TrianglesCommand c;
    c.texture = tex;
    c.globalZOrder = z;
    c.uniforms = u;
    return c;
}
}  // namespace

TEST(HeadlessRenderer, SortsByGlobalZStablyAndCountsBatches) {
    HeadlessRenderer r;
    // Made-up addresses: they tell two textures apart by pointer, and nothing may read through
    // them.
    auto* t1 = reinterpret_cast<Texture2D*>(0x10);
    auto* t2 = reinterpret_cast<Texture2D*>(0x20);
    UniformValues none, tint{{"u_tint", {1, 0, 0}}}, tint2{{"u_tint", {1, 0, 0}}}, other{{"u_tint", {0, 1, 0}}};
    r.beginFrame(Color4F(0, 0, 0, 1));
    quad[0].x = 1;
    r.addQuad(cmd(t1, 0, &none), quad);
    quad[0].x = 2;
    r.addQuad(cmd(t2, 5), quad);
    quad[0].x = 3;
    r.addQuad(cmd(t1, 0, &tint), quad);
    quad[0].x = 4;
    r.addQuad(cmd(t1, 0, &tint2), quad);  // same values: same batch
    quad[0].x = 5;
    r.addQuad(cmd(t1, 0, &other), quad);
    quad[0].x = 6;
    r.addQuad(cmd(t2, -1), quad);
    r.endFrame();
    const auto& f = r.getLastFrame();
    ASSERT_EQ(f.size(), 6u);
    std::vector<float> order;
    for (auto& c : f) order.push_back(c.vertices[0].x);
    // Tags 1 to 6 had z 0, 5, 0, 0, 0 and -1, so 6 comes first, 2 last, and the four at z 0 keep
    // the order they were added in.
    EXPECT_EQ(order, (std::vector<float>{6, 1, 3, 4, 5, 2}));
    // t2 | t1 none | t1 tint, tint | t1 other | t2
    EXPECT_EQ(r.getDrawCalls(), 5);
    EXPECT_EQ(r.getTriangleCount(), 12);
    EXPECT_EQ(f[0].command.vertices, f[0].vertices.data());  // copied: safe after the node's buffer changes
}

TEST(HeadlessRenderer, StencilStepsBreakBatches) {
    HeadlessRenderer r;
    r.beginFrame(Color4F());
    // Same texture and z on both sides: without the step between them the two quads could share
    // one draw call.
    r.addQuad(cmd(nullptr, 0), quad);
    r.addStencil(StencilCommand{});
    r.addQuad(cmd(nullptr, 0), quad);
    r.endFrame();
    EXPECT_EQ(r.getDrawCalls(), 2);
    EXPECT_EQ(r.getLastFrame().size(), 3u);
}

TEST(HeadlessRenderer, AShorterFrameAfterALongerOneHoldsOnlyItsOwnCommands) {
    // Records are reused from frame to frame: nothing of an earlier frame may show in a later one.
    HeadlessRenderer r;
    auto* t1 = reinterpret_cast<Texture2D*>(0x10);
    r.beginFrame(Color4F());
    // z runs from 5 down to 1, the reverse of the adding order, so the records get reordered
    // before they are reused.
    for (int i = 0; i < 5; ++i) {
        quad[0].x = static_cast<float>(10 + i);
        r.addQuad(cmd(t1, static_cast<float>(5 - i)), quad);
    }
    // Threshold and inversion differ from the defaults checked below, 1 and false, so a leftover
    // would show.
    r.addStencil(StencilCommand{StencilOp::BeginWrite, 0.5f, true, 0});
    r.endFrame();
    ASSERT_EQ(r.getLastFrame().size(), 6u);

    r.beginFrame(Color4F());
    r.addStencil(StencilCommand{});
    TrianglesCommand bare = cmd(nullptr, 0);  // no vertices at all
    r.addTriangles(bare);
    quad[0].x = 99;
    r.addQuad(cmd(t1, 0), quad);
    r.endFrame();
    const auto& f = r.getLastFrame();
    ASSERT_EQ(f.size(), 3u);
    EXPECT_TRUE(f[0].isStencil);
    EXPECT_EQ(f[0].stencil.alphaThreshold, 1.0f);
    EXPECT_FALSE(f[0].stencil.inverted);
    EXPECT_FALSE(f[1].isStencil);
    EXPECT_TRUE(f[1].vertices.empty());
    EXPECT_TRUE(f[1].indices.empty());
    EXPECT_EQ(f[1].command.texture, nullptr);
    EXPECT_FALSE(f[2].isStencil);
    ASSERT_EQ(f[2].vertices.size(), 4u);
    EXPECT_EQ(f[2].vertices[0].x, 99);
    EXPECT_EQ(f[2].command.vertices, f[2].vertices.data());
    EXPECT_EQ(r.getDrawCalls(), 2);
    EXPECT_EQ(r.getTriangleCount(), 2);

    // Without recording the frame list stays empty, but draw calls are still counted.
    r.setRecording(false);
    r.beginFrame(Color4F());
    r.addQuad(cmd(t1, 0), quad);
    r.endFrame();
    EXPECT_TRUE(r.getLastFrame().empty());
    EXPECT_EQ(r.getDrawCalls(), 1);
}

TEST(HeadlessRenderer, ACommandWithoutVerticesDoesNotTakeAnEarlierFramesPlace) {
    // A record reused from a frame where it lay off the picture must not make a later command count as off.
    HeadlessRenderer r;
    r.setVisibleSize(Size(100, 100));
    Vertex far[4];
    for (Vertex& v : far) v.x = v.y = 5000;
    for (int frame = 0; frame < 2; ++frame) {  // the first frame's record is free again after the second
        r.beginFrame(Color4F());
        r.addQuad(cmd(nullptr, 0), far);
        r.endFrame();
        EXPECT_EQ(r.getTriangleCount(), 0);
    }

    TrianglesCommand indexed = cmd(nullptr, 0);
    static const uint16_t kIndices[3] = {0, 1, 2};
    indexed.indices = kIndices;
    indexed.indexCount = 3;
    HeadlessRenderer fresh;
    fresh.setVisibleSize(Size(100, 100));
    for (HeadlessRenderer* each : {&r, &fresh}) {
        each->beginFrame(Color4F());
        each->addTriangles(indexed);
        each->endFrame();
    }
    // Compared with a renderer that has no earlier frames instead of with a fixed number: the
    // history must make no difference.
    EXPECT_EQ(r.getTriangleCount(), fresh.getTriangleCount());
    EXPECT_EQ(r.getDrawCalls(), fresh.getDrawCalls());
}
