// One physics step of a busy fishing scene: 60 kinematic fish and 150 bouncing bullets inside the screen's
// edge box, with the game's kind of pre-solve listener. Reports µs per step and x_realtime, how many
// seconds of play at 60 steps a second one second of computing covers.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"

using namespace eng;

namespace {

constexpr float kDt = 1.0f / 60;
constexpr int kFish = 60;
constexpr int kBullets = 150;
const Size kScreen(1136, 640);

float uniform(float lo, float hi) {
    return lo + (hi - lo) * (static_cast<float>(lrand48()) / 2147483648.0f);
}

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

// The world alone: bodies without nodes, fish moved by their velocity and wrapped at the sides.
void BM_PhysicsStep(benchmark::State& state) {
    srand48(7);
    RefPtr<PhysicsWorld> world = PhysicsWorld::create();
    world->setGravity(Vec2::ZERO);
    RefPtr<PhysicsBody> edge = PhysicsBody::createEdgeBox(kScreen, PhysicsMaterial(1, 1, 0), 1);
    edge->setPosition(Vec2(kScreen.width / 2, kScreen.height / 2));
    setMasks(edge, 1, 12);
    world->addBody(edge);
    std::vector<RefPtr<PhysicsBody>> fish, bullets;
    for (int i = 0; i < kFish; ++i) {
        RefPtr<PhysicsBody> f =
            PhysicsBody::createBox(Size(uniform(60, 200), uniform(30, 90)), PhysicsMaterial(0, 1, 0));
        f->setDynamic(false);
        setMasks(f, 4, 13);
        f->setPosition(Vec2(uniform(0, kScreen.width), uniform(0, kScreen.height)));
        f->setVelocity(Vec2(uniform(-80, 80), uniform(-20, 20)));
        world->addBody(f);
        fish.push_back(f);
    }
    for (int i = 0; i < kBullets; ++i) {
        RefPtr<PhysicsBody> b = PhysicsBody::createBox(Size(9, 18), PhysicsMaterial(0, 1, 0));
        b->setGravityEnable(false);
        b->setRotationEnable(false);
        setMasks(b, 8, 13);
        b->setPosition(Vec2(uniform(50, kScreen.width - 50), uniform(50, kScreen.height - 50)));
        Vec2 dir = Vec2(uniform(-1, 1), uniform(-1, 1)).normalized();
        b->setVelocity(dir * 500);
        world->addBody(b);
        bullets.push_back(b);
    }
    world->addContactListener(gameLikeListener());
    for (int i = 0; i < 60; ++i) world->step(kDt);  // settle into the steady state

    for (auto _ : state) {
        world->step(kDt);
        for (auto& f : fish) {
            Vec2 p = f->getPosition();
            if (p.x < -150)
                f->setPosition(Vec2(kScreen.width + 100, p.y));
            else if (p.x > kScreen.width + 150)
                f->setPosition(Vec2(-100, p.y));
        }
    }
    state.counters["x_realtime"] = benchmark::Counter(state.iterations() * kDt, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);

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

}  // namespace

BENCHMARK_MAIN();
