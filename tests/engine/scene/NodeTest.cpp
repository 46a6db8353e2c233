/*
 * Checks scene graph nodes on small trees built by hand: geometry, child order and ownership,
 * enter and exit events, colour cascade, components, and the timers, actions and key listeners
 * tied to a node. Tests about running nodes hand a Scene to the Director and add nodes to it,
 * while the geometry and ordering tests use loose nodes. Time moves through explicit mainLoop
 * calls of 1/60 s, so callback counts are exact. The Director is shared state, which the fixture
 * drops around each test.
 */
#include "engine/scene/Node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/platform/Director.h"
#include "engine/render/HeadlessRenderer.h"
#include "engine/scene/Scene.h"
#include "support/LogCapture.h"

using namespace eng;

namespace {

// TearDown runs after the locals of the test body are gone. A scene still held by the Director
// then outlives the counters its timers capture, so no frame may be run from there.
class NodeTest : public ::testing::Test {
protected:
    void SetUp() override { Director::destroyInstance(); }
    void TearDown() override { Director::destroyInstance(); }
};

// The tolerance is needed because rotated points come out of float arithmetic and miss whole
// numbers slightly. EXPECT lets both coordinates be reported when the first is off.
void expectNear(Vec2 a, Vec2 b, const char* what = "") {
    EXPECT_NEAR(a.x, b.x, 1e-3) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3) << what;
}

void expectRectNear(const Rect& a, const Rect& b, const char* what = "") {
    EXPECT_NEAR(a.getMinX(), b.getMinX(), 1e-3) << what;
    EXPECT_NEAR(a.getMinY(), b.getMinY(), 1e-3) << what;
    EXPECT_NEAR(a.size.width, b.size.width, 1e-3) << what;
    EXPECT_NEAR(a.size.height, b.size.height, 1e-3) << what;
}

// Records its life into a shared journal.
class Probe : public Node {
public:
    // journal_ stays null until the last step and the hooks write through it unchecked, so init
    // and setName must not set one off. The journal is borrowed and has to outlive the probe; the
    // tests declare the vector first.
    static RefPtr<Probe> create(std::string name, std::vector<std::string>* journal) {
        RefPtr<Probe> p(new Probe());
        p->init();
        p->setName(name);
        p->journal_ = journal;
        return p;
    }
    // The entry is written before the base call, so whatever that call sets off in the children is
    // listed after it. The finish, exit and cleanup hooks follow the same pattern.
    void onEnter() override {
        journal_->push_back("enter " + getName());
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        journal_->push_back("finish " + getName());
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        journal_->push_back("exitStart " + getName());
        Node::onExitTransitionDidStart();
    }
    void onExit() override {
        journal_->push_back("exit " + getName());
        Node::onExit();
    }
    void cleanup() override {
        journal_->push_back("cleanup " + getName());
        Node::cleanup();
    }
    void draw(Renderer&, const AffineTransform&, uint32_t) override { journal_->push_back("draw " + getName()); }

private:
    std::vector<std::string>* journal_ = nullptr;
};

}  // namespace

// One row of the bounding box table. Rows are filled by position, so the field order must match
// the initialisers below. The expected rectangle is left, bottom, width, height in the parent's
// space.
struct BoxCase {
    const char* name;
    Vec2 position, anchor;
    Size size;
    float scaleX, scaleY, rotation;
    bool ignoreAnchor;
    Rect expected;
};

class NodeBoundingBox : public NodeTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(NodeBoundingBox, InParentSpace) {
    const BoxCase& c = GetParam();
    auto n = Node::create();
    n->setPosition(c.position);
    n->setAnchorPoint(c.anchor);
    n->setContentSize(c.size);
    n->setScale(c.scaleX, c.scaleY);
    n->setRotation(c.rotation);
    n->setIgnoreAnchorPointForPosition(c.ignoreAnchor);
    expectRectNear(n->getBoundingBox(), c.expected, c.name);
}

