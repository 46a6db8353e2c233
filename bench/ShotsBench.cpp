// One frame of a full sea under fire: the spawner's peak of fish and 150 bullets and nets in flight, through
// the physics step, the contact rules and the per-frame pass, headless (µs) and drawn offscreen (ms, with
// its draw calls); beside it the floor: Chipmunk alone stepping the same bodies, with nothing around it.
#include <benchmark/benchmark.h>
#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "BenchGame.h"
#include "app/AppDelegate.h"
#include "economy/UserDataMgr.h"
#include "engine/base/Log.h"
#include "engine/cache/SpriteFrameCache.h"
#include "engine/desktop/DesktopPlatform.h"
#include "engine/io/FileUtils.h"
#include "engine/physics/PhysicsBody.h"
#include "engine/physics/PhysicsShape.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Director.h"
#include "engine/render/GLRenderer.h"
#include "engine/render/Renderer.h"
#include "fish/FishLayer.h"
#include "scene/GameScene.h"
#include "weapons/CannonLayer.h"
#include "weapons/Weapon.h"

namespace {

constexpr float kDt = 1.0f / 60;
constexpr size_t kPeakFish = 60;
constexpr int kShots = 150;

struct Sea {
    GameScene* game = nullptr;
    size_t fishSum = 0, shotSum = 0, frames = 0;
};

// Fish to the peak and shots to 150 (plain bullets that bounce and open nets), aimed anywhere.
void topUp(GameScene* game) {
    FishLayer* fish = game->getFishLayer();
    while (fish->getActiveCount() < kPeakFish) fish->createfish(static_cast<int>(fish->getActiveCount()) | 1, 20);
    CannonLayer* cannon = game->getCannonLayer();
    Weapon* weapon = cannon->getWeapon();
    const int sn = weapon->getCannon()->getSN();
    while (weapon->getBulletsNum() < kShots) {
        const eng::Vec2 to(static_cast<float>(lrand48() % 1136), static_cast<float>(200 + lrand48() % 440));
        cannon->shootTo(5, sn, 1, cannon->getRotatedGunPoint(), to, 0, -1, false);
    }
}

GameScene* seaUnderFire() {
    prepareGame("reefshot-shots-bench");
    srand48(11);
    UserDataMgr::GetInstance()->setLevel(20);
    UserDataMgr::GetInstance()->setGold(1 << 30);
    eng::RefPtr<GameScene> game = GameScene::createForLocation(1);
    eng::Director::getInstance()->runWithScene(game.get());
    game->getFishLayer()->creategroup();
    for (int i = 0; i < 120; ++i) {
        topUp(game.get());
        eng::Director::getInstance()->mainLoop(kDt);
    }
    return game.get();
}

template <typename Frame>
void runFrames(benchmark::State& state, GameScene* game, Frame frame) {
    size_t fishSum = 0, shotSum = 0, frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        topUp(game);
        state.ResumeTiming();
        frame();
        fishSum += game->getFishLayer()->getActiveCount();
        shotSum += static_cast<size_t>(game->getCannonLayer()->getWeapon()->getBulletsNum());
        ++frames;
    }
    state.counters["fish"] = static_cast<double>(fishSum) / std::max<size_t>(frames, 1);
    state.counters["shots"] = static_cast<double>(shotSum) / std::max<size_t>(frames, 1);
}

void BM_FullSeaFrameHeadless(benchmark::State& state) {
    eng::Director::destroyInstance();
    GameScene* game = seaUnderFire();
    runFrames(state, game, [] { eng::Director::getInstance()->mainLoop(kDt); });
    eng::Director::destroyInstance();
}
BENCHMARK(BM_FullSeaFrameHeadless)->Unit(benchmark::kMicrosecond);

