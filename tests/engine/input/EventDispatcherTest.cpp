/*
 * Sends touches, keys and custom events through the event dispatcher and checks which listeners
 * hear them and in what order. Touch tests place nodes in a running scene, attach listeners to
 * them and send one phase at a time, each followed by a Director frame that delivers it; many
 * collect their results in the shared log of the fixture. A touch has to begin before it moves or
 * ends, because the later phases go to the listeners that claimed its beginning. Custom events
 * bypass the queue and reach their listeners without a frame.
 */
#include "engine/input/EventDispatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

using namespace eng;
using Code = EventTouch::EventCode;
using Key = EventKeyboard::KeyCode;

namespace {

class EventDispatcherTest : public ::testing::Test {
protected:
    // The order matters: the dispatcher belongs to the Director, so the pointer has to be fetched
    // after the old Director is gone and the new one exists.
    void SetUp() override {
        Director::destroyInstance();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        dispatcher = Director::getInstance()->getEventDispatcher();
    }
    // The fixture lets go of its scene before the Director is destroyed, so the Director's
    // teardown is not held up by this reference. The raw dispatcher pointer must not be used after
    // this.
    void TearDown() override {
        scene.reset();
        Director::destroyInstance();
    }
    // Both the parent and the returned pointer hold the node. A test that wants to see a node
    // destroyed therefore has to drop both.
    RefPtr<Node> child(Node* parent, int z = 0) {
        auto n = Node::create();
        parent->addChild(n, z);
        return n;
    }
    // A listener that logs "<name> <phase>" and claims when `claim` says so.
    RefPtr<EventListenerTouchOneByOne> listen(Node* node, const std::string& name, bool claim = true,
                                              bool swallow = false) {
        auto l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The name and the claim flag are captured by value because the listener lives on after
        // this function returns. The returned flag decides whether the later phases of the touch
        // arrive.
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            heard.push_back(name + " began");
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { heard.push_back(name + " moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { heard.push_back(name + " ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { heard.push_back(name + " cancelled"); };
        dispatcher->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    // Runs exactly one phase per frame. The default id 0 continues the same finger from call to
    // call, while another id starts a separate touch.
    void touch(Code code, int id = 0, float x = 10, float y = 10) {
        Director::getInstance()->queueTouch(code, id, x, y);
        Director::getInstance()->mainLoop(1.0f / 60);
    }
    RefPtr<Scene> scene;
    EventDispatcher* dispatcher = nullptr;
    std::vector<std::string> heard;
};

}  // namespace

// Listeners hear in the reverse of drawing order. Children with z 0 or more are drawn over their
// parent and those below 0 behind it, so mid sits between its own two children. The listeners are
// added in a scrambled order, so a dispatcher that went by the order of adding would fail.
TEST_F(EventDispatcherTest, NodeDrawnLastHearsFirst) {
    auto back = child(scene, -1);
    auto mid = child(scene, 0);
    auto front = child(scene, 5);
    auto onTopOfMid = child(mid, 0);
    auto behindMid = child(mid, -1);
    listen(mid, "mid", false);
    listen(back, "back", false);
    listen(onTopOfMid, "onTopOfMid", false);
    listen(front, "front", false);
    listen(behindMid, "behindMid", false);
    touch(Code::BEGAN);
    EXPECT_EQ(heard, (std::vector<std::string>{"front began", "onTopOfMid began", "mid began", "behindMid began",
                                               "back began"}));
}

TEST_F(EventDispatcherTest, GlobalZOrderDecidesBeforeTreeOrder) {
    auto a = child(scene, 0);
    auto b = child(scene, 1);
    // By local z the second node (1) would beat the first (0). The global value 10 against the
    // default 0 turns that round.
    a->setGlobalZOrder(10);
    listen(a, "a", false);
    listen(b, "b", false);
    touch(Code::BEGAN);
    EXPECT_EQ(heard, (std::vector<std::string>{"a began", "b began"}));
}

// Priorities run from low to high, with the scene graph standing in the place of 0: -9, -1, then
// the nodes, then 1 and 5. The order of adding is mixed here too.
TEST_F(EventDispatcherTest, FixedPrioritiesAroundSceneGraph) {
    auto n = child(scene);
    listen(n, "graph", false);
    auto mk = [&](const std::string& name, int prio) {
        auto l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [this, name](Touch*, Event*) {
            heard.push_back(name);
            return false;
        };
        dispatcher->addEventListenerWithFixedPriority(l, prio);
    };
    mk("+5", 5);
    mk("-1", -1);
    mk("+1", 1);
    mk("-9", -9);
    touch(Code::BEGAN);
    EXPECT_EQ(heard, (std::vector<std::string>{"-9", "-1", "graph began", "+1", "+5"}));
}

// The first listener declines, so it hears the beginning and nothing else. The other two both
// claim, which is allowed as long as neither swallows. The last move finds no claims left, because
// the end cleared them.
TEST_F(EventDispatcherTest, ClaimedTouchGoesOnlyToClaimers) {
    auto a = child(scene, 1);
    auto b = child(scene, 0);
    auto c = child(scene, -1);
    listen(a, "a", false);
    listen(b, "b", true);
    listen(c, "c", true);
    touch(Code::BEGAN);
    touch(Code::MOVED);
    touch(Code::ENDED);
    touch(Code::MOVED);  // the touch is over: nobody hears this
    EXPECT_EQ(heard, (std::vector<std::string>{"a began", "b began", "c began", "b moved", "c moved", "b ended",
                                               "c ended"}));
}

// Swallowing takes effect only together with a claim. In the first touch a claims and swallows, so
// b hears nothing, not even the end. In the second, c would swallow but declines, so the touch
// goes on to a, which stops it again before b.
TEST_F(EventDispatcherTest, SwallowingClaimerHidesTheTouchFromLaterListeners) {
    auto a = child(scene, 1);
    auto b = child(scene, 0);
    listen(a, "a", true, true);
    listen(b, "b", true);
    touch(Code::BEGAN);
    touch(Code::ENDED);
    // A swallowing listener that does not claim lets the touch pass.
    auto c = child(scene, 2);
    listen(c, "c", false, true);
    touch(Code::BEGAN, 1);
    EXPECT_EQ(heard, (std::vector<std::string>{"a began", "a ended", "c began", "a began"}));
}

TEST_F(EventDispatcherTest, StopPropagation) {
    auto a = child(scene, 1);
    auto b = child(scene, 0);
    auto l = EventListenerTouchOneByOne::create();
    // Stopping works on this one event and does not depend on a claim: the handler returns false
    // and the second node still hears nothing.
    l->onTouchBegan = [this](Touch*, Event* e) {
        heard.push_back("a");
        e->stopPropagation();
        return false;
    };
    dispatcher->addEventListenerWithSceneGraphPriority(l, a);
    listen(b, "b");
    touch(Code::BEGAN);
    EXPECT_EQ(heard, (std::vector<std::string>{"a"}));
}

// Four separate reasons for silence are tried at once: a paused node, a hidden ancestor, a node
// outside the scene and a disabled listener. Three are then lifted, and the count of 3 shows that
// the disabled listener stays silent and that a listener added to a node outside the scene starts
// to work when the node joins it.
TEST_F(EventDispatcherTest, PausedHiddenAndOffSceneNodesDoNotHear) {
    auto paused = child(scene, 0);
    auto hiddenParent = child(scene, 0);
    auto underHidden = child(hiddenParent, 0);
    auto offScene = Node::create();
    auto disabled = child(scene, 0);
    listen(paused, "paused");
    listen(underHidden, "underHidden");
    listen(offScene, "offScene");
    listen(disabled, "disabled")->setEnabled(false);
    paused->pause();
    hiddenParent->setVisible(false);
    touch(Code::BEGAN);
    touch(Code::ENDED);
    EXPECT_TRUE(heard.empty());
    paused->resume();
    hiddenParent->setVisible(true);
    scene->addChild(offScene);
    touch(Code::BEGAN);
    EXPECT_EQ(heard.size(), 3u);
}

// Visibility is checked when a touch begins, not when it ends. Otherwise a button hidden while
// pressed would never learn that the finger had gone and would stay pressed.
TEST_F(EventDispatcherTest, ClaimerHiddenMidTouchStillHearsTheEnd) {
    auto a = child(scene);
    listen(a, "a");
    touch(Code::BEGAN);
    a->setVisible(false);
    touch(Code::ENDED);
    EXPECT_EQ(heard, (std::vector<std::string>{"a began", "a ended"}));
}

TEST_F(EventDispatcherTest, AddAndRemoveListenersInsideHandlers) {
    auto a = child(scene, 2);
    auto b = child(scene, 1);
    auto c = child(scene, 0);
    // Declared before the handler that captures them by reference, so the handler sees the value
    // that is assigned further down.
    RefPtr<EventListenerTouchOneByOne> lb, lc;
    auto la = EventListenerTouchOneByOne::create();
    la->onTouchBegan = [&](Touch*, Event*) {
        heard.push_back("a");
        // Removing a listener while its own handler is on the stack must not free what is being
        // run, and removing a later one must silence it within the same event.
        dispatcher->removeEventListener(la);  // itself
        dispatcher->removeEventListener(lb);  // a later one
        listen(c, "late");                    // hears from the next touch on
        return false;
    };
    dispatcher->addEventListenerWithSceneGraphPriority(la, a);
    lb = listen(b, "b");
    lc = listen(c, "c", false);
    touch(Code::BEGAN);
    EXPECT_EQ(heard, (std::vector<std::string>{"a", "c began"}));
    heard.clear();
    touch(Code::BEGAN, 1);
    // Both listeners sit on the same node, so the older one is heard first. With a and b removed,
    // these two make up the final count of 2.
    EXPECT_EQ(heard, (std::vector<std::string>{"c began", "late began"}));
    EXPECT_EQ(dispatcher->getListenerCount(), 2u);
}

// Removing a node with cleanup drops the listeners of its whole subtree, here both a and its child
// b. Without cleanup they are kept, so that the node can be added again, and they go when the last
// reference to the node does.
TEST_F(EventDispatcherTest, RemovingTheNodeRemovesItsListeners) {
    auto a = child(scene);
    auto b = child(a);
    listen(a, "a");
    listen(b, "b");
    EXPECT_EQ(dispatcher->getListenerCount(), 2u);
    a->removeFromParent();
    EXPECT_EQ(dispatcher->getListenerCount(), 0u);
    auto d = child(scene);
    listen(d, "d");
    d->removeFromParentAndCleanup(false);  // kept for re-adding
    EXPECT_EQ(dispatcher->getListenerCount(), 1u);
    d.reset();  // destroyed: its listener goes
    EXPECT_EQ(dispatcher->getListenerCount(), 0u);
}

// The handler drops the parent's reference and then the test's own, which destroys the node in the
// middle of delivery. The claim still returns true, so the following end is sent for a touch whose
// claimer no longer has a node.
TEST_F(EventDispatcherTest, NodeDestroyedInsideItsOwnHandler) {
    RefPtr<Node> a = child(scene);
    auto l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        a->removeFromParent();
        a.reset();
        return true;
    };
    dispatcher->addEventListenerWithSceneGraphPriority(l, a);
    touch(Code::BEGAN);
    touch(Code::ENDED);
    EXPECT_FALSE(a);
    EXPECT_EQ(dispatcher->getListenerCount(), 0u);
}

// Queued positions arrive unchanged. For the move from (100, 200) to (110, 190) the log gains the
// previous, the current and the start position, and the start must stay at (100, 200).
TEST_F(EventDispatcherTest, TouchLocationsInDesignUnits) {
    auto a = child(scene);
    auto l = EventListenerTouchOneByOne::create();
    std::vector<Vec2> seen;
    l->onTouchBegan = [&](Touch* t, Event*) {
        seen.push_back(t->getLocation());
        return true;
    };
    l->onTouchMoved = [&](Touch* t, Event*) {
        seen.push_back(t->getPreviousLocation());
        seen.push_back(t->getLocation());
        seen.push_back(t->getStartLocation());
    };
    dispatcher->addEventListenerWithSceneGraphPriority(l, a);
    touch(Code::BEGAN, 0, 100, 200);
    touch(Code::MOVED, 0, 110, 190);
    EXPECT_EQ(seen, (std::vector<Vec2>{{100, 200}, {100, 200}, {110, 190}, {100, 200}}));
}

// Presses are stored as negative numbers and releases as positive ones, so -6, 6 stands for a full
// press of Back while the node is hidden. After the pause a further release leaves no entry.
TEST_F(EventDispatcherTest, KeyboardIgnoresVisibilityButNotPause) {
    auto a = child(scene);
    auto l = EventListenerKeyboard::create();
    std::vector<int> keys;
    l->onKeyReleased = [&](Key k, Event*) { keys.push_back(static_cast<int>(k)); };
    l->onKeyPressed = [&](Key k, Event*) { keys.push_back(-static_cast<int>(k)); };
    dispatcher->addEventListenerWithSceneGraphPriority(l, a);
    a->setVisible(false);
    Director::getInstance()->queueKey(Key::KEY_BACK, true);
    Director::getInstance()->queueKey(Key::KEY_BACK, false);
    Director::getInstance()->mainLoop(1.0f / 60);
    a->pause();
    Director::getInstance()->queueKey(Key::KEY_BACK, false);
    Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(keys, (std::vector<int>{-6, 6}));
    EXPECT_EQ(static_cast<int>(Key::KEY_ESCAPE), 6);
}

// The first event reaches the plain listener and gives "coins42"; the event named "other" has no
// listener and passes without effect. The stopper at -1 then runs ahead of the plain listener and
// ends the event. Removal by name takes both away, so the last dispatch adds nothing.
TEST_F(EventDispatcherTest, CustomEventsByName) {
    int x = 42;
    std::vector<std::string> got;
    dispatcher->addCustomEventListener("coins", [&](EventCustom* e) {
        // The user data is an untyped pointer, so the cast here has to match the int whose address
        // is dispatched below.
        got.push_back(e->getEventName() + std::to_string(*static_cast<int*>(e->getUserData())));
    });
    auto stopper = EventListenerCustom::create("coins", [&](EventCustom* e) {
        got.push_back("first");
        e->stopPropagation();
    });
    dispatcher->dispatchCustomEvent("coins", &x);
    dispatcher->dispatchCustomEvent("other", &x);
    dispatcher->addEventListenerWithFixedPriority(stopper, -1);
    dispatcher->dispatchCustomEvent("coins", &x);
    dispatcher->removeCustomEventListeners("coins");
    dispatcher->dispatchCustomEvent("coins", &x);
    EXPECT_EQ(got, (std::vector<std::string>{"coins42", "first"}));
}
