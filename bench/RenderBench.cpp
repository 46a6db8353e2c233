// N rotated, tinted sprites from one sheet at 1136 x 640 through the GL renderer on the offscreen driver
// (llvmpipe): time per frame and draw calls per frame, batched and one draw call per sprite; as raw
// triangle commands and as Sprite nodes drawn by the Director.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/desktop/DesktopPlatform.h"
#include "engine/desktop/DesktopWindow.h"
#include "engine/platform/Director.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace eng;

namespace {

// Two benchmarks draw the same kind of sprites by different routes. One computes the corner
// vertices itself and hands quads to the renderer of a window kept for the whole process; the
// other builds a platform, a scene and its nodes afresh for each run and turns the nodes through
// the Director. Both take the sprite count and the batching switch as arguments, use the same
// generated sheet and reseed the random generator before placing sprites. Both call finish()
// inside the timed loop, so its cost is part of the frame.
DesktopWindow* window() {
    // Created on the first call only. A failed creation leaves null here for good, so later runs
    // skip as well.
    static std::unique_ptr<DesktopWindow> w = DesktopWindow::createOffscreen(1136, 640);
    return w.get();
}

// A 256 x 256 sheet of 4 x 4 frames, each a disc of its own colour.
RefPtr<Texture2D> sheet() {
    const int n = 256;
    std::vector<uint8_t> px(n * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            int fx = x / 64, fy = y / 64;
            float dx = static_cast<float>(x % 64) - 31.5f, dy = static_cast<float>(y % 64) - 31.5f;
            // Around the centre at 31.5, radius 30 fills columns 2 to 61, so two clear pixels
            // border each frame and neighbouring discs never touch.
            bool in = dx * dx + dy * dy < 30 * 30;
            uint8_t* p = &px[(y * n + x) * 4];
            p[0] = in ? static_cast<uint8_t>(60 * fx + 40) : 0;
            p[1] = in ? static_cast<uint8_t>(60 * fy + 40) : 0;
            p[2] = in ? 200 : 0;
            p[3] = in ? 255 : 0;
        }
    return Texture2D::createWithPixels(n, n, std::move(px), true);
}

// Angles are in degrees and spin is added once per frame; frame counts 0 to 15 along the sheet's
// rows.
struct SpriteState {
    float x, y, angle, spin;
    int frame;
    Color4B tint;
};

void BM_Sprites(benchmark::State& state) {
    DesktopWindow* w = window();
    if (!w) {
        state.SkipWithError("no GL context");
        return;
    }
    GLRenderer* r = w->renderer();
    const int count = static_cast<int>(state.range(0));
    // The window's renderer outlives a run, so each run must set the mode or it would inherit the
    // previous one's.
    r->setBatching(state.range(1) != 0);
    RefPtr<Texture2D> tex = sheet();
    std::vector<SpriteState> sprites(count);
    srand48(7);
    for (auto& s : sprites) {
        s = SpriteState{static_cast<float>(drand48() * 1136),
                        static_cast<float>(drand48() * 640),
                        static_cast<float>(drand48() * 360),
                        static_cast<float>(drand48() * 4 - 2),
                        static_cast<int>(lrand48() % 16),
                        Color4B(static_cast<uint8_t>(128 + lrand48() % 128),
                                static_cast<uint8_t>(128 + lrand48() % 128), 255, 255)};
    }
    TrianglesCommand base;
    base.texture = tex;
    int drawCalls = 0;
    for (auto _ : state) {
        r->beginFrame(Color4F(0, 0.2f, 0.4f, 1));
        for (auto& s : sprites) {
            s.angle += s.spin;
            // Half the 32-unit side is already multiplied in. At angle 90, c is 0 and sn is -16,
            // which takes the corner at (-16, -16) to (-16, +16): a clockwise turn with y up.
            float rad = degToRad(-s.angle), c = std::cos(rad) * 16, sn = std::sin(rad) * 16;
            // Frame 6 is column 2, row 1, giving u0 = 0.5 and v0 = 0.25.
            float u0 = static_cast<float>(s.frame % 4) * 0.25f, v0 = static_cast<float>(s.frame / 4) * 0.25f;
            // The corners with lower y come first and take the larger v, because v grows down the
            // sheet.
            Vertex q[4] = {{s.x - c + sn, s.y - sn - c, s.tint, u0, v0 + 0.25f},
                           {s.x + c + sn, s.y + sn - c, s.tint, u0 + 0.25f, v0 + 0.25f},
                           {s.x - c - sn, s.y - sn + c, s.tint, u0, v0},
                           {s.x + c - sn, s.y + sn + c, s.tint, u0 + 0.25f, v0}};
            r->addQuad(base, q);
        }
        r->endFrame();
        r->finish();
        w->present();
        drawCalls = r->getDrawCalls();
    }
    state.counters["draw_calls"] = drawCalls;
}

// The same through the scene graph: N Sprite nodes of one sheet, turned every frame, drawn by the Director.
void BM_SpriteNodes(benchmark::State& state) {
    Director::destroyInstance();
    {
        auto platform = DesktopPlatform::createOffscreen(1136, 640);
        if (!platform) {
            state.SkipWithError("no GL context");
            return;
        }
        platform->renderer()->setBatching(state.range(1) != 0);
        RefPtr<Texture2D> tex = sheet();
        auto scene = Scene::create();
        // Non-owning: the scene keeps the nodes alive until the block ends.
        std::vector<Sprite*> sprites;
        srand48(7);
        for (int i = 0; i < state.range(0); ++i) {
            int frame = static_cast<int>(lrand48() % 16);
            auto s = Sprite::createWithTexture(tex, Rect(64.0f * (frame % 4), 64.0f * (frame / 4), 64, 64));
            s->setPosition(static_cast<float>(drand48() * 1136), static_cast<float>(drand48() * 640));
            // Brings the 64-pixel frame to 32 units, the size of the raw quads.
            s->setScale(0.5f);
            s->setColor(Color3B(static_cast<uint8_t>(128 + lrand48() % 128),
                                static_cast<uint8_t>(128 + lrand48() % 128), 255));
            scene->addChild(s);
            sprites.push_back(s.get());
        }
        Director::getInstance()->runWithScene(scene);
        float angle = 0;
        for (auto _ : state) {
            angle += 1;
            for (Sprite* s : sprites) s->setRotation(angle);
            platform->runFrame(1.0f / 60, false);
            platform->renderer()->finish();
        }
        state.counters["draw_calls"] = platform->renderer()->getDrawCalls();
    }
    // The block above has already released the scene and the platform by this point.
    Director::destroyInstance();
}

}  // namespace

// Wall time is reported because llvmpipe rasterises on worker threads, whose work the main
// thread's CPU time would miss.
BENCHMARK(BM_SpriteNodes)
    ->ArgNames({"sprites", "batched"})
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Args({10000, 1})
    ->Args({10000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_Sprites)
    ->ArgNames({"sprites", "batched"})
    ->Args({1000, 1})
    ->Args({1000, 0})
    ->Args({10000, 1})
    ->Args({10000, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK_MAIN();
