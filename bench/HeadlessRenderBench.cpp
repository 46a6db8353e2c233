// Resident memory of headless rendering: a scene of sprite nodes drawn offscreen frame after frame the way
// `--headless --render` draws (never presented), with VmRSS read after 1, 600 and 3,600 frames. Memory that
// keeps growing with the frames shows as rss_3600 well above rss_600.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/desktop/DesktopPlatform.h"
#include "engine/platform/Director.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

using namespace eng;

namespace {

// Resident set of this process in MiB (0 when /proc is not there).
double residentMiB() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, "VmRSS:", 6) == 0) kib = std::strtol(line + 6, nullptr, 10);
    std::fclose(f);
    return static_cast<double>(kib) / 1024.0;
}

RefPtr<Texture2D> discs() {
    const int n = 64;
    std::vector<uint8_t> px(n * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            float dx = static_cast<float>(x) - 31.5f, dy = static_cast<float>(y) - 31.5f;
            uint8_t a = dx * dx + dy * dy < 30 * 30 ? 255 : 0;
            uint8_t* p = &px[(y * n + x) * 4];
            p[0] = p[1] = p[2] = p[3] = a;
        }
    return Texture2D::createWithPixels(n, n, std::move(px), true);
}

void BM_HeadlessRenderMemory(benchmark::State& state) {
    Director::destroyInstance();
    {
        auto platform = DesktopPlatform::createOffscreen(1136, 640);
        if (!platform) {
            state.SkipWithError("no GL context");
            return;
        }
        RefPtr<Texture2D> tex = discs();
        auto scene = Scene::create();
        std::vector<Sprite*> sprites;
        srand48(7);
        for (int i = 0; i < 500; ++i) {
            auto s = Sprite::createWithTexture(tex);
            s->setPosition(static_cast<float>(drand48() * 1136), static_cast<float>(drand48() * 640));
            scene->addChild(s);
            sprites.push_back(s.get());
        }
        Director::getInstance()->runWithScene(scene);
        double rss1 = 0, rss600 = 0, rss3600 = 0;
        for (auto _ : state) {
            for (int frame = 1; frame <= 3600; ++frame) {
                for (Sprite* s : sprites) s->setRotation(static_cast<float>(frame));
                platform->runFrame(1.0f / 60, false);
                if (frame == 1) rss1 = residentMiB();
                if (frame == 600) rss600 = residentMiB();
            }
            rss3600 = residentMiB();
        }
        state.counters["rss_1_MiB"] = rss1;
        state.counters["rss_600_MiB"] = rss600;
        state.counters["rss_3600_MiB"] = rss3600;
    }
    Director::destroyInstance();
}
BENCHMARK(BM_HeadlessRenderMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