void BM_FullSeaFrameRendered(benchmark::State& state) {
    eng::Director::destroyInstance();
    {
        auto platform = eng::DesktopPlatform::createOffscreen(1136, 640);
        if (!platform) {
            state.SkipWithError("no GL context");
            return;
        }
        GameScene* game = seaUnderFire();
        int drawCalls = 0, mostDrawCalls = 0, triangles = 0;
        size_t drawCallSum = 0, frames = 0;
        runFrames(state, game, [&] {
            platform->runFrame(kDt, false);
            drawCalls = eng::Director::getInstance()->getRenderer()->getDrawCalls();
            triangles = eng::Director::getInstance()->getRenderer()->getTriangleCount();
            mostDrawCalls = std::max(mostDrawCalls, drawCalls);
            drawCallSum += static_cast<size_t>(drawCalls);
            ++frames;
        });
        // The last frame's, and over every frame measured the mean and the most.
        state.counters["draw_calls"] = drawCalls;
        state.counters["draw_calls_mean"] =
            static_cast<double>(drawCallSum) / static_cast<double>(std::max<size_t>(frames, 1));
        state.counters["draw_calls_max"] = mostDrawCalls;
        state.counters["triangles"] = triangles;
        // REEFSHOT_DRAW_TRACE: what each draw call of the last frame drew, on standard error.
        if (platform->renderer()->isTracing())
            std::fprintf(stderr, "%s", platform->renderer()->describeLastFrame().c_str());
    }
    eng::Director::destroyInstance();
}
BENCHMARK(BM_FullSeaFrameRendered)->Unit(benchmark::kMillisecond);

// The floor: Chipmunk alone with the same bodies (60 kinematic fish boxes swimming, 150 dynamic shot boxes
// bouncing in an edge box), every touching pair asked in pre-solve and dropped, as the game's rules do for
// most pairs.
cpBool dropPair(cpArbiter*, cpSpace*, cpDataPointer) { return cpFalse; }

void BM_ChipmunkFloor(benchmark::State& state) {
    srand48(11);
    cpSpace* space = cpSpaceNew();
    cpSpaceSetGravity(space, cpvzero);
    cpBody* edge = cpSpaceGetStaticBody(space);
    cpShape* edges[4] = {};
    const cpVect corners[4] = {cpv(0, 0), cpv(1136, 0), cpv(1136, 640), cpv(0, 640)};
    for (int i = 0; i < 4; ++i) {
        cpShape* side = cpSpaceAddShape(space, cpSegmentShapeNew(edge, corners[i], corners[(i + 1) % 4], 1));
        cpShapeSetElasticity(side, 1);
        cpShapeSetCollisionType(side, 1);
        edges[i] = side;
    }
    std::vector<cpBody*> bodies;
    std::vector<cpShape*> shapes;
    auto rnd = [](int n) { return static_cast<cpFloat>(lrand48() % n); };
    for (size_t i = 0; i < kPeakFish; ++i) {
        cpBody* fish = cpSpaceAddBody(space, cpBodyNewKinematic());
        cpBodySetPosition(fish, cpv(rnd(1136), rnd(640)));
        cpBodySetVelocity(fish, cpv(rnd(120) - 60, rnd(60) - 30));
        cpShape* box = cpSpaceAddShape(space, cpBoxShapeNew(fish, 40 + rnd(160), 30 + rnd(80), 0));
        cpShapeSetCollisionType(box, 4);
        shapes.push_back(box);
        bodies.push_back(fish);
    }
    for (int i = 0; i < kShots; ++i) {
        cpBody* shot = cpSpaceAddBody(space, cpBodyNew(1, INFINITY));
        cpBodySetPosition(shot, cpv(100 + rnd(936), 100 + rnd(440)));
        cpBodySetVelocity(shot, cpv(rnd(1000) - 500, rnd(1000) - 500));
        cpShape* box = cpSpaceAddShape(space, cpBoxShapeNew(shot, 12, 20, 0));
        cpShapeSetElasticity(box, 1);
        cpShapeSetCollisionType(box, 8);
        shapes.push_back(box);
        bodies.push_back(shot);
    }
    cpCollisionHandler* fishFish = cpSpaceAddCollisionHandler(space, 4, 4);
    fishFish->preSolveFunc = dropPair;
    cpCollisionHandler* shotFish = cpSpaceAddCollisionHandler(space, 8, 4);
    shotFish->preSolveFunc = dropPair;
    cpCollisionHandler* shotShot = cpSpaceAddCollisionHandler(space, 8, 8);
    shotShot->preSolveFunc = dropPair;
    for (auto _ : state) {
        cpSpaceStep(space, kDt);
        // Fish that swam out come back in (the game recycles them).
        state.PauseTiming();
        for (size_t i = 0; i < kPeakFish; ++i) {
            cpVect p = cpBodyGetPosition(bodies[i]);
            if (p.x < -200 || p.x > 1336 || p.y < -200 || p.y > 840) cpBodySetPosition(bodies[i], cpv(568, 320));
        }
        state.ResumeTiming();
    }
    for (cpShape* shape : shapes) {
        cpSpaceRemoveShape(space, shape);
        cpShapeFree(shape);
    }
    for (cpShape* side : edges) {
        cpSpaceRemoveShape(space, side);
        cpShapeFree(side);
    }
    for (cpBody* body : bodies) {
        cpSpaceRemoveBody(space, body);
        cpBodyFree(body);
    }
    cpSpaceFree(space);
}
BENCHMARK(BM_ChipmunkFloor)->Unit(benchmark::kMicrosecond);

