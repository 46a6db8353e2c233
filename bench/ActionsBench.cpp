// Cost of stepping the actions a sea full of fish runs every frame, and of drawing progress timers.
// Also counts heap allocations per frame (the stepping should make none).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/platform/Director.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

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

using namespace eng;

namespace {
constexpr float kFrame = 1.0f / 60;

// Each fish: a path of two Bezier curves with a turn and a call-back, repeated, plus its swim animation.
void BM_FishActionsStep(benchmark::State& state) {
    const int fish = static_cast<int>(state.range(0));
    auto scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    auto texture = Texture2D::createWithPixels(64, 16, std::vector<uint8_t>(64 * 16 * 4, 255), false);
    std::vector<RefPtr<SpriteFrame>> frames;
    for (int i = 0; i < 4; ++i)
        frames.push_back(SpriteFrame::createWithTexture(texture, Rect(16.0f * i, 0, 16, 16)));
    auto animation = Animation::createWithSpriteFrames(frames, 0.2f);
    long calls = 0;
    for (int i = 0; i < fish; ++i) {
        auto s = Sprite::createWithSpriteFrame(frames[0]);
        scene->addChild(s);
        auto path = Sequence::create({
            DelayTime::create(0.01f * i),
            BezierTo::create(2.0f, BezierConfig{Vec2(900, 300), Vec2(200, 600), Vec2(600, 0)}),
            RotateTo::create(0.1f, 45),
            EaseBackOut::create(MoveTo::create(1.0f, Vec2(100, 100))),
            CallFunc::create([&calls] { ++calls; }),
        });
        s->runAction(RepeatForever::create(path));
        s->runAction(RepeatForever::create(Animate::create(animation)));
    }
    ActionManager* am = Director::getInstance()->getActionManager();
    for (int i = 0; i < 10; ++i) am->update(kFrame);  // warm up
    long allocBefore = gAllocations.load();
    long frameCount = 0;
    for (auto _ : state) {
        am->update(kFrame);
        ++frameCount;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(gAllocations.load() - allocBefore) / std::max(1L, frameCount));
    state.counters["actions"] = static_cast<double>(2 * fish);
    state.SetItemsProcessed(state.iterations() * 2 * fish);
    benchmark::DoNotOptimize(calls);
    scene.reset();
    Director::destroyInstance();
}
BENCHMARK(BM_FishActionsStep)->Arg(100)->Arg(1000);

// Radial timers under progress actions, drawn every frame (the HUD's skill overlays and gauge).
void BM_ProgressTimerStepAndDraw(benchmark::State& state) {
    auto scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    auto* renderer = static_cast<HeadlessRenderer*>(Director::getInstance()->getRenderer());
    renderer->setRecording(false);
    auto texture = Texture2D::createWithPixels(64, 64, std::vector<uint8_t>(64 * 64 * 4, 255), false);
    for (int i = 0; i < state.range(0); ++i) {
        auto timer = ProgressTimer::create(Sprite::createWithTexture(texture));
        timer->setPosition(100.0f + 60 * i, 300);
        scene->addChild(timer);
        timer->runAction(RepeatForever::create(ProgressFromTo::create(5.0f + i, 100, 0)));
    }
    for (int i = 0; i < 10; ++i) Director::getInstance()->mainLoop(kFrame);
    long allocBefore = gAllocations.load();
    long frameCount = 0;
    for (auto _ : state) {
        Director::getInstance()->mainLoop(kFrame);
        ++frameCount;
    }
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(gAllocations.load() - allocBefore) / std::max(1L, frameCount));
    scene.reset();
    Director::destroyInstance();
}
// Arg 0 gives the frame's own cost without timers.
BENCHMARK(BM_ProgressTimerStepAndDraw)->Arg(0)->Arg(8);

}  // namespace

BENCHMARK_MAIN();
