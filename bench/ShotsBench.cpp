// One frame of a full sea under fire: the spawner's peak of fish and 150 bullets and nets in flight, through
// the physics step, the contact rules and the per-frame pass, headless (µs) and drawn offscreen (ms, with
// its draw calls); beside it the floors: Chipmunk alone stepping the same bodies, with nothing around it. The
// floor that follows the game frame by frame is the one to compare with (the last lines print the ratios);
// the two fixed crowds show what Chipmunk costs without bodies coming and going.
#include <benchmark/benchmark.h>
#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <vector>

#include "BenchGame.h"
#include "MedianReporter.h"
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
    eng::Director::getInstance()->setDrawing(false);  // as in the game's headless runs: nobody looks
    runFrames(state, game, [] { eng::Director::getInstance()->mainLoop(kDt); });
    eng::Director::destroyInstance();
}
// The frame and the floors that follow it play the same 30 s of the same seeded sea, frame for frame.
constexpr benchmark::IterationCount kSameFrames = 1800;
BENCHMARK(BM_FullSeaFrameHeadless)->Iterations(kSameFrames)->Unit(benchmark::kMicrosecond);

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

// A Chipmunk space without gravity walled by the screen's four sides (static, collision type 1, elastic).
// Whoever adds bodies takes them out again before it goes.
struct WalledSpace {
    cpSpace* space = cpSpaceNew();
    std::vector<cpShape*> sides;
    WalledSpace() {
        cpSpaceSetGravity(space, cpvzero);
        cpBody* edge = cpSpaceGetStaticBody(space);
        const cpVect corners[4] = {cpv(0, 0), cpv(1136, 0), cpv(1136, 640), cpv(0, 640)};
        for (int i = 0; i < 4; ++i) {
            cpShape* side = cpSpaceAddShape(space, cpSegmentShapeNew(edge, corners[i], corners[(i + 1) % 4], 1));
            cpShapeSetElasticity(side, 1);
            cpShapeSetCollisionType(side, 1);
            sides.push_back(side);
        }
    }
    ~WalledSpace() {
        for (cpShape* side : sides) {
            cpSpaceRemoveShape(space, side);
            cpShapeFree(side);
        }
        cpSpaceFree(space);
    }
    WalledSpace(const WalledSpace&) = delete;
    WalledSpace& operator=(const WalledSpace&) = delete;
};

void BM_ChipmunkFloor(benchmark::State& state) {
    srand48(11);
    WalledSpace walled;
    cpSpace* space = walled.space;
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
    for (cpBody* body : bodies) {
        cpSpaceRemoveBody(space, body);
        cpBodyFree(body);
    }
}
BENCHMARK(BM_ChipmunkFloor)->Unit(benchmark::kMicrosecond);

// The same floor built from a snapshot of the game's own bodies under fire: every fish, bullet and net with
// its box, place, velocity and category; pairs the game never lets touch (two shots, two fish, fish and
// edge) dropped in pre-solve as the game's rules drop them.
void BM_ChipmunkFloorOfTheGame(benchmark::State& state) {
    eng::Director::destroyInstance();
    GameScene* game = seaUnderFire();
    WalledSpace walled;
    cpSpace* space = walled.space;
    std::vector<cpBody*> bodies;
    std::vector<cpShape*> shapes;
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
    for (auto _ : state) {
        cpSpaceStep(space, kDt);
        // Fish that swam out come back in at the other side (else the sea empties as the run goes on).
        state.PauseTiming();
        for (cpBody* b : bodies) {
            if (cpBodyGetType(b) != CP_BODY_TYPE_KINEMATIC) continue;
            const cpVect p = cpBodyGetPosition(b);
            if (p.x < -200 || p.x > 1336) cpBodySetPosition(b, cpv(p.x < 0 ? 1336 : -200, p.y));
        }
        state.ResumeTiming();
    }
    for (cpShape* shape : shapes) {
        cpSpaceRemoveShape(space, shape);
        cpShapeFree(shape);
    }
    for (cpBody* body : bodies) {
        cpSpaceRemoveBody(space, body);
        cpBodyFree(body);
    }
    eng::Director::destroyInstance();
}
BENCHMARK(BM_ChipmunkFloorOfTheGame)->Unit(benchmark::kMicrosecond);

