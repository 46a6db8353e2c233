// The GL renderer on SDL's offscreen driver (llvmpipe): colours, blending, z order, batching, stencil
// clipping, textures, shader uniforms and screenshots, checked at known pixels.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>

#include "engine/cache/ShaderCache.h"
#include "engine/desktop/DesktopWindow.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture2D.h"
#include "support/LogCapture.h"

using namespace eng;

namespace {

struct Pixel {
    int r, g, b, a;
};

class GLRendererTest : public ::testing::Test {
protected:
    // One window serves the whole suite. release() hands it to a raw static pointer, so
    // TearDownTestSuite has to delete it. The pointer stays null when no offscreen window can be
    // made, and SetUp then skips each test.
    static void SetUpTestSuite() { window_ = DesktopWindow::createOffscreen(1136, 640).release(); }
    static void TearDownTestSuite() {
        delete window_;
        window_ = nullptr;
    }
    void SetUp() override {
        if (!window_) GTEST_SKIP() << "no GL context (SDL offscreen driver unavailable)";
        window_->makeCurrent();
        r_ = window_->renderer();
        // The renderer outlives each test, so settings that tests change are put back here: the
        // batching table ends with batching off, and several tests set a time.
        r_->setBatching(true);
        r_->setTime(0);
    }

    // A quad from (x0, y0) to (x1, y1) in design units, one colour, texture coordinates over the picture.
    static void quad(Vertex out[4], float x0, float y0, float x1, float y1, Color4B c) {
        // Corner order is bottom left, bottom right, top left, top right. y points up while v is 1
        // at the bottom, so the picture's first row, at v 0, ends up on top.
        out[0] = Vertex{x0, y0, c, 0, 1};
        out[1] = Vertex{x1, y0, c, 1, 1};
        out[2] = Vertex{x0, y1, c, 0, 0};
        out[3] = Vertex{x1, y1, c, 1, 0};
    }
    // Queues one rectangle; the drawing follows later, once the frame's commands have been sorted.
    // The vertex array is gone when this returns, so nothing may read it after addQuad. The
    // uniforms are passed by pointer, and the tests keep them alive until endFrame.
    void addRect(float x0, float y0, float x1, float y1, Color4B c, Texture2D* tex = nullptr, float z = 0,
                 BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED, ShaderProgram* program = nullptr,
                 const UniformValues* uniforms = nullptr) {
        Vertex v[4];
        quad(v, x0, y0, x1, y1, c);
        TrianglesCommand cmd;
        cmd.texture = tex;
        cmd.globalZOrder = z;
        cmd.blend = blend;
        cmd.program = program;
        cmd.uniforms = uniforms;
        r_->addQuad(cmd, v);
    }
    // A clip is queued as BeginWrite, the shape, BeginTest, the content, End. Each BeginTest and
    // End closes off what the step before it opened, so leaving one out changes how the later
    // commands are read.
    void stencil(StencilOp op, float threshold = 1, bool inverted = false) {
        StencilCommand s;
        s.op = op;
        s.alphaThreshold = threshold;
        s.inverted = inverted;
        r_->addStencil(s);
    }
    // The pixel at a design point (y up); the offscreen surface is 1136 x 640 pixels = design units.
    static Pixel at(float x, float y) {
        auto p = Screenshot::readPixels(static_cast<int>(x), static_cast<int>(y), 1, 1);
        // A read that does not return exactly four bytes gives -1 in each channel, a value no real
        // pixel has.
        return p.size() == 4 ? Pixel{p[0], p[1], p[2], p[3]} : Pixel{-1, -1, -1, -1};
    }
    // Alpha is not compared. The default tolerance of 2 absorbs rounding in blending, such as
    // 127.5 becoming 127 or 128.
    static void expectNear(Pixel p, int r, int g, int b, int tol = 2) {
        EXPECT_NEAR(p.r, r, tol);
        EXPECT_NEAR(p.g, g, tol);
        EXPECT_NEAR(p.b, b, tol);
    }
    static RefPtr<Texture2D> solidTexture(int w, int h, Color4B c) {
        // The cast comes first so that the whole product is computed in size_t rather than int.
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = c.r;
            px[i + 1] = c.g;
            px[i + 2] = c.b;
            px[i + 3] = c.a;
        }
        return Texture2D::createWithPixels(w, h, std::move(px), true);
    }
    // The usual clear colour: a probe that finds pure blue has hit a place where nothing was
    // drawn.
    static const Color4F kBlue;
    static DesktopWindow* window_;
    GLRenderer* r_ = nullptr;
};
DesktopWindow* GLRendererTest::window_ = nullptr;
const Color4F GLRendererTest::kBlue{0, 0, 1, 1};

}  // namespace