// With a centred anchor the position marks the middle of the box: "scaled about anchor" is 60 by
// 20 around (100,100), so it starts at (70,90). When the anchor is ignored, the position marks the
// lower left corner of the unscaled box, but scaling still pivots on the anchor. In the last row
// the pivot is (10 + 15, 10 + 20) = (25,30), and the 60 by 80 box around it starts at (-5,-10).
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeBoundingBox,
    ::testing::Values(
        BoxCase{"plain", {10, 20}, {0, 0}, {30, 40}, 1, 1, 0, false, {10, 20, 30, 40}},
        BoxCase{"centred", {100, 100}, {0.5f, 0.5f}, {30, 40}, 1, 1, 0, false, {85, 80, 30, 40}},
        BoxCase{"scaled about anchor", {100, 100}, {0.5f, 0.5f}, {30, 40}, 2, 0.5f, 0, false, {70, 90, 60, 20}},
        BoxCase{"negative scale flips", {100, 100}, {0, 0}, {30, 40}, -1, 1, 0, false, {70, 100, 30, 40}},
        BoxCase{"quarter turn", {100, 100}, {0.5f, 0.5f}, {30, 40}, 1, 1, 90, false, {80, 85, 40, 30}},
        // Clockwise: a corner-anchored box turned 90 degrees hangs below its position.
        BoxCase{"quarter turn about corner", {0, 0}, {0, 0}, {30, 40}, 1, 1, 90, false, {0, -30, 40, 30}},
        BoxCase{"ignore anchor", {10, 10}, {0.5f, 0.5f}, {30, 40}, 1, 1, 0, true, {10, 10, 30, 40}},
        BoxCase{"ignore anchor scaled", {10, 10}, {0.5f, 0.5f}, {30, 40}, 2, 2, 0, true, {-5, -10, 60, 80}}),
    [](const auto& info) {
        // googletest wants letters, digits and underscores in parameter names, so "quarter turn"
        // becomes "quarter_turn"; the results must also stay distinct. The cast matters because
        // isalnum is undefined for negative char values.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// The anchor sits at (10,5) in the box, so (20,5) lies 10 to the right of the pivot. With y
// pointing up, a clockwise quarter turn takes (10,0) to (0,-10), hence (100,90).
TEST_F(NodeTest, RotationIsClockwise) {
    auto n = Node::create();
    n->setContentSize(Size(20, 10));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(100, 100);
    n->setRotation(90);
    // The right-hand middle of the box turns down.
    expectNear(n->convertToWorldSpace(Vec2(20, 5)), Vec2(100, 90));
    n->setRotation(-90);
    expectNear(n->convertToWorldSpace(Vec2(20, 5)), Vec2(100, 110));
    n->setRotation(45);
    // The AR variant measures from the anchor, so (10,0) is the same point as above. At 45 degrees
    // it moves 10 * cos 45 = 7.0711 right and as much down.
    expectNear(n->convertToWorldSpaceAR(Vec2(10, 0)), Vec2(100 + 7.0711f, 100 - 7.0711f));
}

TEST_F(NodeTest, NestedTransformsAndConversionsRoundTrip) {
    auto parent = Node::create();
    parent->setPosition(200, 100);
    parent->setScale(2);
    parent->setRotation(90);
    auto child = Node::create();
    child->setPosition(10, 0);
    child->setContentSize(Size(4, 2));
    child->setAnchorPoint(Vec2(0.5f, 0.5f));
    parent->addChild(child);
    // (10,0) in the parent, scaled by 2 and turned clockwise: 20 units below the parent.
    expectNear(child->convertToWorldSpaceAR(Vec2::ZERO), Vec2(200, 80));
    expectNear(child->convertToNodeSpaceAR(Vec2(200, 80)), Vec2::ZERO);
    Vec2 w(123, 45);
    expectNear(child->convertToWorldSpace(child->convertToNodeSpace(w)), w);
    // Two routes from the child's origin to the parent's space must agree: out to the world and
    // back through the parent, or straight through the child's own transform.
    expectNear(parent->convertToNodeSpace(child->convertToWorldSpace(Vec2(0, 0))),
               child->getNodeToParentTransform().apply(Vec2(0, 0)));
    // Moving the parent moves the child's world position (cached transforms are refreshed).
    parent->setPosition(0, 0);
    expectNear(child->convertToWorldSpaceAR(Vec2::ZERO), Vec2(0, -20));
}

TEST_F(NodeTest, ChildrenSortByZThenInsertion) {
    auto parent = Node::create();
    std::vector<RefPtr<Node>> kids;
    int zs[] = {0, -1, 2, 0, -1};
    for (int i = 0; i < 5; ++i) {
        kids.push_back(Node::create());
        kids.back()->setTag(i);
        parent->addChild(kids.back(), zs[i]);
    }
    auto tags = [&] {
        std::vector<int> t;
        for (auto& c : parent->getChildren()) t.push_back(c->getTag());
        return t;
    };
    EXPECT_EQ(tags(), (std::vector<int>{1, 4, 0, 3, 2}));
    // Child 0 goes behind 1 and 4 at z -1 but stays ahead of 3 at z 0, so the list reads as
    // before. Sorting by original insertion would have put 0 in front of them.
    kids[0]->setLocalZOrder(-1);  // moves after its new equals
    EXPECT_EQ(tags(), (std::vector<int>{1, 4, 0, 3, 2}));
    kids[0]->setLocalZOrder(5);
    EXPECT_EQ(tags(), (std::vector<int>{1, 4, 3, 2, 0}));
    kids[4]->setLocalZOrder(0);
    EXPECT_EQ(tags(), (std::vector<int>{1, 3, 4, 2, 0}));
}

TEST_F(NodeTest, ManyChildrenWithFewZValuesKeepTheirArrivalAmongEquals) {
    // A layer full of bullets and nets: hundreds of children on a handful of z values, some moved later.
    auto parent = Node::create();
    std::vector<RefPtr<Node>> kids;
    srand48(3);
    for (int i = 0; i < 300; ++i) {
        kids.push_back(Node::create());
        kids.back()->setTag(i);
        parent->addChild(kids.back(), static_cast<int>(lrand48() % 5) - 2);
    }
    std::vector<int> arrival;  // tags in order of arrival (insertion, or the last change of z)
    for (int i = 0; i < 300; ++i) arrival.push_back(i);
    // Moves every seventh child up one z, with 2 wrapping to -2, so the z differs each time. The
    // model counts each such move as a new arrival and puts the tag at the back.
    for (int i = 0; i < 300; i += 7) {
        kids[i]->setLocalZOrder(kids[i]->getLocalZOrder() == 2 ? -2 : kids[i]->getLocalZOrder() + 1);
        arrival.erase(std::find(arrival.begin(), arrival.end(), i));
        arrival.push_back(i);
    }
    std::vector<int> expected = arrival;
    // A stable sort by z over the arrival list gives the expected order, equals staying in order
    // of arrival. Tags double as indices into kids, which lets the comparison find a z from a tag.
    std::stable_sort(expected.begin(), expected.end(),
                     [&](int a, int b) { return kids[a]->getLocalZOrder() < kids[b]->getLocalZOrder(); });
    auto tagsNow = [&] {
        std::vector<int> tags;
        for (auto& c : parent->getChildren()) tags.push_back(c->getTag());
        return tags;
    };
    EXPECT_EQ(tagsNow(), expected);

    // A few late arrivals on a sorted list: each goes after the last of its equals.
    for (int i = 300; i < 303; ++i) {
        kids.push_back(Node::create());
        kids.back()->setTag(i);
        parent->addChild(kids.back(), 1 - (i - 300));
        arrival.push_back(i);
    }
    expected = arrival;
    std::stable_sort(expected.begin(), expected.end(),
                     [&](int a, int b) { return kids[a]->getLocalZOrder() < kids[b]->getLocalZOrder(); });
    EXPECT_EQ(tagsNow(), expected);
}

// visit is called on a tree that isn't running, so the journal holds draws and no enter events.
// front is added before back, so insertion order can't give the expected result. hidden takes its
// subtree with it: underHidden is visible itself but is missing too.
TEST_F(NodeTest, VisitDrawsNegativeChildrenFirstAndSkipsHidden) {
    std::vector<std::string> j;
    auto root = Probe::create("root", &j);
    auto back = Probe::create("back", &j);
    auto front = Probe::create("front", &j);
    auto hidden = Probe::create("hidden", &j);
    auto underHidden = Probe::create("underHidden", &j);
    root->addChild(front, 1);
    root->addChild(back, -1);
    root->addChild(hidden, 0);
    hidden->addChild(underHidden);
    hidden->setVisible(false);
    HeadlessRenderer r;
    root->visit(r, AffineTransform::IDENTITY, 0);
    EXPECT_EQ(j, (std::vector<std::string>{"draw back", "draw root", "draw front"}));
}

// Removing children from the front, the middle and the end keeps the others in order and holds each
// exactly as before: the removed one is let go, the rest stay held once by the parent.
TEST_F(NodeTest, RemovingChildrenKeepsTheOthersInOrderAndHeldOnce) {
    auto parent = Node::create();
    std::vector<RefPtr<Node>> kids;
    for (int i = 0; i < 7; ++i) {
        kids.push_back(Node::create());
        kids.back()->setTag(i);
        parent->addChild(kids.back());
    }
    auto tags = [&] {
        std::vector<int> t;
        for (auto& c : parent->getChildren()) t.push_back(c->getTag());
        return t;
    };
    for (int gone : {0, 3, 6}) parent->removeChild(kids[gone]);
    EXPECT_EQ(tags(), (std::vector<int>{1, 2, 4, 5}));
    for (int i = 0; i < 7; ++i) {
        const bool removed = i == 0 || i == 3 || i == 6;
        // kids holds one reference to each node and the parent one more, so an attached child
        // counts 2 and a removed one 1.
        EXPECT_EQ(kids[i]->getReferenceCount(), removed ? 1 : 2) << "child " << i;
        EXPECT_EQ(kids[i]->getParent(), removed ? nullptr : parent.get()) << "child " << i;
    }
    kids[5]->removeFromParent();
    kids[1]->removeFromParent();
    EXPECT_EQ(tags(), (std::vector<int>{2, 4}));
    parent = nullptr;  // the last two go with their parent
    EXPECT_EQ(kids[2]->getReferenceCount(), 1);
    EXPECT_EQ(kids[4]->getReferenceCount(), 1);
}

// The scene is running before a is added, so addChild itself delivers enter and finish. Each phase
// goes through parent and child before the next begins; removal does the same with exitStart, exit
// and cleanup.
TEST_F(NodeTest, EnterExitAndCleanupOrder) {
    std::vector<std::string> j;
    auto scene = Scene::create();
    auto a = Probe::create("a", &j);
    auto b = Probe::create("b", &j);
    a->addChild(b);
    Director::getInstance()->runWithScene(scene);
    scene->addChild(a);
    EXPECT_TRUE(a->isRunning());
    EXPECT_TRUE(b->isRunning());
    EXPECT_EQ(j, (std::vector<std::string>{"enter a", "enter b", "finish a", "finish b"}));
    j.clear();
    a->removeFromParent();
    EXPECT_EQ(
        j, (std::vector<std::string>{"exitStart a", "exitStart b", "exit a", "exit b", "cleanup a", "cleanup b"}));
    EXPECT_FALSE(a->isRunning());
    EXPECT_FALSE(b->isRunning());
    EXPECT_EQ(a->getParent(), nullptr);
}

// Removal without cleanup leaves the timer registered but paused, and adding the node again lets
// it go on. It has no interval and fires once a frame, hence 1 after one frame back on the scene.
// The plain removeFromParent at the end cleans up and drops it.
TEST_F(NodeTest, RemoveWithoutCleanupKeepsTimersForLater) {
    auto scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    auto n = Node::create();
    scene->addChild(n);
    int fired = 0;
    n->schedule([&](float) { ++fired; }, "t");
    n->removeFromParentAndCleanup(false);
    Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(fired, 0);  // paused while off the scene
    EXPECT_TRUE(n->isScheduled("t"));
    scene->addChild(n);
    Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(fired, 1);
    n->removeFromParent();
    EXPECT_FALSE(n->isScheduled("t"));
}

// The inner block drops the local reference before the first frame. The callback captures a raw
// pointer because a RefPtr would keep the node alive by itself and defeat the test. The 0.001 s
// interval fits about sixteen times into one step, so a count of 1 also shows that removal ends
// the calls within that frame.
TEST_F(NodeTest, NodeRemovingItselfInsideItsTimerIsSafe) {
    auto scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    int fired = 0;
    {
        auto n = Node::create();
        scene->addChild(n);
        Node* raw = n.get();
        n->schedule(
            [raw, &fired](float) {
                ++fired;
                raw->removeFromParent();  // the scene held the last reference
                raw->setTag(7);           // still alive until the callback returns
            },
            0.001f, "t");
    }
    Director::getInstance()->mainLoop(1.0f / 60);
    Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// The children share one z, so they enter in the order r, b, a, and r takes b out while the scene
// is still working through them. b must then not be entered, and a must not be skipped as the list
// shrinks.
TEST_F(NodeTest, RemovingSiblingsFromEnterIsSafe) {
    auto scene = Scene::create();
    auto a = Node::create();
    auto b = Node::create();
    class Remover : public Node {
    public:
        Node* victim = nullptr;
        void onEnter() override {
            Node::onEnter();
            if (victim) victim->removeFromParent();
        }
    };
    RefPtr<Remover> r(new Remover());
    r->init();
    r->victim = b;
    scene->addChild(r);
    scene->addChild(b);
    scene->addChild(a);
    Director::getInstance()->runWithScene(scene);
    EXPECT_EQ(scene->getChildrenCount(), 2u);
    EXPECT_FALSE(b->isRunning());
    EXPECT_TRUE(a->isRunning());
}

// A refused addChild logs and leaves the tree as it was. Parents hold references to their
// children, so a ring of a and b would keep both alive for good.
TEST_F(NodeTest, AddChildRefusesSecondParentAndCycles) {
    LogCapture logs;
    auto a = Node::create();
    auto b = Node::create();
    auto c = Node::create();
    a->addChild(b);
    c->addChild(b);
    EXPECT_EQ(b->getParent(), a.get());
    b->addChild(a);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_TRUE(logs.contains("already has a parent"));
    EXPECT_TRUE(logs.contains("below itself"));
}

TEST_F(NodeTest, LookupByTagAndName) {
    auto p = Node::create();
    auto a = Node::create();
    auto b = Node::create();
    p->addChild(a, 0, 5);
    p->addChild(b, 0, "bee");
    EXPECT_EQ(p->getChildByTag(5), a.get());
    EXPECT_EQ(p->getChildByName("bee"), b.get());
    EXPECT_EQ(p->getChildByTag(6), nullptr);
    p->removeChildByTag(5);
    p->removeChildByName("bee");
    EXPECT_EQ(p->getChildrenCount(), 0u);
}

// A displayed value is the node's own times the parent's displayed one over 255, provided the
// parent's cascade is on. With p and c both passing it on, g gets 128 * 128 / 255 = 64; the blue
// channel of c follows the same sum.
TEST_F(NodeTest, OpacityAndColourCascadePerNode) {
    auto p = Node::create();
    auto c = Node::create();
    auto g = Node::create();
    p->addChild(c);
    c->addChild(g);
    p->setOpacity(128);
    EXPECT_EQ(c->getDisplayedOpacity(), 255);  // cascade is off by default
    p->setCascadeOpacityEnabled(true);
    EXPECT_EQ(c->getDisplayedOpacity(), 128);
    EXPECT_EQ(g->getDisplayedOpacity(), 255);  // c does not pass it on
    c->setCascadeOpacityEnabled(true);
    c->setOpacity(128);
    EXPECT_EQ(g->getDisplayedOpacity(), 64);
    p->setCascadeColorEnabled(true);
    p->setColor(Color3B(255, 0, 128));
    c->setColor(Color3B(255, 255, 128));
    EXPECT_EQ(c->getDisplayedColor(), Color3B(255, 0, 64));
    auto late = Node::create();
    // late keeps its own opacity of 255 throughout. Under c it shows c's displayed 64, and leaving
    // restores 255 without a call to setOpacity.
    c->addChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 64);
    c->removeChild(late);
    EXPECT_EQ(late->getDisplayedOpacity(), 255);
    p->setCascadeOpacityEnabled(false);
    EXPECT_EQ(c->getDisplayedOpacity(), 128);
}

TEST_F(NodeTest, ComponentsHearEnterExitAndRemoval) {
    struct Rec : NodeComponent {
        explicit Rec(std::vector<std::string>* j) : NodeComponent("rec"), journal(j) {}
        std::vector<std::string>* journal;
        void onAdd() override { journal->push_back("add"); }
        void onRemove() override { journal->push_back("remove"); }
        void onEnter() override { journal->push_back("enter"); }
        void onExit() override { journal->push_back("exit"); }
    };
    std::vector<std::string> j;
    auto scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    auto parent = Node::create();
    {
        // n lives in an inner block so that its last reference is gone before the journal is
        // compared. Step by step the journal reads: add; enter, exit, enter as parent joins,
        // leaves and rejoins; exit, remove from removeComponent; add, enter from the next
        // component; exit, remove as n goes.
        auto n = Node::create();
        EXPECT_TRUE(n->addComponent(makeRef<Rec>(&j)));
        EXPECT_FALSE(n->addComponent(makeRef<Rec>(&j)));  // same name
        parent->addChild(n);
        scene->addChild(parent);  // an ancestor enters
        parent->removeFromParent();
        scene->addChild(parent);
        EXPECT_NE(n->getComponent("rec"), nullptr);
        EXPECT_EQ(n->getComponent("rec")->getOwner(), n.get());
        EXPECT_TRUE(n->removeComponent("rec"));
        EXPECT_FALSE(n->removeComponent("rec"));
        EXPECT_TRUE(n->addComponent(makeRef<Rec>(&j)));  // while running: enters at once
        n->removeFromParent();
    }
    // The refused duplicate never hears anything.
    EXPECT_EQ(j, (std::vector<std::string>{"add", "enter", "exit", "enter", "exit", "remove", "add", "enter",
                                           "exit", "remove"}));
}

TEST_F(NodeTest, UserDataAndGlobalZ) {
    auto n = Node::create();
    int x = 0;
    n->setUserData(&x);
    n->setGlobalZOrder(3.5f);
    EXPECT_EQ(n->getUserData(), &x);
    EXPECT_EQ(n->getGlobalZOrder(), 3.5f);
}

// b hangs below a and still ticks, so pause doesn't reach down the tree. After resume fa is 1, not
// 2: the frame missed isn't made up.
TEST_F(NodeTest, PauseStopsTimersAndActionsOfTheNodeOnly) {
    auto scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    auto a = Node::create();
    auto b = Node::create();
    scene->addChild(a);
    a->addChild(b);
    int fa = 0, fb = 0;
    a->schedule([&](float) { ++fa; }, "t");
    b->schedule([&](float) { ++fb; }, "t");
    a->pause();
    Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(fa, 0);
    EXPECT_EQ(fb, 1);
    a->resume();
    Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(fa, 1);
}

TEST_F(NodeTest, UpdateIsCalledWithPriority) {
    std::string order;
    struct U : Node {
        // Neither field has an initial value, so both must be set before a frame calls update.
        std::string* out;
        char c;
        void update(float) override { *out += c; }
    };
    auto scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    RefPtr<U> x(new U()), y(new U());
    x->out = y->out = &order;
    x->c = 'x';
    y->c = 'y';
    scene->addChild(x);
    scene->addChild(y);
    // x is added first but runs second: lower priority numbers go first, and a plain
    // scheduleUpdate ranks ahead of 1.
    x->scheduleUpdateWithPriority(1);
    y->scheduleUpdate();
    Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(order, "yx");
    x->unscheduleUpdate();
    Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(order, "yxy");
}

TEST_F(NodeTest, OwnSchedulerAtTimeScaleZeroStopsJustThatNode) {
    auto scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    auto fish = Node::create();
    auto other = Node::create();
    auto clock = Scheduler::create();
    // The Director's scheduler drives clock, so the time scale of clock affects what hangs on it
    // and leaves other alone. By the check below, other has run for 3 + 60 = 63 frames.
    clock->scheduleOn(Director::getInstance()->getScheduler());
    fish->setScheduler(clock);
    scene->addChild(fish);
    scene->addChild(other);
    int ff = 0, fo = 0;
    fish->schedule([&](float) { ++ff; }, "t");
    other->schedule([&](float) { ++fo; }, "t");
    clock->setTimeScale(0);
    for (int i = 0; i < 3; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(ff, 0);  // a stopped clock calls nothing it drives, not even per-frame callbacks...
    auto fish2 = Node::create();
    fish2->setScheduler(clock);
    scene->addChild(fish2);
    int ticks = 0;
    fish2->schedule([&](float) { ++ticks; }, 0.1f, "t");  // ...and no time passes for interval timers
    for (int i = 0; i < 60; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(fo, 63);
    clock->setTimeScale(1);
    for (int i = 0; i < 60; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    // 60 frames of 1/60 s make one second, or ten intervals of 0.1 s. Catching up on the stopped
    // second would have given ten more.
    EXPECT_EQ(ticks, 10);
}

TEST_F(NodeTest, WorkStartedOnAPausedNodeWaitsForResume) {
    auto scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    auto n = Node::create();
    scene->addChild(n);
    n->pause();
    int fired = 0, heard = 0;
    n->schedule([&](float) { ++fired; }, "t");
    // Bumps the same counter as the timer, so fired reaches 2 once the timer and the action have
    // each run.
    struct Nudge : ActionInstant {
        int* count;
        void update(float) override { ++*count; }
    };
    RefPtr<Nudge> nudge(new Nudge());
    nudge->count = &fired;
    n->runAction(nudge);
    auto l = EventListenerKeyboard::create();
    l->onKeyPressed = [&](EventKeyboard::KeyCode, Event*) { ++heard; };
    n->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    Director::getInstance()->queueKey(EventKeyboard::KeyCode::KEY_BACK, true);
    Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(heard, 0);
    n->resume();
    // The frame during the pause used up the first key press, so a second is needed. heard ending
    // at 1 shows that the earlier press isn't delivered late.
    Director::getInstance()->queueKey(EventKeyboard::KeyCode::KEY_BACK, true);
    Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(fired, 2);
    EXPECT_EQ(heard, 1);
}

// A fish whose clock stands still does not even finish zero-length actions.
TEST_F(NodeTest, StoppedOwnClockHoldsZeroLengthActions) {
    auto scene = Scene::create();
    Director::getInstance()->runWithScene(scene);
    auto fish = Node::create();
    auto clock = Scheduler::create();
    auto actions = ActionManager::create();
    // Time flows from the Director's scheduler to clock, on to actions and from there to the fish.
    // The fish needs its own action manager besides the clock, because an action is stepped by the
    // manager that holds it.
    clock->scheduleOn(Director::getInstance()->getScheduler());
    actions->scheduleOn(clock, 0);
    fish->setScheduler(clock);
    fish->setActionManager(actions);
    scene->addChild(fish);
    clock->setTimeScale(0);
    int called = 0;
    fish->runAction(Sequence::create({DelayTime::create(0), CallFunc::create([&] { ++called; })}));
    fish->runAction(MoveTo::create(0, Vec2(50, 50)));
    for (int i = 0; i < 10; ++i) Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(fish->getPosition(), Vec2(0, 0));
    // One frame is enough once the clock runs: the zero delay, the call behind it and the
    // zero-length move finish in the same step.
    clock->setTimeScale(1);
    Director::getInstance()->mainLoop(1.0f / 60);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(fish->getPosition(), Vec2(50, 50));
}