// The fairest floor: Chipmunk alone following the game's own bodies frame by frame. Each frame the game
// plays (untimed); then, timed, a plain Chipmunk space takes in the bodies that appeared, lets go of those
// that went, steers its kinematic fish to where the game's fish are, and steps. With argument 0 the pairs
// are sorted out the straightforward way, in the callbacks: a pre-solve drops every pair but a shot at the
// edge (which bounces). With 1, Chipmunk's shape filters rule out two shots, two fish and a fish with the
// edge before they are tested, as one would write it by hand knowing the game. Between frames (untimed) its
// shots are put back where the game's are, so that both keep simulating the same sea.
struct FloorBody {
    cpBody* body;
    cpShape* shape;
    eng::Size size;
    uint32_t category;
    size_t seenAt;  // the last frame the game had this body
};

cpBool keepPair(cpArbiter*, cpSpace*, cpDataPointer) { return cpTrue; }

void BM_ChipmunkFloorFollowingTheGame(benchmark::State& state) {
    eng::Director::destroyInstance();
    GameScene* game = seaUnderFire();
    WalledSpace walled;
    cpSpace* space = walled.space;
    cpSpaceAddDefaultCollisionHandler(space)->preSolveFunc = dropPair;
    cpSpaceAddCollisionHandler(space, 8, 1)->preSolveFunc = keepPair;
    const bool filtered = state.range(0) == 1;
    constexpr cpBitmask kFishBit = 1, kShotBit = 2, kEdgeBit = 4;
    if (filtered)
        for (cpShape* side : walled.sides)
            cpShapeSetFilter(side, cpShapeFilterNew(CP_NO_GROUP, kEdgeBit, kShotBit));
    std::unordered_map<const eng::PhysicsBody*, FloorBody> floor;
    auto release = [&](const FloorBody& f) {
        cpSpaceRemoveShape(space, f.shape);
        cpSpaceRemoveBody(space, f.body);
        cpShapeFree(f.shape);
        cpBodyFree(f.body);
    };
    struct Seen {
        const eng::PhysicsBody* body;
        eng::Vec2 position, velocity;
        float rotation;
        eng::Size size;
        uint32_t category;
        cpBody* floorBody;
    };
    std::vector<Seen> seen;
    size_t added = 0, removed = 0, frame = 0;
    std::chrono::steady_clock::duration trafficTime{}, stepTime{};
    for (auto _ : state) {
        state.PauseTiming();
        topUp(game);
        eng::Director::getInstance()->mainLoop(kDt);
        ++frame;
        seen.clear();
        for (const auto& body : game->getPhysicsWorld()->getAllBodies()) {
            const uint32_t category = body->getCategoryBitmask();
            if (category == 1 || !body->isEnabled() || body->getShapes().empty()) continue;
            seen.push_back({body.get(), body->getPosition(), body->getVelocity(), body->getRotation(),
                            body->getShapes().front()->getSize(), category, nullptr});
        }
        state.ResumeTiming();
        const auto trafficStart = std::chrono::steady_clock::now();
        // Bodies that came (or changed), fish steered to the game's; then bodies that went.
        for (Seen& s : seen) {
            const bool fish = s.category == 4;
            auto it = floor.find(s.body);
            if (it != floor.end() &&
                !(it->second.size.width == s.size.width && it->second.size.height == s.size.height &&
                  it->second.category == s.category)) {
                release(it->second);
                floor.erase(it);
                ++removed;
                it = floor.end();
            }
            if (it == floor.end()) {
                cpBody* b = cpSpaceAddBody(space, fish ? cpBodyNewKinematic() : cpBodyNew(1, INFINITY));
                cpBodySetPosition(b, cpv(s.position.x, s.position.y));
                cpBodySetAngle(b, -eng::degToRad(s.rotation));
                if (!fish) cpBodySetVelocity(b, cpv(s.velocity.x, s.velocity.y));
                cpShape* box = cpSpaceAddShape(space, cpBoxShapeNew(b, s.size.width, s.size.height, 0));
                cpShapeSetElasticity(box, 1);
                cpShapeSetCollisionType(box, fish ? 4 : 8);
                if (filtered)
                    cpShapeSetFilter(box, fish ? cpShapeFilterNew(CP_NO_GROUP, kFishBit, kShotBit)
                                               : cpShapeFilterNew(CP_NO_GROUP, kShotBit, kFishBit | kEdgeBit));
                it = floor.emplace(s.body, FloorBody{b, box, s.size, s.category, frame}).first;
                ++added;
            } else if (fish) {
                const cpVect p = cpBodyGetPosition(it->second.body);
                cpBodySetVelocity(it->second.body, cpv((s.position.x - p.x) / kDt, (s.position.y - p.y) / kDt));
            }
            it->second.seenAt = frame;
            s.floorBody = it->second.body;
        }
        for (auto it = floor.begin(); it != floor.end();) {
            if (it->second.seenAt == frame) {
                ++it;
                continue;
            }
            release(it->second);
            it = floor.erase(it);
            ++removed;
        }
        const auto stepStart = std::chrono::steady_clock::now();
        cpSpaceStep(space, kDt);
        const auto stepEnd = std::chrono::steady_clock::now();
        trafficTime += stepStart - trafficStart;
        stepTime += stepEnd - stepStart;
        state.PauseTiming();
        // Only shots that went their own way are moved (a moved body costs Chipmunk a re-index).
        for (const Seen& s : seen) {
            if (s.category == 4) continue;
            const cpVect p = cpBodyGetPosition(s.floorBody), v = cpBodyGetVelocity(s.floorBody);
            if (std::abs(p.x - s.position.x) + std::abs(p.y - s.position.y) > 0.5)
                cpBodySetPosition(s.floorBody, cpv(s.position.x, s.position.y));
            if (std::abs(v.x - s.velocity.x) + std::abs(v.y - s.velocity.y) > 0.5)
                cpBodySetVelocity(s.floorBody, cpv(s.velocity.x, s.velocity.y));
        }
        state.ResumeTiming();
    }
    state.counters["added_per_frame"] =
        static_cast<double>(added) / static_cast<double>(std::max<size_t>(frame, 1));
    state.counters["removed_per_frame"] =
        static_cast<double>(removed) / static_cast<double>(std::max<size_t>(frame, 1));
    state.counters["bodies"] = static_cast<double>(floor.size());
    const double frames = static_cast<double>(std::max<size_t>(frame, 1));
    state.counters["step_us"] = std::chrono::duration<double, std::micro>(stepTime).count() / frames;
    state.counters["traffic_us"] = std::chrono::duration<double, std::micro>(trafficTime).count() / frames;
    for (auto& [key, f] : floor) release(f);
    eng::Director::destroyInstance();
}
BENCHMARK(BM_ChipmunkFloorFollowingTheGame)
    ->ArgName("filtered")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(kSameFrames)
    ->Unit(benchmark::kMicrosecond);

// After every run, the whole frame as a multiple of the floors that follow the game.
void printRatios(const MedianReporter& runs) {
    const double frame = runs.median("BM_FullSeaFrameHeadless");
    for (const char* floor : {"filtered:0", "filtered:1"}) {
        const double raw = runs.median(std::string("BM_ChipmunkFloorFollowingTheGame/") + floor);
        if (frame > 0 && raw > 0)
            std::printf("whole frame / Chipmunk following the game (%s) = %.3f (%.1f us / %.1f us)\n",
                        floor[9] == '0' ? "pairs sorted in callbacks" : "pairs ruled out by filters", frame / raw,
                        frame, raw);
    }
}

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv, printRatios); }