TEST_F(GLRendererTest, DesignUnitsMapOntoTheViewport) {
    r_->beginFrame(kBlue);
    addRect(100, 100, 200, 150, Color4B(255, 0, 0, 255));
    r_->endFrame();
    // The rectangle covers pixels 100 to 199 across and 100 to 149 up. The probes after the first
    // sit just outside each of the four sides, so a shift or a scale error of more than about a
    // pixel shows.
    expectNear(at(150, 125), 255, 0, 0);
    expectNear(at(99, 125), 0, 0, 255);
    expectNear(at(201, 125), 0, 0, 255);
    expectNear(at(150, 151), 0, 0, 255);
    expectNear(at(150, 99), 0, 0, 255);
    expectNear(at(1135, 639), 0, 0, 255);
    EXPECT_EQ(r_->getDrawCalls(), 1);
    EXPECT_EQ(r_->getTriangleCount(), 2);
}

TEST_F(GLRendererTest, FixedHeightPolicyKeepsTheHeightAndFollowsTheAspect) {
    // The visible width is the design height times the aspect: 2272 x 1280 gives 640 * 2272 / 1280
    // = 1136, and a square window gives 640 x 640.
    EXPECT_EQ(GLRenderer::fixedHeightVisibleSize(1136, 640, 640), Size(1136, 640));
    EXPECT_EQ(GLRenderer::fixedHeightVisibleSize(2272, 1280, 640), Size(1136, 640));
    EXPECT_EQ(GLRenderer::fixedHeightVisibleSize(1000, 1000, 640), Size(640, 640));
    EXPECT_EQ(GLRenderer::fixedHeightVisibleSize(1280, 640, 640), Size(1280, 640));
}

TEST_F(GLRendererTest, GlobalZSortsAndEqualZKeepsSubmissionOrder) {
    r_->beginFrame(kBlue);
    addRect(0, 0, 300, 300, Color4B(255, 0, 0, 255), nullptr, 5);      // red on top by z
    addRect(100, 100, 400, 400, Color4B(0, 255, 0, 255), nullptr, 1);  // green below
    addRect(600, 0, 800, 200, Color4B(255, 255, 0, 255));              // same z: yellow, then white over it
    addRect(650, 50, 750, 150, Color4B(255, 255, 255, 255));
    r_->endFrame();
    // Both red and green cover this point. Red was queued first but has z 5 against 1, so it must
    // be drawn last.
    expectNear(at(200, 200), 255, 0, 0);
    expectNear(at(350, 350), 0, 255, 0);
    expectNear(at(700, 100), 255, 255, 255);
    expectNear(at(620, 20), 255, 255, 0);
}

TEST_F(GLRendererTest, BlendFunctions) {
    r_->beginFrame(kBlue);
    addRect(0, 0, 100, 100, Color4B(128, 0, 0, 128), nullptr, 0, BlendFunc::ALPHA_PREMULTIPLIED);
    addRect(200, 0, 300, 100, Color4B(255, 0, 0, 128), nullptr, 0, BlendFunc::ALPHA_NON_PREMULTIPLIED);
    addRect(400, 0, 500, 100, Color4B(255, 0, 0, 128), nullptr, 0, BlendFunc::ADDITIVE);
    addRect(600, 0, 700, 100, Color4B(255, 0, 0, 0), nullptr, 0, BlendFunc::DISABLE);
    r_->endFrame();
    // Over blue, a premultiplied source of 128 with alpha 128 keeps its red and leaves 255 * (1 -
    // 128/255) = 127 of the blue. The non-premultiplied source gets the same result because its
    // red of 255 is first scaled by alpha to 128.
    expectNear(at(50, 50), 128, 0, 127);
    expectNear(at(250, 50), 128, 0, 127);
    // Additive also scales the source by its alpha, giving red 128, but leaves the blue below at
    // its full 255.
    expectNear(at(450, 50), 128, 0, 255);
    // With blending disabled the source replaces what is there, so even alpha 0 writes full red.
    expectNear(at(650, 50), 255, 0, 0);
}

TEST_F(GLRendererTest, TexturesSampleTopRowAtVZeroWithTheirFilter) {
    // 2 x 2: top row red, green; bottom row blue, white.
    std::vector<uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    RefPtr<Texture2D> tex = Texture2D::createWithPixels(2, 2, px, true);
    // Nearest sampling keeps each texel a flat quarter of the rectangle; with linear filtering the
    // probes could pick up neighbouring colours.
    tex->setAliasTexParameters();
    r_->beginFrame(Color4F(0, 0, 0, 1));
    addRect(0, 0, 200, 200, Color4B(255, 255, 255, 255), tex);
    addRect(300, 0, 500, 200, Color4B(128, 128, 128, 128),
            tex);  // half opacity, premultiplied like the texture
    r_->endFrame();
    expectNear(at(50, 150), 255, 0, 0);   // top left
    expectNear(at(150, 150), 0, 255, 0);  // top right
    expectNear(at(50, 50), 0, 0, 255);    // bottom left
    expectNear(at(150, 50), 255, 255, 255);
    expectNear(at(350, 150), 128, 0, 0);
    // The vertex colour is not part of the state that separates batches, so the two tints share
    // one call.
    EXPECT_EQ(r_->getDrawCalls(), 1);
}