// The same floor built from a snapshot of the game's own bodies under fire: every fish, bullet and net with
// its box, place, velocity and category; pairs the game never lets touch (two shots, two fish, fish and
// edge) dropped in pre-solve as the game's rules drop them.
void BM_ChipmunkFloorOfTheGame(benchmark::State& state) {
    eng::Director::destroyInstance();
    GameScene* game = seaUnderFire();
    cpSpace* space = cpSpaceNew();
    cpSpaceSetGravity(space, cpvzero);
    std::vector<cpBody*> bodies;
    std::vector<cpShape*> shapes;
    cpBody* edge = cpSpaceGetStaticBody(space);
    const cpVect corners[4] = {cpv(0, 0), cpv(1136, 0), cpv(1136, 640), cpv(0, 640)};
    for (int i = 0; i < 4; ++i) {
        cpShape* side = cpSpaceAddShape(space, cpSegmentShapeNew(edge, corners[i], corners[(i + 1) % 4], 1));
        cpShapeSetElasticity(side, 1);
        cpShapeSetCollisionType(side, 1);
        shapes.push_back(side);
    }
    for (const auto& body : game->getPhysicsWorld()->getAllBodies()) {
        const uint32_t category = body->getCategoryBitmask();
        if (category == 1 || !body->isEnabled() || body->getShapes().empty()) continue;
        const bool fish = category == 4;
        cpBody* b = cpSpaceAddBody(space, fish ? cpBodyNewKinematic() : cpBodyNew(1, INFINITY));
        const eng::Vec2 p = body->getPosition();
        cpBodySetPosition(b, cpv(p.x, p.y));
        const eng::Vec2 v = fish ? eng::Vec2(static_cast<float>(lrand48() % 120) - 60, 0) : body->getVelocity();
        cpBodySetVelocity(b, cpv(v.x, v.y));
        const eng::Size size = body->getShapes().front()->getSize();
        cpShape* box = cpSpaceAddShape(space, cpBoxShapeNew(b, size.width, size.height, 0));
        cpShapeSetElasticity(box, 1);
        cpShapeSetCollisionType(box, fish ? 4 : 8);
        bodies.push_back(b);
        shapes.push_back(box);
    }
    for (auto [a, b] : {std::pair{4, 4}, std::pair{8, 4}, std::pair{8, 8}, std::pair{4, 1}})
        cpSpaceAddCollisionHandler(space, a, b)->preSolveFunc = dropPair;
    state.counters["bodies"] = static_cast<double>(bodies.size());
    for (auto _ : state) cpSpaceStep(space, kDt);
    for (cpShape* shape : shapes) {
        cpSpaceRemoveShape(space, shape);
        cpShapeFree(shape);
    }
    for (cpBody* body : bodies) {
        cpSpaceRemoveBody(space, body);
        cpBodyFree(body);
    }
    cpSpaceFree(space);
    eng::Director::destroyInstance();
}
BENCHMARK(BM_ChipmunkFloorOfTheGame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
