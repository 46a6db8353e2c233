// One physics step of a busy fishing scene: 60 swimming kinematic fish and 150 bouncing bullets inside the
// screen's edge box, with the game's kind of pre-solve listener. Reports µs per step and x_realtime, how many
// seconds of play at 60 steps a second one second of computing covers; the same scene stepped on Chipmunk
// alone runs beside it, and the last lines give the engine's step as a multiple of Chipmunk's: with the
// game's masks as they are, with the pairs the game never lets touch kept apart as the game keeps them, and
// with masks that rule those pairs out.
#include <benchmark/benchmark.h>
#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "MedianReporter.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"

using namespace eng;

// Every allocation of the program is counted, so that a step can report how many it makes. Kept out of line:
// the compiler would otherwise pair the inlined malloc and free against new and delete and warn.
namespace {
size_t allocations = 0;
}
[[gnu::noinline]] void* operator new(size_t size) {
    ++allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

constexpr float kDt = 1.0f / 60;
constexpr int kFish = 60;
constexpr int kBullets = 150;
const Size kScreen(1136, 640);

float uniform(float lo, float hi) { return lo + (hi - lo) * (static_cast<float>(lrand48()) / 2147483648.0f); }

RefPtr<EventListenerPhysicsContact> gameLikeListener() {
    auto listener = EventListenerPhysicsContact::create();
    listener->onContactPreSolve = [](PhysicsContact& c, PhysicsContactPreSolve& solve) {
        uint32_t a = c.getBodyA()->getCategoryBitmask(), b = c.getBodyB()->getCategoryBitmask();
        if ((a & 8) && (b & 8)) {  // two shots pass through each other
            solve.ignore();
            return false;
        }
        if (a == 4 || b == 4) {  // fish: asked again every step while they overlap
            if ((a | b) != 12) solve.ignore();
            return false;
        }
        return true;  // a bullet at the edge bounces
    };
    return listener;
}

void setMasks(PhysicsBody* body, uint32_t category, uint32_t contactTest) {
    body->setCategoryBitmask(category);
    body->setContactTestBitmask(contactTest);
}

// Category, collision and contact-test masks of the edge, a fish and a shot. The game's own (everything
// reported, the listener drops fish-fish, fish-edge and shot-shot pairs), or the same rules said with masks:
// those pairs are then ruled out before Chipmunk tests them.
struct SceneMasks {
    uint32_t category, collision, contactTest;
};
struct CrowdMasks {
    SceneMasks edge, fish, shot;
};
constexpr CrowdMasks kGameMasks{{1, 0xFFFFFFFFu, 12}, {4, 0xFFFFFFFFu, 13}, {8, 0xFFFFFFFFu, 13}};
constexpr CrowdMasks kRuledOutMasks{{1, 8, 8}, {4, 8, 8}, {8, 1 | 4, 1 | 4}};
// The benchmarks' argument: the game's masks, the game's masks with its never-touching pairs kept apart, or
// masks that rule those pairs out. Chipmunk alone has no "kept apart": it runs the game's masks for 1.
enum MaskMode { kGame = 0, kGameKeptApart = 1, kRuledOut = 2 };
const CrowdMasks& masksFor(const benchmark::State& state) {
    return state.range(0) == kRuledOut ? kRuledOutMasks : kGameMasks;
}
void setMasks(PhysicsBody* body, const SceneMasks& m) {
    body->setCategoryBitmask(m.category);
    body->setCollisionBitmask(m.collision);
    body->setContactTestBitmask(m.contactTest);
}

// One crowd, drawn once, built both through the engine and on Chipmunk directly.
struct Crowd {
    struct Fish {
        Size size;
        Vec2 position, velocity;
    };
    struct Bullet {
        Vec2 position, velocity;
    };
    std::vector<Fish> fish;
    std::vector<Bullet> bullets;
};

const Crowd& crowd() {
    static const Crowd c = [] {
        Crowd out;
        srand48(7);
        for (int i = 0; i < kFish; ++i) {
            Crowd::Fish f;
            f.size = Size(uniform(60, 200), uniform(30, 90));
            f.position = Vec2(uniform(0, kScreen.width), uniform(0, kScreen.height));
            f.velocity = Vec2(uniform(-80, 80), uniform(-20, 20));
            out.fish.push_back(f);
        }
        for (int i = 0; i < kBullets; ++i) {
            Crowd::Bullet b;
            b.position = Vec2(uniform(50, kScreen.width - 50), uniform(50, kScreen.height - 50));
            b.velocity = Vec2(uniform(-1, 1), uniform(-1, 1)).normalized() * 500;
            out.bullets.push_back(b);
        }
        return out;
    }();
    return c;
}

// Fish that swam out at one side come back in at the other.
template <typename GetX, typename SetX>
void wrapFish(GetX getX, SetX setX) {
    float x = getX();
    if (x < -150)
        setX(kScreen.width + 100);
    else if (x > kScreen.width + 150)
        setX(-100);
}

// The world alone: bodies without nodes, fish moved by their velocity and wrapped at the sides.
void BM_PhysicsStep(benchmark::State& state) {
    const Crowd& c = crowd();
    const CrowdMasks& masks = masksFor(state);
    RefPtr<PhysicsWorld> world = PhysicsWorld::create();
    world->setGravity(Vec2::ZERO);
    if (state.range(0) == kGameKeptApart) {  // as the fishing scene does
        world->keepApart(8, 8);
        world->keepApart(4, 4 | 1);
    }
    RefPtr<PhysicsBody> edge = PhysicsBody::createEdgeBox(kScreen, PhysicsMaterial(1, 1, 0), 1);
    edge->setPosition(Vec2(kScreen.width / 2, kScreen.height / 2));
    setMasks(edge, masks.edge);
    world->addBody(edge);
    std::vector<RefPtr<PhysicsBody>> fish, bullets;
    for (const Crowd::Fish& cf : c.fish) {
        RefPtr<PhysicsBody> f = PhysicsBody::createBox(cf.size, PhysicsMaterial(0, 1, 0));
        f->setDynamic(false);
        setMasks(f, masks.fish);
        f->setPosition(cf.position);
        world->addBody(f);
        f->setVelocity(cf.velocity);  // joining the world stops a kinematic body
        fish.push_back(f);
    }
    for (const Crowd::Bullet& cb : c.bullets) {
        RefPtr<PhysicsBody> b = PhysicsBody::createBox(Size(9, 18), PhysicsMaterial(0, 1, 0));
        b->setGravityEnable(false);
        b->setRotationEnable(false);
        setMasks(b, masks.shot);
        b->setPosition(cb.position);
        b->setVelocity(cb.velocity);
        world->addBody(b);
        bullets.push_back(b);
    }
    world->addContactListener(gameLikeListener());
    auto frame = [&] {
        world->step(kDt);
        for (auto& f : fish)
            wrapFish([&] { return f->getPosition().x; },
                     [&](float x) { f->setPosition(Vec2(x, f->getPosition().y)); });
    };
    for (int i = 0; i < 60; ++i) frame();  // settle into the steady state
    // Equal in both benchmarks when the engine and Chipmunk alone simulate the same crowd.
    double settled = 0;
    for (auto& b : bullets) settled += b->getPosition().x + b->getPosition().y;
    state.counters["settled"] = settled;
    size_t allocatedBefore = allocations;
    for (auto _ : state) frame();
    state.counters["x_realtime"] = benchmark::Counter(state.iterations() * kDt, benchmark::Counter::kIsRate);
    // Chipmunk allocates with malloc; this counts what the engine allocates per step.
    state.counters["news_per_step"] =
        static_cast<double>(allocations - allocatedBefore) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PhysicsStep)
    ->ArgName("masks")
    ->Arg(kGame)
    ->Arg(kGameKeptApart)
    ->Arg(kRuledOut)
    ->Unit(benchmark::kMicrosecond);

// The same crowd on Chipmunk alone, written the plain way: the masks and the game's rules checked in the
// begin and pre-solve callbacks. The yardstick the engine's step is measured against.
struct RawMasks {
    uint32_t category, collision, contactTest;
};

cpBool rawBegin(cpArbiter* arb, cpSpace*, void*) {
    CP_ARBITER_GET_SHAPES(arb, sa, sb);
    auto* a = static_cast<const RawMasks*>(cpShapeGetUserData(sa));
    auto* b = static_cast<const RawMasks*>(cpShapeGetUserData(sb));
    bool collide = (a->category & b->collision) && (b->category & a->collision);
    bool report = (a->category & b->contactTest) || (b->category & a->contactTest);
    if (!collide && !report) {
        cpArbiterIgnore(arb);
        return cpFalse;
    }
    return cpTrue;
}

cpBool rawPreSolve(cpArbiter* arb, cpSpace*, void*) {
    CP_ARBITER_GET_SHAPES(arb, sa, sb);
    uint32_t a = static_cast<const RawMasks*>(cpShapeGetUserData(sa))->category;
    uint32_t b = static_cast<const RawMasks*>(cpShapeGetUserData(sb))->category;
    if ((a & 8) && (b & 8)) {
        cpArbiterIgnore(arb);
        return cpFalse;
    }
    if (a == 4 || b == 4) {
        if ((a | b) != 12) cpArbiterIgnore(arb);
        return cpFalse;
    }
    return cpTrue;
}

void BM_RawChipmunkStep(benchmark::State& state) {
    const CrowdMasks& masks = masksFor(state);
    const RawMasks kEdge{masks.edge.category, masks.edge.collision, masks.edge.contactTest};
    const RawMasks kFishMasks{masks.fish.category, masks.fish.collision, masks.fish.contactTest};
    const RawMasks kBullet{masks.shot.category, masks.shot.collision, masks.shot.contactTest};
    const Crowd& c = crowd();
    cpSpace* space = cpSpaceNew();
    cpSpaceSetGravity(space, cpvzero);
    cpCollisionHandler* handler = cpSpaceAddDefaultCollisionHandler(space);
    handler->beginFunc = rawBegin;
    handler->preSolveFunc = rawPreSolve;
    auto addShape = [&](cpShape* s, const RawMasks& masks) {
        cpShapeSetElasticity(s, 1);
        cpShapeSetFriction(s, 0);
        cpShapeSetUserData(s, const_cast<RawMasks*>(&masks));
        cpSpaceAddShape(space, s);
    };
    // The edge box's four walls, as PhysicsShape::createEdgeBox lays them out (border 1).
    cpBody* edge = cpSpaceAddBody(space, cpBodyNewKinematic());
    cpBodySetPosition(edge, cpv(kScreen.width / 2, kScreen.height / 2));
    double r = (0.5 + PhysicsShape::kEdgeDepth) / 2, hx = kScreen.width / 2 - 0.5 + r,
           hy = kScreen.height / 2 - 0.5 + r;
    cpVect corners[4] = {cpv(-hx, -hy), cpv(hx, -hy), cpv(hx, hy), cpv(-hx, hy)};
    for (int i = 0; i < 4; ++i) addShape(cpSegmentShapeNew(edge, corners[i], corners[(i + 1) % 4], r), kEdge);
    std::vector<cpBody*> fish, bodies{edge};
    for (const Crowd::Fish& cf : c.fish) {
        cpBody* f = cpSpaceAddBody(space, cpBodyNewKinematic());
        cpBodySetPosition(f, cpv(cf.position.x, cf.position.y));
        cpBodySetVelocity(f, cpv(cf.velocity.x, cf.velocity.y));
        double w = cf.size.width / 2, h = cf.size.height / 2;
        addShape(cpBoxShapeNew2(f, cpBBNew(-w, -h, w, h), 0), kFishMasks);
        fish.push_back(f);
        bodies.push_back(f);
    }
    for (const Crowd::Bullet& cb : c.bullets) {
        cpBody* b = cpSpaceAddBody(space, cpBodyNew(1, INFINITY));
        cpBodySetPosition(b, cpv(cb.position.x, cb.position.y));
        cpBodySetVelocity(b, cpv(cb.velocity.x, cb.velocity.y));
        addShape(cpBoxShapeNew2(b, cpBBNew(-4.5, -9, 4.5, 9), 0), kBullet);
        bodies.push_back(b);
    }
    auto frame = [&] {
        cpSpaceStep(space, kDt);
        for (cpBody* f : fish)
            wrapFish([&] { return static_cast<float>(cpBodyGetPosition(f).x); },
                     [&](float x) { cpBodySetPosition(f, cpv(x, cpBodyGetPosition(f).y)); });
    };
    for (int i = 0; i < 60; ++i) frame();
    double settled = 0;
    for (size_t i = 1 + fish.size(); i < bodies.size(); ++i)
        settled += static_cast<float>(cpBodyGetPosition(bodies[i]).x) +
                   static_cast<float>(cpBodyGetPosition(bodies[i]).y);
    state.counters["settled"] = settled;
    for (auto _ : state) frame();
    state.counters["x_realtime"] = benchmark::Counter(state.iterations() * kDt, benchmark::Counter::kIsRate);
    std::vector<cpShape*> shapes;
    cpSpaceEachShape(
        space, [](cpShape* s, void* out) { static_cast<std::vector<cpShape*>*>(out)->push_back(s); }, &shapes);
    for (cpShape* s : shapes) {
        cpSpaceRemoveShape(space, s);
        cpShapeFree(s);
    }
    for (cpBody* b : bodies) {
        cpSpaceRemoveBody(space, b);
        cpBodyFree(b);
    }
    cpSpaceFree(space);
}
BENCHMARK(BM_RawChipmunkStep)->ArgName("masks")->Arg(kGame)->Arg(kRuledOut)->Unit(benchmark::kMicrosecond);

// The same crowd on nodes of a running scene: fish nodes moved each frame (the way path actions move
// them), bodies synchronised with their nodes, the world stepped by the scene's scheduler.
void BM_PhysicsSceneFrame(benchmark::State& state) {
    srand48(7);
    RefPtr<Scene> scene = Scene::create();
    PhysicsWorld* world = PhysicsWorld::createForScene(scene);
    world->setGravity(Vec2::ZERO);
    Director::getInstance()->runWithScene(scene);
    RefPtr<Node> edgeNode = Node::create();
    edgeNode->setPosition(Vec2(kScreen.width / 2, kScreen.height / 2));
    RefPtr<PhysicsBody> edge = PhysicsBody::createEdgeBox(kScreen, PhysicsMaterial(1, 1, 0), 1);
    setMasks(edge, 1, 12);
    edgeNode->addComponent(edge);
    scene->addChild(edgeNode);
    RefPtr<Node> layer = Node::create();
    scene->addChild(layer);
    std::vector<Node*> fish;
    std::vector<Vec2> fishVelocity;
    for (int i = 0; i < kFish; ++i) {
        RefPtr<Node> n = Node::create();
        n->setPosition(Vec2(uniform(0, kScreen.width), uniform(0, kScreen.height)));
        RefPtr<PhysicsBody> f =
            PhysicsBody::createBox(Size(uniform(60, 200), uniform(30, 90)), PhysicsMaterial(0, 1, 0));
        f->setDynamic(false);
        f->setRotationEnable(false);
        f->setGravityEnable(false);
        setMasks(f, 4, 13);
        n->addComponent(f);
        layer->addChild(n);
        fish.push_back(n.get());
        fishVelocity.push_back(Vec2(uniform(-80, 80), uniform(-20, 20)));
    }
    for (int i = 0; i < kBullets; ++i) {
        RefPtr<Node> n = Node::create();
        n->setPosition(Vec2(uniform(50, kScreen.width - 50), uniform(50, kScreen.height - 50)));
        RefPtr<PhysicsBody> b = PhysicsBody::createBox(Size(9, 18), PhysicsMaterial(0, 1, 0));
        b->setGravityEnable(false);
        b->setRotationEnable(false);
        setMasks(b, 8, 13);
        b->setVelocity(Vec2(uniform(-1, 1), uniform(-1, 1)).normalized() * 500);
        n->addComponent(b);
        layer->addChild(n);
    }
    world->addContactListener(gameLikeListener());
    auto moveFish = [&] {
        for (size_t i = 0; i < fish.size(); ++i) {
            Vec2 p = fish[i]->getPosition() + fishVelocity[i] * kDt;
            fish[i]->setRotation(fishVelocity[i].y);
            if (p.x < -150)
                p.x = kScreen.width + 100;
            else if (p.x > kScreen.width + 150)
                p.x = -100;
            fish[i]->setPosition(p);
        }
    };
    for (int i = 0; i < 60; ++i) {
        moveFish();
        Director::getInstance()->mainLoop(kDt);
    }
    for (auto _ : state) {
        moveFish();
        Director::getInstance()->mainLoop(kDt);
    }
    state.counters["x_realtime"] = benchmark::Counter(state.iterations() * kDt, benchmark::Counter::kIsRate);
    scene.reset();
    Director::destroyInstance();
}
BENCHMARK(BM_PhysicsSceneFrame)->Unit(benchmark::kMicrosecond);

// After every run, the engine's step as a multiple of raw Chipmunk's, so that each run of the benchmark
// states the ratio.
void printRatio(const MedianReporter& runs) {
    struct Line {
        const char *what, *engineArgs, *rawArgs;
    };
    for (const Line& l :
         {Line{"game's masks", "masks:0", "masks:0"}, Line{"game's masks, pairs kept apart", "masks:1", "masks:0"},
          Line{"ruled-out pairs' masks", "masks:2", "masks:2"}}) {
        double engine = runs.median(std::string("BM_PhysicsStep/") + l.engineArgs);
        double raw = runs.median(std::string("BM_RawChipmunkStep/") + l.rawArgs);
        if (engine > 0 && raw > 0)
            std::printf("%s: engine step / raw Chipmunk step = %.3f (%.1f us / %.1f us)\n", l.what, engine / raw,
                        engine, raw);
    }
}

}  // namespace

int main(int argc, char** argv) { return runBenchmarks(argc, argv, printRatio); }