TEST_F(GLRendererTest, BatchesConsecutiveCommandsThatShareTextureProgramBlendAndUniforms) {
    // Each rectangle overlaps its neighbours, so none may be drawn out of its order.
    RefPtr<Texture2D> a = solidTexture(4, 4, Color4B(255, 0, 0, 255));
    RefPtr<Texture2D> b = solidTexture(4, 4, Color4B(0, 255, 0, 255));
    struct Case {
        const char* name;
        bool batching;
        std::function<void(int i, float x)> add;
        int drawCalls;
    };
    // u1copy has the same content as u1 at another address. The case that alternates between them
    // expects one call, so uniforms must be compared by value and not by pointer.
    UniformValues u1{{"u_tint", {1, 0, 0, 1}}}, u1copy = u1, u2{{"u_tint", {0, 1, 0, 1}}};
    const std::vector<Case> cases = {
        {"one texture", true, [&](int, float x) { addRect(x, 0, x + 15, 5, Color4B(), a); }, 1},
        {"untextured", true, [&](int, float x) { addRect(x, 0, x + 15, 5, Color4B()); }, 1},
        {"alternating textures", true, [&](int i, float x) { addRect(x, 0, x + 15, 5, Color4B(), i % 2 ? a : b); },
         100},
        {"two runs of textures", true,
         [&](int i, float x) { addRect(x, 0, x + 15, 5, Color4B(), i < 50 ? a : b); }, 2},
        {"alternating blend", true,
         [&](int i, float x) {
             addRect(x, 0, x + 15, 5, Color4B(), a, 0,
                     i % 2 ? BlendFunc::ADDITIVE : BlendFunc::ALPHA_PREMULTIPLIED);
         },
         100},
        {"equal uniforms by value", true,
         [&](int i, float x) {
             addRect(x, 0, x + 15, 5, Color4B(), a, 0, BlendFunc::ALPHA_PREMULTIPLIED, nullptr,
                     i % 2 ? &u1 : &u1copy);
         },
         1},
        {"different uniforms", true,
         [&](int i, float x) {
             addRect(x, 0, x + 15, 5, Color4B(), a, 0, BlendFunc::ALPHA_PREMULTIPLIED, nullptr, i % 2 ? &u1 : &u2);
         },
         100},
        {"z order regroups", true,
         [&](int i, float x) { addRect(x, 0, x + 15, 5, Color4B(), i % 2 ? a : b, static_cast<float>(i % 2)); },
         2},
        {"standard program or none", true,
         [&](int i, float x) {
             // Commands alternate between naming the standard program and naming none. They must
             // count as the same state, or this would take 100 calls.
             addRect(x, 0, x + 15, 5, Color4B(), a, 0, BlendFunc::ALPHA_PREMULTIPLIED,
                     i % 2 ? ShaderCache::getInstance()->getProgram(ShaderCache::kPositionTextureColor) : nullptr);
         },
         1},
        {"batching off", false, [&](int, float x) { addRect(x, 0, x + 15, 5, Color4B(), a); }, 100},
    };
    for (const Case& c : cases) {
        r_->setBatching(c.batching);
        r_->beginFrame(kBlue);
        // Steps of 10 with a width of 15 make each rectangle overlap the next by 5. In the z case
        // the even ones get z 0 and the odd ones z 1, so sorting yields two runs of 50 and two
        // calls.
        for (int i = 0; i < 100; ++i) c.add(i, static_cast<float>(i * 10));
        r_->endFrame();
        EXPECT_EQ(r_->getDrawCalls(), c.drawCalls) << c.name;
        // A hundred rectangles of two triangles each, however they are grouped: batching may
        // change the number of calls but must not drop or repeat anything.
        EXPECT_EQ(r_->getTriangleCount(), 200) << c.name;
    }
}

