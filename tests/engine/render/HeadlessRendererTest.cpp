#include "engine/render/HeadlessRenderer.h"

#include <gtest/gtest.h>

using namespace eng;

namespace {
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
    EXPECT_EQ(order, (std::vector<float>{6, 1, 3, 4, 5, 2}));
    // t2 | t1 none | t1 tint, tint | t1 other | t2
    EXPECT_EQ(r.getDrawCalls(), 5);
    EXPECT_EQ(r.getTriangleCount(), 12);
    EXPECT_EQ(f[0].command.vertices, f[0].vertices.data());  // copied: safe after the node's buffer changes
}

TEST(HeadlessRenderer, StencilStepsBreakBatches) {
    HeadlessRenderer r;
    r.beginFrame(Color4F());
    r.addQuad(cmd(nullptr, 0), quad);
    r.addStencil(StencilCommand{});
    r.addQuad(cmd(nullptr, 0), quad);
    r.endFrame();
    EXPECT_EQ(r.getDrawCalls(), 2);
    EXPECT_EQ(r.getLastFrame().size(), 3u);
}
