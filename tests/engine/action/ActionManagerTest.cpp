/*
 * Drives the action manager through the Director's main loop in frames of 1/60 second and checks
 * when actions step, end and let go of their nodes. Probe records every progress value it is
 * given, and its hook lets a test stop actions or remove nodes while the manager is in the middle
 * of a step. An action's first step delivers update(0) and then the progress for that frame, so
 * the counts expected after n frames are n + 1. Nodes made by child() hang in the running scene;
 * an action on a node outside it waits.
 */
#include "engine/action/ActionManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/platform/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/sched/Scheduler.h"

using namespace eng;

namespace {

constexpr float kFrame = 1.0f / 60;

// Records every update(t) and can run a hook on each.
class Probe : public ActionInterval {
public:
    static RefPtr<Probe> create(float seconds) {
        RefPtr<Probe> p(new Probe());
        p->initWithDuration(seconds);
        return p;
    }
    // The value is recorded before the hook runs, so a step in which the hook stops the action
    // still counts in ts.
    void update(float t) override {
        ts.push_back(t);
        if (hook) hook(t);
    }
    void stop() override {
        ++stops;
        ActionInterval::stop();
    }
    // A copy takes only the duration; the recorded values, the hook and the stop count start
    // fresh.
    RefPtr<Action> clone() const override { return create(duration_); }
    std::vector<float> ts;
    std::function<void(float)> hook;
    int stops = 0;
};

// Runs its function from update, which lets a test change nodes and actions from inside the
// manager's own pass.
class Instant : public ActionInstant {
public:
    static RefPtr<Instant> create(std::function<void()> f) {
        RefPtr<Instant> i(new Instant());
        i->fn = std::move(f);
        return i;
    }
    void update(float) override {
        if (fn) fn();
    }
    std::function<void()> fn;
};

class ActionManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops whatever Director an earlier test left, so each test starts with a new scheduler
        // and a new action manager.
        Director::destroyInstance();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        // The fixture's own reference goes first, so that it does not keep the scene and its nodes
        // alive past the Director.
        scene.reset();
        Director::destroyInstance();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(kFrame);
    }
    RefPtr<Node> child() {
        auto n = Node::create();
        scene->addChild(n);
        return n;
    }
    RefPtr<Scene> scene;
};

}  // namespace

TEST_F(ActionManagerTest, OneSecondActionEndsOnTheSixtiethStep) {
    auto n = child();
    auto p = Probe::create(1.0f);
    n->runAction(p);
    frames(59);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    ASSERT_EQ(p->ts.size(), 61u);  // update(0) on the first step, then one per step
    EXPECT_EQ(p->ts.front(), 0.0f);
    EXPECT_NEAR(p->ts[1], 1.0f / 60, 1e-6);
    EXPECT_EQ(p->ts.back(), 1.0f);
    EXPECT_EQ(p->stops, 1);
}

TEST_F(ActionManagerTest, LongActionsDoNotSpillAnExtraFrame) {
    // Adding 1/60 in float drifts a little with each frame, and over 30 seconds there are 1800
    // additions. The action must still end on the rounded frame, for example 15 for 0.25 seconds,
    // and not one later. The limit of 10000 only ends the loop if an action never does.
    for (float seconds : {0.25f, 0.5f, 2.0f, 10.0f, 30.0f}) {
        auto n = child();
        n->runAction(Probe::create(seconds));
        int steps = 0;
        while (n->getNumberOfRunningActions() > 0 && steps < 10000) {
            frames(1);
            ++steps;
        }
        EXPECT_EQ(steps, static_cast<int>(std::lround(seconds * 60))) << seconds;
    }
}

TEST_F(ActionManagerTest, ZeroDurationIntervalEndsOnFirstStep) {
    auto n = child();
    // Progress cannot be elapsed time divided by duration here. The action still shows both its
    // start and its end, 0 and then 1, within a single step.
    auto p = Probe::create(0);
    n->runAction(p);
    frames(1);
    EXPECT_EQ(p->ts, (std::vector<float>{0.0f, 1.0f}));
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, TagsStopAndLookup) {
    auto n = child();
    auto a = Probe::create(1);
    auto b = Probe::create(1);
    a->setTag(3);
    b->setTag(3);
    n->runAction(a);
    n->runAction(b);
    EXPECT_EQ(n->getActionByTag(3), a.get());
    // With two actions under the same tag, lookup and stopActionByTag both take the one added
    // first, so b is what remains. The third action has no tag set and therefore survives
    // stopAllActionsByTag.
    n->stopActionByTag(3);
    EXPECT_EQ(n->getActionByTag(3), b.get());
    n->runAction(Probe::create(1));
    n->stopAllActionsByTag(3);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    n->stopAllActions();
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(a->stops, 1);  // a removed action is stopped, so composites end their children at once
}