TEST_F(GLRendererTest, CommandsThatOverlapNothingBetweenJoinTheirBatchWithTheSamePicture) {
    RefPtr<Texture2D> a = solidTexture(4, 4, Color4B(255, 0, 0, 255));
    RefPtr<Texture2D> b = solidTexture(4, 4, Color4B(0, 255, 0, 128));
    RefPtr<Texture2D> c = solidTexture(4, 4, Color4B(0, 0, 128, 128));
    RefPtr<Texture2D> d = solidTexture(4, 4, Color4B(128, 128, 0, 128));
    RefPtr<Texture2D> e = solidTexture(4, 4, Color4B(0, 100, 100, 255));
    // A HUD of three sheets interleaved: a row of apart squares, then a strip where each square covers
    // the last (those keep their order), then a clip whose content may not leave it.
    auto scene = [&] {
        for (int i = 0; i < 30; ++i) {
            // Squares 20 wide every 30 units leave gaps of 10, so each can join the earlier batch
            // of its sheet and thirty calls become three.
            Texture2D* t = i % 3 == 0 ? a.get() : i % 3 == 1 ? b.get() : c.get();
            addRect(static_cast<float>(i * 30), 500, static_cast<float>(i * 30 + 20), 520, Color4B(), t);
        }
        // Squares 25 wide every 10 units: between two of the same texture there is one of the
        // other that overlaps both, so none of them can move.
        for (int i = 0; i < 12; ++i)
            addRect(static_cast<float>(i * 10), 300, static_cast<float>(i * 10 + 25), 330, Color4B(),
                    i % 2 ? d.get() : e.get());
        stencil(StencilOp::BeginWrite);
        addRect(600, 100, 700, 200, Color4B());
        stencil(StencilOp::BeginTest);
        addRect(550, 50, 650, 150, Color4B(), a);
        addRect(680, 50, 750, 150, Color4B(), b);
        stencil(StencilOp::End);
        // This shares its texture with the row and with the clip's content, but the stencil steps
        // in between keep it from joining either.
        addRect(800, 50, 850, 100, Color4B(), a);
    };
    r_->setReordering(false);
    r_->beginFrame(kBlue);
    scene();
    r_->endFrame();
    // Count and pixels are both taken before the second frame, which replaces them.
    const int inOrder = r_->getDrawCalls();
    const std::vector<uint8_t> strict = Screenshot::readPixels(0, 0, 1136, 640);
    // SetUp does not touch this setting, so the frame with reordering comes last and leaves it on
    // for the tests that follow.
    r_->setReordering(true);
    r_->beginFrame(kBlue);
    scene();
    r_->endFrame();
    const std::vector<uint8_t> batched = Screenshot::readPixels(0, 0, 1136, 640);
    // In order: 30 for the row, 12 for the strip, the shape, 2 in the clip, 1 after it.
    EXPECT_EQ(inOrder, 46);
    // The row in three (one per sheet), the strip as it was, the clip as it was, the last square alone.
    EXPECT_EQ(r_->getDrawCalls(), 3 + 12 + 3 + 1);
    EXPECT_EQ(r_->getTriangleCount(), 2 * 46);
    ASSERT_EQ(batched.size(), strict.size());
    EXPECT_TRUE(batched == strict);
    // Square i spans 10i to 10i + 25, so x 107 lies in squares 9 and 10. Square 10 comes later and
    // is even, which makes it the opaque one with colour 0, 100, 100.
    expectNear(at(107, 315), 0, 100, 100);  // where strip squares meet, the later one is on top
    expectNear(at(620, 120), 255, 0, 0);    // clipped content inside the shape
    expectNear(at(570, 70), 0, 0, 255);     // and cut outside it
}

TEST_F(GLRendererTest, WhatLiesWhollyOutsideThePictureIsNotDrawn) {
    RefPtr<Texture2D> a = solidTexture(4, 4, Color4B(255, 0, 0, 255));
    RefPtr<Texture2D> b = solidTexture(4, 4, Color4B(0, 255, 0, 255));
    r_->beginFrame(kBlue);
    addRect(-300, 100, -10, 200, Color4B(), b);    // left of the picture
    addRect(1140, 100, 1300, 200, Color4B(), b);   // right of it
    // The z of 5 makes the queue need sorting, so dropping commands is exercised together with the
    // sort.
    addRect(100, 650, 200, 700, Color4B(), b, 5);  // above it, sorted among the others
    addRect(-50, 0, 20, 50, Color4B(), a);         // partly inside: drawn
    addRect(100, -80, 200, -2, Color4B(), b);      // below it
    addRect(300, 0, 320, 20, Color4B(), a);
    r_->endFrame();
    // Only the two rectangles with texture a reach the 1136 x 640 picture: one call and four
    // triangles. Had the four with texture b been kept, there would be at least a second call and
    // twelve triangles.
    EXPECT_EQ(r_->getDrawCalls(), 1);
    EXPECT_EQ(r_->getTriangleCount(), 4);
    expectNear(at(5, 25), 255, 0, 0);
    expectNear(at(310, 10), 255, 0, 0);
}

