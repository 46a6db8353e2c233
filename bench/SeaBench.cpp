// The sea at the spawner's peak: one frame of 60+ fish, each on its own clock with its own body, through
// the scheduler, the actions, the physics step and the scene's per-frame pass; headless (µs per frame) and
// drawn on the offscreen GL path (with its draw calls). And the number of fish swimming over a seeded
// ten-minute session, as a distribution.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numeric>
#include <vector>

#include "BenchGame.h"
#include "app/AppDelegate.h"
#include "economy/UserDataMgr.h"
#include "engine/base/Log.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/desktop/DesktopPlatform.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Director.h"
#include "engine/render/Renderer.h"
#include "fish/FishLayer.h"
#include "scene/GameScene.h"

namespace {

constexpr float kDt = 1.0f / 60;
constexpr size_t kPeak = 60;

// A running fishing scene at level 20 whose sea holds at least kPeak fish.
GameScene* seaAtPeak() {
    prepareGame("reefshot-sea-bench");
    srand48(11);
    UserDataMgr::GetInstance()->setLevel(20);
    eng::RefPtr<GameScene> game = GameScene::createForLocation(1);
    eng::Director::getInstance()->runWithScene(game.get());
    FishLayer* sea = game->getFishLayer();
    sea->creategroup();
    for (int i = 0; i < 300 && sea->getActiveCount() < kPeak + 20; ++i)
        eng::Director::getInstance()->mainLoop(kDt);
    return game.get();
}

void topUp(FishLayer* sea) {
    while (sea->getActiveCount() < kPeak) sea->createfish(static_cast<int>(sea->getActiveCount()) | 1, 20);
}

void BM_SeaFrameHeadless(benchmark::State& state) {
    eng::Director::destroyInstance();
    GameScene* game = seaAtPeak();
    FishLayer* sea = game->getFishLayer();
    size_t fishSum = 0, frames = 0;
    for (auto _ : state) {
        if (sea->getActiveCount() < kPeak) {
            state.PauseTiming();
            topUp(sea);
            state.ResumeTiming();
        }
        eng::Director::getInstance()->mainLoop(kDt);
        fishSum += sea->getActiveCount();
        ++frames;
    }
    state.counters["fish"] = static_cast<double>(fishSum) / std::max<size_t>(frames, 1);
    eng::Director::destroyInstance();
}
BENCHMARK(BM_SeaFrameHeadless)->Unit(benchmark::kMicrosecond);

void BM_SeaFrameRendered(benchmark::State& state) {
    eng::Director::destroyInstance();
    {
        auto platform = eng::DesktopPlatform::createOffscreen(1136, 640);
        if (!platform) {
            state.SkipWithError("no GL context");
            return;
        }
        GameScene* game = seaAtPeak();
        FishLayer* sea = game->getFishLayer();
        size_t fishSum = 0, frames = 0;
        int drawCalls = 0;
        for (auto _ : state) {
            if (sea->getActiveCount() < kPeak) {
                state.PauseTiming();
                topUp(sea);
                state.ResumeTiming();
            }
            platform->runFrame(kDt, false);
            drawCalls = eng::Director::getInstance()->getRenderer()->getDrawCalls();
            fishSum += sea->getActiveCount();
            ++frames;
        }
        state.counters["fish"] = static_cast<double>(fishSum) / std::max<size_t>(frames, 1);
        state.counters["draw_calls"] = drawCalls;
    }
    eng::Director::destroyInstance();
}
BENCHMARK(BM_SeaFrameRendered)->Unit(benchmark::kMicrosecond);

// Ten minutes at level 20 from the launch's first frame; fish counted every frame.
void BM_TenMinuteSession(benchmark::State& state) {
    for (auto _ : state) {
        eng::Director::destroyInstance();
        prepareGame("reefshot-sea-bench");
        srand48(2024);
        UserDataMgr::GetInstance()->setLevel(20);
        eng::RefPtr<GameScene> game = GameScene::createForLocation(1);
        eng::Director::getInstance()->runWithScene(game.get());
        std::vector<int> counts;
        for (int frame = 0; frame < 10 * 60 * 60; ++frame) {
            eng::Director::getInstance()->mainLoop(kDt);
            counts.push_back(static_cast<int>(game->getFishLayer()->getActiveCount()));
        }
        std::vector<int> settled(counts.begin() + 60 * 60, counts.end());  // after the first minute
        std::sort(settled.begin(), settled.end());
        auto pct = [&](double p) { return settled[static_cast<size_t>(p * (settled.size() - 1))]; };
        state.counters["min"] = settled.front();
        state.counters["p10"] = pct(0.1);
        state.counters["p50"] = pct(0.5);
        state.counters["p90"] = pct(0.9);
        state.counters["max"] = settled.back();
        state.counters["mean"] = std::accumulate(settled.begin(), settled.end(), 0.0) / settled.size();
        state.counters["pool"] =
            static_cast<double>(game->getFishLayer()->getActiveCount() + game->getFishLayer()->getPooledCount());
        game = nullptr;
        eng::Director::destroyInstance();
    }
}
BENCHMARK(BM_TenMinuteSession)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