TEST_F(ActionManagerTest, ActionOnNodeNotRunningWaitsForEnter) {
    auto n = Node::create();
    auto p = Probe::create(1);
    n->runAction(p);
    frames(5);
    EXPECT_TRUE(p->ts.empty());
    scene->addChild(n);
    frames(1);
    // The five frames before entering do not count as elapsed time: the first frame in the scene
    // delivers the usual pair, 0 and 1/60.
    EXPECT_EQ(p->ts.size(), 2u);
}

TEST_F(ActionManagerTest, RunningActionKeepsItsTargetUntilCleanup) {
    Node* raw = nullptr;
    {
        // The action holds a reference to its target, so the node outlives this block although no
        // variable owns it. After the cleanup below, raw points to a destroyed node and must not
        // be used.
        auto n = Node::create();
        raw = n.get();
        n->runAction(Probe::create(10));
    }
    EXPECT_EQ(raw->getReferenceCount(), 1);  // held by its action only
    raw->cleanup();                          // the last reference goes with the action
    SUCCEED();
}

TEST_F(ActionManagerTest, ActionRemovingItsOwnTargetIsSafe) {
    Node* raw = nullptr;
    int after = 0;
    {
        auto n = child();
        raw = n.get();
        auto p = Probe::create(1);
        // Captures a plain pointer so that the hook itself does not keep the node alive. The
        // removal waits for t > 0, which is the second update of the first frame, and so happens
        // in the middle of the manager's step.
        p->hook = [raw](float t) {
            if (t > 0) raw->removeFromParent();  // cleanup stops every action of the node, this one too
        };
        n->runAction(p);
        n->runAction(Probe::create(1));
        auto other = child();
        auto q = Probe::create(1);
        q->hook = [&after](float) { ++after; };
        other->runAction(q);
    }
    frames(3);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(after, 2 + 1 + 1);  // the other node's action goes on
}

// An action held by the manager alone that stops itself in its own step lives until that step returns.
TEST_F(ActionManagerTest, ActionStoppingItselfLivesUntilItsStepReturns) {
    struct Mortal : Probe {
        // The counter belongs to the test, because it has to be read after the action is gone.
        explicit Mortal(int* deaths) : deaths_(deaths) { initWithDuration(1); }
        ~Mortal() override { ++*deaths_; }
        int* deaths_;
    };
    enum class How { StopAction, StopAllActions, StopByTag };
    for (How how : {How::StopAction, How::StopAllActions, How::StopByTag}) {
        int deaths = 0;
        // Starts at -1, so the check for 0 also fails if the hook never got as far as stopping the
        // action.
        int deathsInStep = -1;
        auto n = child();
        {
            // The block ends the test's own reference, leaving the manager as the only holder. The
            // hook is a member of the action, so freeing the action during the stop would destroy
            // the function that is still running.
            RefPtr<Mortal> m(new Mortal(&deaths));
            m->setTag(7);
            Mortal* raw = m.get();
            m->hook = [&, raw, node = n.get()](float t) {
                if (t <= 0) return;
                if (how == How::StopAction) node->stopAction(raw);
                if (how == How::StopAllActions) node->stopAllActions();
                if (how == How::StopByTag) node->stopActionByTag(7);
                deathsInStep = deaths;
            };
            n->runAction(m);
        }
        frames(3);
        EXPECT_EQ(deathsInStep, 0) << static_cast<int>(how);
        EXPECT_EQ(deaths, 1) << static_cast<int>(how);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        n->removeFromParent();
    }
}