TEST_F(GLRendererTest, TheTraceListsEachDrawCall) {
    // The name given here is what the trace reports for the texture; a command without a texture
    // shows up as "(white)".
    RefPtr<Texture2D> a = Texture2D::createWithPixels(1, 1, {255, 255, 255, 255}, true, "sheet.png");
    r_->setTracing(true);
    r_->beginFrame(kBlue);
    addRect(0, 0, 10, 10, Color4B(), a);
    addRect(20, 0, 30, 10, Color4B());
    addRect(40, 0, 50, 10, Color4B(), a, 0, BlendFunc::ADDITIVE);
    stencil(StencilOp::BeginWrite);
    addRect(0, 0, 10, 10, Color4B());
    stencil(StencilOp::BeginTest);
    stencil(StencilOp::End);
    r_->endFrame();
    // Tracing is switched off again for the sake of later tests. The trace is read after that, so
    // switching off must not discard the last frame's entries.
    r_->setTracing(false);
    const auto& trace = r_->getLastFrameTrace();
    // Three rectangles that cannot share a call, then the begin write step, the shape, the begin
    // test step and the end step. Stencil steps get entries of their own although they draw no
    // command.
    ASSERT_EQ(trace.size(), 7u);
    EXPECT_EQ(trace[0].texture, "sheet.png");
    EXPECT_EQ(trace[0].program, "ShaderPositionTextureColor");
    EXPECT_EQ(trace[0].commands, 1);
    EXPECT_TRUE(trace[0].quads);
    EXPECT_EQ(trace[1].texture, "(white)");
    EXPECT_TRUE(trace[2].blend == BlendFunc::ADDITIVE);
    EXPECT_TRUE(trace[3].stencil);
    EXPECT_TRUE(trace[4].stencilShape);
    // Shapes go through the alpha test program even though the threshold here is the default of 1.
    EXPECT_EQ(trace[4].program, "ShaderPositionTextureColorAlphaTest");
    const std::string text = r_->describeLastFrame();
    EXPECT_NE(text.find("  1 sheet.png | ShaderPositionTextureColor | blend 0x0001 0x0303"), std::string::npos)
        << text;
    EXPECT_NE(text.find("stencil begin write"), std::string::npos) << text;
}

TEST_F(GLRendererTest, LargeBatchesSplitAtTheIndexLimit) {
    r_->beginFrame(kBlue);
    for (int i = 0; i < 20000; ++i)
        addRect(static_cast<float>(i % 1100), 0, static_cast<float>(i % 1100) + 2, 2, Color4B());
    addRect(500, 300, 600, 400, Color4B(255, 0, 0, 255));
    r_->endFrame();
    // The first call takes 16383 whole quads, the second the remaining 3618, which makes 20001. A
    // quad is not split across the two calls, and the last one, the red square, must still be
    // drawn correctly with indices that start again for its batch.
    EXPECT_EQ(r_->getDrawCalls(), 2);  // 80004 vertices: 65532 in the first call, the rest in the second
    EXPECT_EQ(r_->getTriangleCount(), 40002);
    expectNear(at(550, 350), 255, 0, 0);
}

TEST_F(GLRendererTest, QuadsAndOtherTrianglesShareABatchInAnyZOrder) {
    // Quads, then a triangle with indices of its own, then quads again: one draw call either way, whether the
    // commands come in z order (drawn from the queue as it is) or have to be sorted first.
    for (bool sorted : {false, true}) {
        r_->beginFrame(kBlue);
        float late = sorted ? -1.0f : 0.0f;  // sorted: the last quad is queued last but drawn first
        addRect(0, 0, 100, 100, Color4B(255, 0, 0, 255));
        addRect(100, 0, 200, 100, Color4B(0, 255, 0, 255));
        Vertex tri[3] = {{300, 0, Color4B(255, 255, 0, 255), 0, 0},
                         {400, 0, Color4B(255, 255, 0, 255), 0, 0},
                         {300, 100, Color4B(255, 255, 0, 255), 0, 0}};
        // These indices count from the triangle's own first vertex. Two quads are queued ahead of
        // it in the shared batch, so the renderer has to offset them, or the triangle would be
        // built from a quad's corners.
        const uint16_t triIndices[3] = {2, 0, 1};
        TrianglesCommand cmd;
        cmd.vertices = tri;
        cmd.vertexCount = 3;
        cmd.indices = triIndices;
        cmd.indexCount = 3;
        // tri and triIndices stay in scope until after endFrame, so the command's pointers are
        // valid for the whole frame.
        r_->addTriangles(cmd);
        addRect(500, 0, 600, 100, Color4B(255, 255, 255, 255));
        addRect(700, 0, 800, 100, Color4B(255, 0, 255, 255), nullptr, late);
        r_->endFrame();
        EXPECT_EQ(r_->getDrawCalls(), 1) << sorted;
        // Four quads make eight triangles, plus the one with its own indices.
        EXPECT_EQ(r_->getTriangleCount(), 9) << sorted;
        expectNear(at(50, 50), 255, 0, 0);
        expectNear(at(150, 50), 0, 255, 0);
        // The slanted side runs along x + y = 400. This point sums to 340 and is inside; the next
        // one sums to 480 and is outside, though still within the triangle's bounds.
        expectNear(at(320, 20), 255, 255, 0);
        expectNear(at(390, 90), 0, 0, 255);  // outside the triangle
        expectNear(at(550, 50), 255, 255, 255);
        expectNear(at(750, 50), 255, 0, 255);
    }
}

