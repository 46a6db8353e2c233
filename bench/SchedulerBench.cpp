// One frame of scheduler and action work for 2,000 nodes, each running a repeat-forever sequence.
// Counters: "realtime_x" is how many times faster than real time at 60 frames per second it runs.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/platform/Director.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace eng;

namespace {

constexpr int kNodes = 2000;
constexpr float kFrame = 1.0f / 60;

RefPtr<Action> swimLoop(int i) {
    float d = 1.0f + (i % 7) * 0.1f;
    return RepeatForever::create(
        Sequence::create({MoveBy::create(d, Vec2(100, 20)), RotateBy::create(0.5f, 90),
                          MoveBy::create(d, Vec2(-100, -20)), RotateBy::create(0.5f, -90)}));
}

struct World {
    explicit World(bool ownClocks, bool timers) {
        setLogToStderr(false);
        Director::destroyInstance();
        auto* d = Director::getInstance();
        static_cast<HeadlessRenderer*>(d->getRenderer())->setRecording(false);
        scene = Scene::create();
        d->runWithScene(scene);
        for (int i = 0; i < kNodes; ++i) {
            auto n = Node::create();
            n->setContentSize(Size(60, 30));
            n->setAnchorPoint(Vec2(0.5f, 0.5f));
            n->setPosition(static_cast<float>(i % 1000), static_cast<float>(i / 1000 * 300));
            if (ownClocks) {
                auto clock = Scheduler::create();
                clock->scheduleOn(d->getScheduler());
                auto runner = ActionManager::create();
                runner->scheduleOn(clock);
                n->setScheduler(clock);
                n->setActionManager(runner);
            }
            scene->addChild(n);
            n->runAction(swimLoop(i));
            if (timers) n->schedule([](float) {}, 0.6f, "tick");
        }
    }
    ~World() {
        scene.reset();
        Director::destroyInstance();
    }
    RefPtr<Scene> scene;
};

void report(benchmark::State& state) {
    state.counters["realtime_x"] =
        benchmark::Counter(static_cast<double>(state.iterations()) / 60.0, benchmark::Counter::kIsRate);
}

// The main scheduler's update: the shared action manager steps 2,000 sequences.
void BM_SchedulerActions2000(benchmark::State& state) {
    World w(false, false);
    Scheduler* s = Director::getInstance()->getScheduler();
    for (auto _ : state) s->update(kFrame);
    report(state);
}
BENCHMARK(BM_SchedulerActions2000)->Unit(benchmark::kMicrosecond);

// Each node on its own clock and action runner (as fish are), plus a 0.6 s timer per node.
void BM_OwnClocksAndTimers2000(benchmark::State& state) {
    World w(true, true);
    Scheduler* s = Director::getInstance()->getScheduler();
    for (auto _ : state) s->update(kFrame);
    report(state);
}
BENCHMARK(BM_OwnClocksAndTimers2000)->Unit(benchmark::kMicrosecond);

// A whole Director frame: scheduler, actions and the scene walk with cached transforms.
void BM_DirectorFrame2000(benchmark::State& state) {
    World w(true, true);
    for (auto _ : state) Director::getInstance()->mainLoop(kFrame);
    report(state);
}
BENCHMARK(BM_DirectorFrame2000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
