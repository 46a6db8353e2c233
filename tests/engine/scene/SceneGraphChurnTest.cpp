// Random churn inside callbacks: timers, actions and touch handlers that add, remove, pause and stop other
// nodes' work while the scheduler, action manager and dispatcher walk. Run under the sanitizer preset it
// catches any walk that a callback invalidates.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/action/ActionManager.h"
#include "engine/platform/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace eng;

namespace {

// Poke and Churn refer to each other. Poke needs just a pointer here, and its update() is defined
// after Churn is complete.
class Churn;

// An interval action that calls back into the churn on every step.
class Poke : public ActionInterval {
public:
    // The churn is held as a plain pointer, so it must outlive each action made here.
    static RefPtr<Poke> create(float seconds, Churn* churn) {
        RefPtr<Poke> p(new Poke());
        p->initWithDuration(seconds);
        p->churn_ = churn;
        return p;
    }
    void update(float t) override;

private:
    Churn* churn_ = nullptr;
};

// Owns the random changes. Its callbacks capture this and it keeps a plain pointer to the scene,
// so the scene must live while act() can run, and the churn must live until the last callback is
// gone.
class Churn {
public:
    explicit Churn(Scene* scene) : scene_(scene) {}

    // Gives 0 to n - 1, so n must be above 0. All choices go through lrand48, which makes a
    // failing seed repeatable.
    long rnd(long n) { return lrand48() % n; }

    // The scene itself is never chosen, since collect() lists just what is below it. The result is
    // null when the scene is empty, and the list is built anew each time because any earlier
    // change may have freed nodes.
    Node* randomNode() {
        std::vector<Node*> all;
        collect(scene_, all);
        return all.empty() ? nullptr : all[rnd(static_cast<long>(all.size()))];
    }

    void collect(Node* n, std::vector<Node*>& out) {
        for (auto& c : n->getChildren()) {
            out.push_back(c.get());
            collect(c.get(), out);
        }
    }

    RefPtr<Node> spawn() {
        auto n = Node::create();
        n->setContentSize(Size(50, 50));
        n->setPosition(static_cast<float>(rnd(1000)), static_cast<float>(rnd(600)));
        // One node in four gets its own clock and action manager. They are set before the timers
        // and the action below, so that this work lands on them. A time scale of 0 freezes that
        // clock, 1 is normal and 2 runs at double speed.
        if (rnd(4) == 0) {
            auto clock = Scheduler::create();
            clock->scheduleOn(Director::getInstance()->getScheduler());
            clock->setTimeScale(static_cast<float>(rnd(3)));
            n->setScheduler(clock);
            auto runner = ActionManager::create();
            runner->scheduleOn(clock);
            n->setActionManager(runner);
        }
        // The listener captures a plain pointer. A RefPtr here would keep the node alive for as
        // long as its own listener exists.
        Node* raw = n.get();
        n->schedule([this](float) { act(); }, 0.01f * static_cast<float>(1 + rnd(5)), "a");
        n->scheduleOnce([this](float) { act(); }, 0.05f, "b");
        // The duration may be 0, which also exercises actions that end on their first step.
        n->runAction(Poke::create(0.1f * static_cast<float>(rnd(5)), this));
        auto l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(rnd(2) == 0);
        l->onTouchBegan = [this, raw](Touch* t, Event*) {
            act();
            return raw->getBoundingBox().containsPoint(t->getLocation()) || rnd(2) == 0;
        };
        l->onTouchMoved = [this](Touch*, Event*) { act(); };
        l->onTouchEnded = [this](Touch*, Event*) { act(); };
        n->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
        return n;
    }

    // One random change of the scene graph or of someone's work.
    void act() {
        // Should a change run a callback that calls act() again, nesting stops after three levels.
        // The early return takes back its own increment, so depth_ stays balanced.
        if (++depth_ > 3) {
            --depth_;
            return;
        }
        ++acts;
        // The target may be the very node whose timer, action or touch handler is running now, or
        // one that the current walk has yet to reach.
        Node* target = randomNode();
        switch (rnd(11)) {
            case 0:
            case 1:
                if (target) target->removeFromParent();
                break;
            case 2:
                // Without cleanup the node leaves the tree without being told to drop its timers
                // and actions, unlike in the cases above.
                if (target) target->removeFromParentAndCleanup(false);
                break;
            case 3: {
                // An empty scene gives no target, so new nodes then go directly under the scene
                // and the tree can grow again.
                Node* parent = target ? target : scene_;
                // The limit of 120 counts nodes in the scene and stops runaway growth. The z order
                // falls between -2 and 2, so children also land in front of and behind their
                // siblings.
                if (count() < 120) parent->addChild(spawn(), static_cast<int>(rnd(5)) - 2);
                break;
            }
            case 4:
                if (target) target->unschedule(rnd(2) ? "a" : "b");
                break;
            case 5:
                if (target) target->stopAllActions();
                break;
            case 6:
                if (target) (rnd(2) ? target->pause() : target->resume());
                break;
            case 7:
                if (target) target->runAction(Poke::create(0.05f, this));
                break;
            case 8:
                if (target) target->setVisible(rnd(2) == 0);
                break;
            case 9:
                if (target) target->setLocalZOrder(static_cast<int>(rnd(5)) - 2);
                break;
            case 10:
                if (target) target->removeAllChildren();
                break;
        }
        --depth_;
    }

    size_t count() {
        std::vector<Node*> all;
        collect(scene_, all);
        return all.size();
    }

    long acts = 0;

private:
    Scene* scene_;
    int depth_ = 0;
};

void Poke::update(float t) {
    // Skips the step at progress 0 and then acts on about one step in three.
    if (t > 0 && lrand48() % 3 == 0) churn_->act();
}

}  // namespace

// Four seeds by default; CHURN_SEEDS=N runs N of them.
TEST(SceneGraphChurn, RandomChangesInsideCallbacksKeepEveryWalkSound) {
    for (long seed = 1; seed <= (std::getenv("CHURN_SEEDS") ? std::atol(std::getenv("CHURN_SEEDS")) : 4); ++seed) {
        // Each seed starts with a new Director, so nothing left by the previous seed can change
        // the sequence.
        Director::destroyInstance();
        srand48(seed);
        auto scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        Churn churn(scene);
        for (int i = 0; i < 40; ++i) scene->addChild(churn.spawn());
        for (int frame = 0; frame < 300; ++frame) {
            // A touch event is queued every third frame, so a whole touch takes nine frames: began
            // at frame 0, moved at 3, ended at 6 and began again at 9. Each event gets a new
            // random place.
            if (frame % 3 == 0) {
                float x = static_cast<float>(lrand48() % 1136), y = static_cast<float>(lrand48() % 640);
                auto phase = static_cast<EventTouch::EventCode>(frame / 3 % 3);  // began, moved, ended
                Director::getInstance()->queueTouch(phase, 0, x, y);
            }
            // Removals can outrun additions, so a nearly empty scene is topped up to keep the
            // callbacks busy.
            if (frame % 50 == 0 && churn.count() < 10)
                for (int i = 0; i < 20; ++i) scene->addChild(churn.spawn());
            Director::getInstance()->mainLoop(1.0f / 60);
        }
        // Guards against a run that passes because hardly any callback fired.
        EXPECT_GT(churn.acts, 100) << seed;
        // Teardown must free every node, also those kept off the scene by their own clocks' actions
        // (the leak checker of the sanitizer preset watches).
        scene.reset();
        // The Director goes while churn is still in scope, as callbacks released here hold
        // pointers to it.
        Director::destroyInstance();
    }
}