TEST_F(GLRendererTest, StencilClipsInsideAndInverted) {
    for (bool inverted : {false, true}) {
        r_->beginFrame(kBlue);
        stencil(StencilOp::BeginWrite, 1, inverted);
        addRect(100, 100, 300, 300, Color4B(255, 255, 255, 255));  // the shape: never visible itself
        stencil(StencilOp::BeginTest, 1, inverted);
        // The content covers the whole picture, so where green appears shows exactly what the clip
        // lets through: the square from 100 to 300, or everything but it when inverted.
        addRect(0, 0, 1136, 640, Color4B(0, 255, 0, 255));
        stencil(StencilOp::End, 1, inverted);
        addRect(500, 500, 600, 600, Color4B(255, 0, 0, 255));  // after End: unclipped
        r_->endFrame();
        SCOPED_TRACE(inverted ? "inverted" : "inside");
        if (!inverted) {
            expectNear(at(200, 200), 0, 255, 0);
            expectNear(at(50, 50), 0, 0, 255);
        } else {
            expectNear(at(200, 200), 0, 0, 255);
            expectNear(at(50, 50), 0, 255, 0);
        }
        // This point lies outside the shape, so red would be missing in the uninverted pass if End
        // left the clip in force.
        expectNear(at(550, 550), 255, 0, 0);
    }
}

TEST_F(GLRendererTest, StencilAlphaThresholdDropsTransparentPixelsOfTheShape) {
    // 2 x 1 picture: left pixel transparent, right pixel opaque.
    RefPtr<Texture2D> mask = Texture2D::createWithPixels(2, 1, {0, 0, 0, 0, 255, 255, 255, 255}, true);
    // Nearest sampling puts a hard edge at x 200, between the transparent and the opaque half of
    // the shape, well away from both probes.
    mask->setAliasTexParameters();
    for (float threshold : {0.5f, 1.0f}) {
        r_->beginFrame(kBlue);
        stencil(StencilOp::BeginWrite, threshold);
        addRect(100, 100, 300, 300, Color4B(), mask);
        stencil(StencilOp::BeginTest, threshold);
        addRect(0, 0, 1136, 640, Color4B(0, 255, 0, 255));
        stencil(StencilOp::End, threshold);
        r_->endFrame();
        SCOPED_TRACE(threshold);
        expectNear(at(250, 200), 0, 255, 0);
        if (threshold < 1)
            expectNear(at(150, 200), 0, 0, 255);  // transparent half dropped
        else
            expectNear(at(150, 200), 0, 255, 0);  // threshold 1 keeps the whole shape
    }
}

TEST_F(GLRendererTest, NestedClippingIntersectsAndUnwinds) {
    r_->beginFrame(kBlue);
    stencil(StencilOp::BeginWrite);
    addRect(100, 100, 400, 400, Color4B());
    stencil(StencilOp::BeginTest);
    addRect(0, 0, 1136, 640, Color4B(0, 64, 0, 255));  // outer content: dark green inside the outer shape
    stencil(StencilOp::BeginWrite);
    addRect(300, 300, 600, 600, Color4B());
    stencil(StencilOp::BeginTest);
    addRect(0, 0, 1136, 640, Color4B(255, 0, 0, 255));  // inner content: only where both shapes are
    stencil(StencilOp::End);
    addRect(0, 0, 150, 150, Color4B(255, 255, 0, 255));  // back in the outer clip
    stencil(StencilOp::End);
    r_->endFrame();
    // The shapes overlap only from 300 to 400 in both directions, so the inner content may appear
    // just there.
    expectNear(at(350, 350), 255, 0, 0);
    expectNear(at(200, 200), 0, 64, 0);
    expectNear(at(500, 500), 0, 0, 255);  // inside the inner shape but outside the outer one
    // The yellow square starts at 0, but the outer clip at 100. Yellow here and blue at 50 show
    // that the inner End removed its own level and left the outer one working.
    expectNear(at(120, 120), 255, 255, 0);
    expectNear(at(50, 50), 0, 0, 255);
}

TEST_F(GLRendererTest, ClippingDeeperThanTheStencilHoldsDrawsUnclippedAndUnwinds) {
    // The capture has to exist before the frame is drawn, since the warning about depth is logged
    // while the frame is being handled.
    LogCapture logs;
    r_->beginFrame(kBlue);
    for (int i = 0; i < 9; ++i) {  // eight levels fit; the ninth is drawn unclipped
        stencil(StencilOp::BeginWrite);
        addRect(0, 0, 500, 500, Color4B());
        stencil(StencilOp::BeginTest);
    }
    addRect(400, 400, 600, 600, Color4B(255, 0, 0, 255));  // clipped by the eight levels to 500 x 500
    // There are nine Ends for eight real levels. The End of the ignored level must be matched with
    // its own BeginWrite and not take away a real one.
    for (int i = 0; i < 9; ++i) stencil(StencilOp::End);
    addRect(700, 0, 800, 100, Color4B(0, 255, 0, 255));  // after all Ends: unclipped
    r_->endFrame();
    expectNear(at(450, 450), 255, 0, 0);
    expectNear(at(550, 550), 0, 0, 255);
    expectNear(at(750, 50), 0, 255, 0);
    EXPECT_TRUE(logs.contains("clipping nested deeper than 8 levels is ignored"));
}

