// The drawing half of a full sea's frame on its own, headless: the scene's visit into the Director's
// renderer and the renderer's end of frame, over a sea held still (about 60 fish and 150 shots in flight,
// level 20, location 1), with the heap allocations each pass makes. With recording on the renderer keeps
// the frame's commands and vertices as the tests read them; with it off it only orders and counts them.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "BenchGame.h"
#include "economy/UserDataMgr.h"
#include "engine/platform/Director.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/scene/Scene.h"
#include "fish/FishLayer.h"
#include "scene/GameScene.h"
#include "weapons/CannonLayer.h"
#include "weapons/Weapon.h"

namespace {
std::atomic<long> gAllocations{0};
}  // namespace

// The counting allocator pairs malloc with free throughout; GCC cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    ++gAllocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr float kDt = 1.0f / 60;

// Two seconds of a sea under fire, topped up to the spawner's peak of fish and to 150 shots every frame.
GameScene* seaUnderFire() {
    prepareGame("reefshot-frame-pass-bench");
    srand48(11);
    UserDataMgr::GetInstance()->setLevel(20);
    UserDataMgr::GetInstance()->setGold(1 << 30);
    eng::RefPtr<GameScene> game = GameScene::createForLocation(1);
    eng::Director::getInstance()->runWithScene(game.get());
    game->getFishLayer()->creategroup();
    for (int i = 0; i < 120; ++i) {
        FishLayer* fish = game->getFishLayer();
        while (fish->getActiveCount() < 60) fish->createfish(static_cast<int>(fish->getActiveCount()) | 1, 20);
        CannonLayer* cannon = game->getCannonLayer();
        Weapon* weapon = cannon->getWeapon();
        while (weapon->getBulletsNum() < 150) {
            const eng::Vec2 to(static_cast<float>(lrand48() % 1136), static_cast<float>(200 + lrand48() % 440));
            cannon->shootTo(5, weapon->getCannon()->getSN(), 1, cannon->getRotatedGunPoint(), to, 0, -1, false);
        }
        eng::Director::getInstance()->mainLoop(kDt);
    }
    return game.get();
}

void BM_FullSeaDrawPass(benchmark::State& state) {
    eng::Director::destroyInstance();
    GameScene* game = seaUnderFire();
    auto* renderer = static_cast<eng::HeadlessRenderer*>(eng::Director::getInstance()->getRenderer());
    renderer->setRecording(state.range(0) != 0);
    auto pass = [&] {
        renderer->beginFrame(eng::Color4F(0, 0, 0, 1));
        game->visit(*renderer, eng::AffineTransform::IDENTITY, 0);
        renderer->endFrame();
    };
    for (int i = 0; i < 10; ++i) pass();  // warm up: buffers reach their size
    const long before = gAllocations.load();
    long passes = 0;
    for (auto _ : state) {
        pass();
        ++passes;
    }
    state.counters["allocs/pass"] = static_cast<double>(gAllocations.load() - before) / std::max(passes, 1L);
    state.counters["draw_calls"] = renderer->getDrawCalls();
    state.counters["triangles"] = renderer->getTriangleCount();
    renderer->setRecording(true);
    eng::Director::destroyInstance();
}
BENCHMARK(BM_FullSeaDrawPass)->ArgName("recording")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