TEST_F(ActionManagerTest, StoppingOtherActionsAndTargetsInsideAnAction) {
    auto a = child();
    auto b = child();
    auto victim = Probe::create(1);
    auto killer = Probe::create(1);
    killer->hook = [&](float) {
        b->stopAllActions();
        a->stopAction(victim.get());
    };
    // The order matters: killer is added first and so steps first, and it stops victim and the
    // action on b before either has had its first update. Killer itself goes on, which is the one
    // action left on a.
    a->runAction(killer);
    a->runAction(victim);
    b->runAction(Probe::create(1));
    frames(2);
    EXPECT_TRUE(victim->ts.empty());
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(a->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionManagerTest, ActionsAddedDuringAnUpdateStartNextFrame) {
    auto a = child();
    auto later = Probe::create(1);
    // The new action joins the target that is being stepped at that moment. It must not get a turn
    // in the same frame, so its two first updates come one frame later.
    a->runAction(Instant::create([&] { a->runAction(later); }));
    frames(1);
    EXPECT_TRUE(later->ts.empty());
    EXPECT_EQ(a->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(later->ts.size(), 2u);
}

TEST_F(ActionManagerTest, TargetDestroyedInsideActionCallbackOfAnotherNode) {
    auto killer = child();
    RefPtr<Node> doomed = child();
    doomed->runAction(Probe::create(1));
    killer->runAction(Instant::create([&] {
        doomed->removeFromParent();
        // Gives up the test's reference inside the callback, so the node and its action can go
        // while the manager is still walking its targets. The empty pointer checked below also
        // shows that the callback ran.
        doomed.reset();
    }));
    frames(3);
    EXPECT_FALSE(doomed);
    EXPECT_EQ(Director::getInstance()->getActionManager()->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, PauseTargetAndOwnManagerOnOwnScheduler) {
    auto fish = child();
    auto clock = Scheduler::create();
    clock->scheduleOn(Director::getInstance()->getScheduler());
    auto runner = ActionManager::create();
    runner->scheduleOn(clock);
    // Set before runAction, so that the action goes to runner and follows clock instead of the
    // Director's own scheduler.
    fish->setActionManager(runner);
    auto p = Probe::create(1);
    fish->runAction(p);
    clock->setTimeScale(0.5f);
    // 60 frames at half speed make 0.5 seconds. Neither the pause nor the time scale of 0 adds to
    // that, so 30 frames at full speed supply the other half and end the action.
    frames(60);
    EXPECT_NEAR(p->ts.back(), 0.5f, 1e-4);
    fish->pause();
    frames(10);
    EXPECT_NEAR(p->ts.back(), 0.5f, 1e-4);
    fish->resume();
    clock->setTimeScale(0);
    frames(10);
    EXPECT_NEAR(p->ts.back(), 0.5f, 1e-4);
    clock->setTimeScale(1);
    frames(30);
    EXPECT_EQ(fish->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, DirectorTeardownReleasesNodesWithActions) {
    auto n = child();
    n->runAction(Probe::create(100));
    Node* raw = n.get();
    n.reset();
    // Only the count is read through raw, while the scene and the action still hold the node. The
    // fixture's teardown later repeats the two calls below on what is already gone.
    EXPECT_GE(raw->getReferenceCount(), 1);
    scene.reset();
    Director::destroyInstance();  // leak-checked under the sanitizer preset
}

// A call-back that stops its node's actions ends the rest of its sequence in the same frame.
TEST(ActionManagerStop, StoppingInsideASequenceEndsItAtOnce) {
    Director::destroyInstance();
    auto scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    auto n = Node::create();
    scene->addChild(n);
    int after = 0;
    // Call-backs take no time, so all three would normally run in one frame. The later frames
    // check that the stopped sequence does not pick up its remaining steps afterwards either.
    n->runAction(Sequence::create({CallFunc::create([&] { n->stopAllActions(); }),
                                   CallFunc::create([&] { ++after; }), CallFunc::create([&] { ++after; })}));
    for (int i = 0; i < 3; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(after, 0);
    Director::destroyInstance();
}

TEST_F(ActionManagerTest, StoppingEveryActionOfATargetStopsEachOnce) {
    auto a = child();
    std::vector<RefPtr<Probe>> probes;
    for (int i = 0; i < 7; ++i) {
        probes.push_back(Probe::create(1));
        a->runAction(probes.back());
    }
    frames(1);
    // Removing entries from a list while walking it can skip neighbours or visit one twice; seven
    // actions with a stop count each would show both.
    a->stopAllActions();
    for (auto& p : probes) EXPECT_EQ(p->stops, 1);
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
    frames(1);
    for (auto& p : probes) EXPECT_EQ(p->ts.size(), 2u);
}

// A target whose actions have all ended is let go; its next action steps after those of targets that
// kept running, as a newcomer's would.
TEST_F(ActionManagerTest, TargetWhoseActionsEndedStepsAfterTheOthersWhenItRunsAgain) {
    auto a = child();
    auto b = child();
    std::vector<char> order;
    auto recording = [&order](char who, float seconds) {
        auto p = Probe::create(seconds);
        p->hook = [&order, who](float) { order.push_back(who); };
        return p;
    };
    a->runAction(recording('a', 0));
    b->runAction(recording('b', 1));
    frames(1);
    EXPECT_EQ(order, (std::vector<char>{'a', 'a', 'b', 'b'}));  // a first tick shows t = 0 too
    EXPECT_EQ(a->getNumberOfRunningActions(), 0u);
    // If the manager had kept the old place of a, this action would step before b. B is past its
    // first step and gives one update in this frame, while the new action gives two.
    a->runAction(recording('A', 1));
    order.clear();
    frames(1);
    EXPECT_EQ(order, (std::vector<char>{'b', 'A', 'A'}));
}