TEST_F(GLRendererTest, UnbalancedClippingDoesNotLeakIntoTheNextFrame) {
    r_->beginFrame(kBlue);
    stencil(StencilOp::BeginWrite);
    addRect(0, 0, 10, 10, Color4B());
    stencil(StencilOp::BeginTest);
    r_->endFrame();  // no End
    r_->beginFrame(kBlue);
    // The shape of the unfinished clip covered only 0 to 10. If its stencil test were still
    // active, this square at 100 to 200 would be cut away entirely.
    addRect(100, 100, 200, 200, Color4B(255, 0, 0, 255));
    r_->endFrame();
    expectNear(at(150, 150), 255, 0, 0);
}

TEST_F(GLRendererTest, ProgramUniformsTimeAndPerCommandValues) {
    const char* vs = R"(
attribute vec4 a_position;
uniform mat4 u_MVPMatrix;
void main() { gl_Position = u_MVPMatrix * a_position; }
)";
    const char* fs = R"(
#ifdef GL_ES
precision mediump float;
#endif
uniform float u_time;
uniform vec4 u_tint;
uniform float a_time;
void main() { gl_FragColor = vec4(u_time, u_tint.g, a_time, 1.0); }
)";
    RefPtr<ShaderProgram> p = ShaderProgram::createWithSources("tint", vs, fs);
    // u_time is not in these lists because the renderer supplies it from setTime. a_time is
    // declared as a uniform in the shader despite its prefix, so its value comes from the command.
    UniformValues green{{"u_tint", {0, 1, 0, 1}}, {"a_time", {0.0f}}};
    UniformValues blue{{"u_tint", {0, 0, 0, 1}}, {"a_time", {1.0f}}};
    r_->setTime(0.5f);
    r_->beginFrame(Color4F(0, 0, 0, 1));
    addRect(0, 0, 100, 100, Color4B(), nullptr, 0, BlendFunc::DISABLE, p, &green);
    addRect(200, 0, 300, 100, Color4B(), nullptr, 0, BlendFunc::DISABLE, p, &blue);
    r_->endFrame();
    // The shader writes time, tint green and a_time as red, green and blue: 0.5 becomes about 128,
    // the rest 0 or 255. Blending is disabled so that the output arrives unchanged.
    expectNear(at(50, 50), 128, 255, 0, 3);
    expectNear(at(250, 50), 128, 0, 255, 3);
    // Same program and blend, but the uniform values differ, so the two rectangles cannot share a
    // call.
    EXPECT_EQ(r_->getDrawCalls(), 2);
}

TEST_F(GLRendererTest, TimeAsVec4HoldsItsMultiples) {
    const char* vs =
        "attribute vec4 a_position; uniform mat4 u_MVPMatrix; void main() { gl_Position = u_MVPMatrix * "
        "a_position; }";
    const char* fs =
        "uniform vec4 u_time; void main() { gl_FragColor = vec4(u_time.x, u_time.y, u_time.z / 4.0, 1.0); }";
    RefPtr<ShaderProgram> p = ShaderProgram::createWithSources("time4", vs, fs);
    r_->setTime(0.5f);
    r_->beginFrame(Color4F(0, 0, 0, 1));
    addRect(0, 0, 100, 100, Color4B(), nullptr, 0, BlendFunc::DISABLE, p);
    r_->endFrame();
    // At time 0.5, x is a tenth of it, 0.05, or about 13; y is the time itself, 128; z is twice
    // the time, 1.0, which the shader divides by 4 to give 64. The fourth component is not checked
    // here.
    expectNear(at(50, 50), 13, 128, 64, 3);
}

TEST_F(GLRendererTest, ProgramThatDoesNotCompileIsLoggedAndDrawsPlain) {
    // Created before the program, so the message is caught whether compiling happens at creation
    // or at the first draw.
    LogCapture logs;
    RefPtr<ShaderProgram> bad =
        ShaderProgram::createWithSources("broken", "void main() { oops }", "void main() {}");
    r_->beginFrame(kBlue);
    addRect(0, 0, 100, 100, Color4B(255, 0, 0, 255), nullptr, 0, BlendFunc::ALPHA_PREMULTIPLIED, bad);
    r_->endFrame();
    // The rectangle still appears in its own vertex colour: a failed program must not make its
    // commands vanish.
    expectNear(at(50, 50), 255, 0, 0);
    EXPECT_TRUE(logs.contains("shader broken: vertex shader does not compile"));
    EXPECT_TRUE(bad->backendFailed);
}

TEST_F(GLRendererTest, BadIndicesDropTheCommand) {
    LogCapture logs;
    Vertex v[3] = {{0, 0, Color4B(255, 0, 0, 255), 0, 0},
                   {100, 0, Color4B(255, 0, 0, 255), 0, 0},
                   {0, 100, Color4B(255, 0, 0, 255), 0, 0}};
    // With three vertices the valid indices are 0 to 2. The 7 must cause the whole command to be
    // dropped, since using it would read past the vertex data.
    uint16_t idx[3] = {0, 1, 7};
    TrianglesCommand cmd;
    cmd.vertices = v;
    cmd.vertexCount = 3;
    cmd.indices = idx;
    cmd.indexCount = 3;
    r_->beginFrame(kBlue);
    r_->addTriangles(cmd);
    r_->endFrame();
    EXPECT_EQ(r_->getDrawCalls(), 0);
    EXPECT_TRUE(logs.contains("index 7 out of 3 vertices"));
}

TEST_F(GLRendererTest, TexturesAreFreedWhenTheirLastHolderLetsGo) {
    // Counts are compared with this starting value because the renderer is shared and may already
    // hold other textures.
    int before = r_->liveTextureCount();
    RefPtr<Texture2D> tex = solidTexture(8, 8, Color4B(255, 0, 0, 255));
    r_->beginFrame(kBlue);
    addRect(0, 0, 10, 10, Color4B(), tex);
    r_->endFrame();
    EXPECT_EQ(r_->liveTextureCount(), before + 1);
    EXPECT_NE(tex->backendHandle, 0u);
    // A new version (filter change) uploads again under the same id.
    uint32_t id = tex->backendHandle;
    // Changing the filter calls for a new upload, but the handle must stay the same and the live
    // count must not grow by a second texture.
    tex->setAliasTexParameters();
    r_->beginFrame(kBlue);
    addRect(0, 0, 10, 10, Color4B(), tex);
    r_->endFrame();
    EXPECT_EQ(tex->backendHandle, id);
    tex.reset();
    // An empty frame runs between the release and the count, so the renderer may put off freeing
    // the texture until then.
    r_->beginFrame(kBlue);
    r_->endFrame();
    EXPECT_EQ(r_->liveTextureCount(), before);
}

TEST_F(GLRendererTest, ScreenshotWritesThePictureTopRowFirst) {
    r_->beginFrame(kBlue);
    addRect(0, 540, 100, 640, Color4B(255, 0, 0, 255));  // top-left corner of the screen
    r_->endFrame();
    std::string path =
        (std::filesystem::temp_directory_path() / ("reefshot_shot_" + std::to_string(::getpid()) + ".png"))
            .string();
    ASSERT_TRUE(Screenshot::capture(path));
    int w = 0, h = 0, n = 0;
    // The 4 asks for four channels per pixel whatever the file holds; n receives the file's own
    // number.
    unsigned char* img = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(w, 1136);
    EXPECT_EQ(h, 640);
    EXPECT_EQ(img[0], 255);  // first pixel of the file is the top-left one
    EXPECT_EQ(img[2], 0);
    EXPECT_EQ(img[3], 255);
    // The last row starts after 639 rows of 1136 pixels of 4 bytes, at byte 2903616. Blue there
    // and red at byte 0 show that the rows were written top first, although the renderer's y
    // points up.
    size_t bottomLeft = static_cast<size_t>(639) * 1136 * 4;
    EXPECT_EQ(img[bottomLeft + 0], 0);
    EXPECT_EQ(img[bottomLeft + 2], 255);
    stbi_image_free(img);
    std::filesystem::remove(path);
}

TEST_F(GLRendererTest, ScreenshotToAnUnwritablePlaceFails) {
    LogCapture logs;
    r_->beginFrame(kBlue);
    r_->endFrame();
    // The parent directory does not exist, so the file cannot be opened; capture must return false
    // and name the path in the log.
    EXPECT_FALSE(Screenshot::capture("/nonexistent-dir/shot.png"));
    EXPECT_TRUE(logs.contains("screenshot: cannot write /nonexistent-dir/shot.png"));
}

TEST_F(GLRendererTest, ContentWithItsOwnGlobalZDrawsOnlyInsideItsClip) {
    r_->beginFrame(kBlue);
    stencil(StencilOp::BeginWrite);
    addRect(100, 100, 300, 300, Color4B());
    stencil(StencilOp::BeginTest);
    addRect(0, 0, 1136, 640, Color4B(0, 255, 0, 255), nullptr, 100);  // above everything, yet clipped
    stencil(StencilOp::End);
    addRect(250, 250, 400, 400, Color4B(255, 0, 0, 255), nullptr, 50);  // outside the clip, below the content
    r_->endFrame();
    // The z of 100 counts only among the content of its own clip. If it were sorted against the
    // whole frame, the green would leave the clip and cover the picture.
    expectNear(at(150, 150), 0, 255, 0);
    expectNear(at(50, 50), 0, 0, 255);
    expectNear(at(350, 350), 255, 0, 0);
    expectNear(at(280, 280), 255, 0, 0);  // the clip group sorts at z 0, under the red square at 50
}
