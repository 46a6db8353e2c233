// Physics bodies on nodes in a running scene: following, moving nodes, leaving the scene, auto-step.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "support/LogCapture.h"

using namespace eng;

namespace {

// A fixed step makes distances easy to work out: 60 units a second is 1 unit a frame, and 60
// frames make one second.
constexpr float kDt = 1.0f / 60;

class PhysicsBodyTest : public ::testing::Test {
protected:
    // Gravity is switched off, so a body moves only by the velocity a test gives it, by its node
    // or by a contact. The scene owns the world, and the raw pointer is good only as long as the
    // scene lives.
    void SetUp() override {
        scene = Scene::create();
        world = PhysicsWorld::createForScene(scene);
        world->setGravity(Vec2::ZERO);
        Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override {
        scene.reset();
        Director::destroyInstance();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(kDt);
    }
    // A node carrying a box body, added to `parent`.
    Node* addBoxNode(Node* parent, Vec2 position, Size size, bool dynamic) {
        RefPtr<Node> node = Node::create();
        node->setAnchorPoint(Vec2(0.5f, 0.5f));
        node->setContentSize(size);
        node->setPosition(position);
        // The body is attached before the node gets its parent, so it joins the world when the
        // node enters the running scene.
        RefPtr<PhysicsBody> body = PhysicsBody::createBox(size, PhysicsMaterial(1, 1, 0));
        body->setDynamic(dynamic);
        body->setGravityEnable(false);
        body->setRotationEnable(false);
        node->addComponent(body);
        parent->addChild(node);
        // From here on the parent holds the only reference to the node. The returned pointer is
        // dead as soon as the node is removed.
        return node.get();
    }
    // A node's position is given in its parent's space, so it is the parent that converts it.
    // Converting with the node itself would apply its own transform a second time.
    static Vec2 worldPosition(Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }

    RefPtr<Scene> scene;
    PhysicsWorld* world = nullptr;
};

void expectNear(Vec2 actual, Vec2 expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
}

}  // namespace

// Membership follows the node: no world before the node is in the scene, the world while it is,
// none after removal, and the same world again on return. The test holds the node throughout, so
// removal does not destroy it.
TEST_F(PhysicsBodyTest, BodyJoinsTheWorldWithItsNodeAndLeavesWithIt) {
    RefPtr<Node> node = Node::create();
    node->addComponent(PhysicsBody::createBox(Size(10, 10)));
    PhysicsBody* body = PhysicsBody::of(node);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->getNode(), node.get());
    EXPECT_EQ(body->getWorld(), nullptr);
    scene->addChild(node);
    EXPECT_EQ(body->getWorld(), world);
    node->removeFromParent();
    EXPECT_EQ(body->getWorld(), nullptr);
    EXPECT_EQ(world->getBodyCount(), 0u);
    scene->addChild(node);
    EXPECT_EQ(body->getWorld(), world);
    node->removeComponent(PhysicsBody::kComponentName);
    // Only the count is checked here, because taking the component off may have freed the body.
    EXPECT_EQ(world->getBodyCount(), 0u);
}

// The opposite order to the fixture's: the scene is already running with a body in it when the
// world is made. The world has to look for such bodies, since no node will enter the scene later
// to announce them.
TEST_F(PhysicsBodyTest, WorldAddedToARunningSceneTakesInItsBodies) {
    RefPtr<Scene> other = Scene::create();
    Node* node = addBoxNode(other, Vec2(10, 10), Size(10, 10), true);
    Director::getInstance()->replaceScene(other);
    frames(1);
    EXPECT_EQ(PhysicsBody::of(node)->getWorld(), nullptr);
    PhysicsWorld* late = PhysicsWorld::createForScene(other);
    EXPECT_EQ(PhysicsBody::of(node)->getWorld(), late);
}

// The count goes 5, stays at 5 while switched off, then 6 by the manual step and 7 by one
// automatic frame. Frames missed while it was off are not made up.
TEST_F(PhysicsBodyTest, AutoStepStepsOncePerFrameUntilSwitchedOff) {
    frames(5);
    EXPECT_EQ(world->getStepCount(), 5u);
    world->setAutoStep(false);
    frames(5);
    EXPECT_EQ(world->getStepCount(), 5u);
    world->step(kDt);
    EXPECT_EQ(world->getStepCount(), 6u);
    world->setAutoStep(true);
    frames(1);
    EXPECT_EQ(world->getStepCount(), 7u);
}

// The fish starts at (50 + 250, 20 + 280) = (300, 300) in the world. In 30 frames it moves 30 * 2
// = 60 to the right and turns 30 * 3 = 90 degrees. A kinematic body is not pushed by the physics;
// it takes its place from the node, and its velocity from how far the node moved.
TEST_F(PhysicsBodyTest, KinematicBodyFollowsAMovingRotatingNode) {
    RefPtr<Node> layer = Node::create();
    layer->setPosition(Vec2(50, 20));
    scene->addChild(layer);
    Node* fish = addBoxNode(layer, Vec2(250, 280), Size(100, 10), false);
    PhysicsBody* body = PhysicsBody::of(fish);
    // Contacts are reported by mask, and with every bit set no pair is left out by the fish's
    // side.
    body->setContactTestBitmask(0xFFFFFFFF);
    // A probe 40 units above the fish's centre: only a fish turned upright reaches it.
    RefPtr<PhysicsBody> probe = PhysicsBody::createBox(Size(10, 10));
    probe->setDynamic(false);
    // At the end the fish stands at (360, 300) and its half length of 50 reaches up to 350. The
    // probe spans 335 to 345 in y, so they touch; lying flat, the fish would reach only 305.
    probe->setPosition(Vec2(300 + 60, 300 + 40));
    world->addBody(probe);
    int touches = 0;
    auto listener = EventListenerPhysicsContact::create();
    listener->onContactBegin = [&](PhysicsContact&) {
        ++touches;
        return true;
    };
    world->addContactListener(listener);

    for (int i = 1; i <= 30; ++i) {
        fish->setPosition(fish->getPosition() + Vec2(2, 0));
        fish->setRotation(i * 3.0f);
        frames(1);
        expectNear(body->getPosition(), worldPosition(fish), 1e-3f);
        EXPECT_NEAR(body->getRotation(), i * 3.0f, 1e-3f);
    }
    // The speeds follow from the steps: 2 units in 1/60 second is 120 a second, and 3 degrees is
    // 180 degrees a second.
    expectNear(body->getVelocity(), Vec2(120, 0), 0.01f);
    EXPECT_NEAR(body->getAngularVelocity(), 180, 0.01f);
    EXPECT_EQ(touches, 1);  // turned 90 degrees, its end reaches the probe
    // The tight tolerance shows that the physics does not write a slightly different rotation back
    // to a kinematic node.
    EXPECT_NEAR(fish->getRotation(), 90, 1e-4f);
}

TEST_F(PhysicsBodyTest, KinematicBodyTakesEveryChangeOfItsNodesTurn) {
    RefPtr<Node> layer = Node::create();
    layer->setPosition(Vec2(50, 20));
    scene->addChild(layer);
    Node* fish = addBoxNode(layer, Vec2(250, 280), Size(100, 10), false);
    PhysicsBody* body = PhysicsBody::of(fish);
    // A mirrored node turns its axis half round; a turning parent adds its turn; going back gives back the
    // angle of before.
    struct Case {
        float rotation, scaleX, layerRotation;
    } cases[] = {{30, 1, 0}, {30, -1, 0}, {30, 1, 0}, {30, 1, 20}, {30, 1, 0}, {-45, 2, 0}, {-45, 2, -10}};
    for (const Case& c : cases) {
        fish->setRotation(c.rotation);
        fish->setScaleX(c.scaleX);
        layer->setRotation(c.layerRotation);
        frames(1);
        const AffineTransform t = fish->getNodeToWorldTransform();
        const float expected = -radToDeg(std::atan2(t.b, t.a));
        EXPECT_NEAR(std::remainder(body->getRotation() - expected, 360.0f), 0, 1e-3f)
            << c.rotation << " " << c.scaleX << " " << c.layerRotation;
    }
}

// Bodies live in world space and nodes in their parent's. A velocity of (60, 30) for 60 frames has
// to move the node by (60, 30) in the world, although its parent is turned by 90 degrees and
// doubled in size. Writing the body's position straight into the node would fail here.
TEST_F(PhysicsBodyTest, DynamicBodyMovesItsNodeUnderAScaledRotatedParent) {
    RefPtr<Node> weapon = Node::create();
    weapon->setPosition(Vec2(400, 200));
    weapon->setRotation(90);
    weapon->setScale(2);
    scene->addChild(weapon);
    Node* bullet = addBoxNode(weapon, Vec2(10, 5), Size(6, 12), true);
    PhysicsBody* body = PhysicsBody::of(bullet);
    // One frame is run first so that body and node agree before the start is noted.
    frames(1);
    Vec2 start = worldPosition(bullet);
    expectNear(start, body->getPosition(), 1e-3f);
    body->setVelocity(Vec2(60, 30));
    frames(60);
    expectNear(worldPosition(bullet), start + Vec2(60, 30), 0.05f);
    expectNear(body->getPosition(), start + Vec2(60, 30), 0.05f);

    // Without rotation by the physics, the body takes the node's rotation.
    bullet->setRotation(30);
    frames(1);
    // The node's 30 degrees and the parent's 90 add up to 120 in the world.
    EXPECT_NEAR(body->getRotation(), 120, 1e-3f);
    // With it, the physics turns the node: 90 degrees a second, seen in the parent's frame.
    body->setRotationEnable(true);
    body->setAngularVelocity(90);
    frames(60);
    // One second at 90 degrees a second takes the body from 120 to 210. Less the parent's 90, the
    // node shows 120.
    EXPECT_NEAR(body->getRotation(), 210, 0.1f);
    EXPECT_NEAR(bullet->getRotation(), 120, 0.1f);
}

// Half a second at 60 units a second goes from 100 to 130. The node is then placed at 500 by hand,
// and the body has to take that place over and not pull the node back. The velocity is kept, so
// the next frame adds 1 and gives 501.
TEST_F(PhysicsBodyTest, PlacingTheNodeOfADynamicBodyMovesTheBody) {
    Node* bullet = addBoxNode(scene, Vec2(100, 100), Size(10, 10), true);
    PhysicsBody* body = PhysicsBody::of(bullet);
    body->setVelocity(Vec2(60, 0));
    frames(30);
    EXPECT_NEAR(bullet->getPosition().x, 130, 0.01f);
    bullet->setPosition(Vec2(500, 500));
    frames(1);
    expectNear(bullet->getPosition(), Vec2(501, 500), 0.01f);
    expectNear(body->getPosition(), Vec2(501, 500), 0.01f);
}

// Three bullets fly at the fish and each is treated differently from inside the contact callback,
// while the world is stepping: one is removed and replaced by a net, one is disabled and one
// ignores the fish. Changes to the world's bodies have to wait for the end of the step, yet the
// test's own pointers are affected at once.
TEST_F(PhysicsBodyTest, NodesRemovedAndAddedInsideCallbacksTakeEffectAfterTheStep) {
    Node* fish = addBoxNode(scene, Vec2(300, 100), Size(60, 60), false);
    PhysicsBody::of(fish)->setCategoryBitmask(4);
    // The mask 13 is 8 + 4 + 1, so it covers both the fish's category 4 and the bullets' 8.
    PhysicsBody::of(fish)->setContactTestBitmask(13);
    Node* bullets[3];
    for (int i = 0; i < 3; ++i) {
        bullets[i] = addBoxNode(scene, Vec2(250, 80.0f + 20 * i), Size(10, 10), true);
        PhysicsBody* b = PhysicsBody::of(bullets[i]);
        b->setCategoryBitmask(8);
        b->setContactTestBitmask(13);
        b->setTag(i);
        b->setVelocity(Vec2(240, 0));
    }
    Node* net = nullptr;
    int reports = 0;
    auto listener = EventListenerPhysicsContact::create();
    listener->onContactPreSolve = [&](PhysicsContact& c, PhysicsContactPreSolve& solve) {
        ++reports;
        PhysicsBody* a = c.getBodyA();
        PhysicsBody* b = c.getBodyB();
        // The order of the two bodies in a contact isn't given, so the bullet is picked by its
        // category.
        PhysicsBody* shot = a->getCategoryBitmask() == 8 ? a : b;
        // The net's category 24 is 16 + 8 and shares bit 8 with the mask, so its contacts are
        // reported as well. They are turned away here, or a bullet meeting the net would be
        // handled a second time.
        if (a->getCategoryBitmask() == 24 || b->getCategoryBitmask() == 24) return false;
        if (shot->getTag() == 0) {
            // The bullet ends and opens a net where it is: its node goes, destroyed at once.
            Vec2 at = shot->getNode()->getPosition();
            // The position has been read before this line, because the node and the bullet's body
            // may not be used after it. For the same reason bullets[0] isn't touched again in this
            // test.
            shot->getNode()->removeFromParent();
            net = addBoxNode(scene, at, Size(80, 80), false);
            PhysicsBody::of(net)->setCategoryBitmask(24);
            PhysicsBody::of(net)->setContactTestBitmask(13);
        } else if (shot->getTag() == 1) {
            // Disabling keeps the node and the body as members, so this bullet still counts below
            // although it is no longer active.
            shot->setEnabled(false);
        } else {
            solve.ignore();
        }
        return false;
    };
    world->addContactListener(listener);
    frames(60);
    EXPECT_GE(reports, 3);
    ASSERT_NE(net, nullptr);
    PhysicsBody* netBody = PhysicsBody::of(net);
    EXPECT_EQ(netBody->getWorld(), world);
    EXPECT_TRUE(netBody->isActive());
    EXPECT_EQ(world->getBodyCount(), 4u);  // fish, two bullets, the net
    EXPECT_FALSE(PhysicsBody::of(bullets[1])->isActive());
    // With no push from the fish, one second at 240 takes the bullet from 250 to about 490, well
    // past the fish, which ends at 330.
    EXPECT_GT(bullets[2]->getPosition().x, 400);  // passed through the fish
}

// The fish's last reference is dropped inside the handler, so the contact has to give null for
// that body and not a dead pointer. Although the handler returns true, the bullet must keep its
// full speed, since nothing is left to hit.
TEST_F(PhysicsBodyTest, RemovingTheFishInsideItsOwnContactIsSafe) {
    Node* fish = addBoxNode(scene, Vec2(300, 100), Size(60, 60), false);
    Node* bullet = addBoxNode(scene, Vec2(250, 100), Size(10, 10), true);
    PhysicsBody::of(bullet)->setContactTestBitmask(0xFFFFFFFF);
    PhysicsBody::of(bullet)->setVelocity(Vec2(240, 0));
    int begins = 0, separates = 0;
    auto listener = EventListenerPhysicsContact::create();
    listener->onContactBegin = [&](PhysicsContact& c) {
        ++begins;
        fish->removeFromParent();  // destroys the fish node and its body mid-step
        EXPECT_TRUE(c.getBodyA() == nullptr || c.getBodyB() == nullptr);
        return true;
    };
    listener->onContactSeparate = [&](PhysicsContact&) { ++separates; };
    world->addContactListener(listener);
    frames(60);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(separates, 0);  // a destroyed body's pairs end silently
    EXPECT_EQ(world->getBodyCount(), 1u);
    EXPECT_NEAR(PhysicsBody::of(bullet)->getVelocity().x, 240, 0.01f);
}

// The boxes are 30 wide and stand 20 apart, so neighbours overlap and have open contacts when the
// scene goes. Every second one is dynamic, which covers both kinds in one teardown.
TEST_F(PhysicsBodyTest, SceneEndingWithBodiesInsideIsClean) {
    std::vector<RefPtr<PhysicsBody>> bodies;
    for (int i = 0; i < 20; ++i) {
        Node* n = addBoxNode(scene, Vec2(20.0f * i, 100), Size(30, 30), i % 2 == 0);
        PhysicsBody::of(n)->setContactTestBitmask(0xFFFFFFFF);
        // The extra reference keeps each body alive past its scene, so that its state can be
        // looked at afterwards.
        bodies.push_back(PhysicsBody::of(n));
    }
    frames(3);
    ASSERT_EQ(world->getBodyCount(), 20u);
    // The test's own reference has to go first, or the scene would outlive the Director and
    // nothing would be torn down.
    scene.reset();
    Director::destroyInstance();  // the scene exits and is freed with its bodies touching
    // Every body left its world and its node; only this test still holds them.
    for (const RefPtr<PhysicsBody>& body : bodies) {
        EXPECT_EQ(body->getWorld(), nullptr);
        EXPECT_EQ(body->getNode(), nullptr);
        EXPECT_EQ(body->getReferenceCount(), 1);
    }
}

// A value that isn't finite is refused and the last good one stays. The velocity keeps (60, 0)
// after the NaN, and the fish's body stays at x 140 while its node stands at NaN.
TEST_F(PhysicsBodyTest, NonFiniteValuesNeverReachChipmunk) {
    LogCapture logs;
    Node* fish = addBoxNode(scene, Vec2(100, 100), Size(10, 10), false);
    Node* bullet = addBoxNode(scene, Vec2(300, 100), Size(10, 10), true);
    PhysicsBody* body = PhysicsBody::of(bullet);
    body->setVelocity(Vec2(60, 0));
    body->setVelocity(Vec2(NAN, 0));
    body->setPosition(Vec2(INFINITY, 0));
    EXPECT_TRUE(logs.contains("not finite"));
    fish->setPosition(Vec2(140, 100));
    // This frame lets the body take up the fish's last finite place before the node is spoiled.
    frames(1);
    fish->setPosition(Vec2(NAN, NAN));  // Chipmunk's debug build would abort on this
    frames(2);
    EXPECT_EQ(body->getVelocity(), Vec2(60, 0));
    expectNear(PhysicsBody::of(fish)->getPosition(), Vec2(140, 100), 1e-3f);  // where it was last seen
}

// Here the body is a member of the world first and gets its node later, the reverse of the usual
// order. It must stay in the same world and start to follow: 200 + 10 * 5 = 250.
TEST_F(PhysicsBodyTest, MemberWithoutNodeFollowsTheNodeItIsGivenLater) {
    RefPtr<PhysicsBody> body = PhysicsBody::createBox(Size(10, 10));
    body->setDynamic(false);
    world->addBody(body);
    frames(1);
    RefPtr<Node> node = Node::create();
    node->setPosition(Vec2(200, 100));
    scene->addChild(node);
    node->addComponent(body);
    ASSERT_EQ(body->getWorld(), world);
    for (int i = 0; i < 10; ++i) {
        node->setPosition(node->getPosition() + Vec2(5, 0));
        frames(1);
    }
    expectNear(body->getPosition(), Vec2(250, 100), 0.01f);
}

// Bodies inside bodies: each node written after a step sits where its own body is, whatever was written to
// the nodes above it in the same pass, and siblings sharing a parent all see its new place.
TEST_F(PhysicsBodyTest, NestedBodiesEachLandOnTheirOwnBody) {
    RefPtr<Node> carrier = Node::create();
    carrier->setAnchorPoint(Vec2(0.5f, 0.5f));
    carrier->setContentSize(Size(40, 40));
    carrier->setPosition(Vec2(200, 200));
    scene->addChild(carrier);
    // The passenger's body joins the world before the carrier's, so the pass reads the carrier's place
    // before the carrier's own body moves it.
    Node* passenger = addBoxNode(carrier, Vec2(-10, -10), Size(4, 4), false);  // kinematic: follows its node
    PhysicsBody* passengerBody = PhysicsBody::of(passenger);
    // No collisions for any of these bodies: they overlap from the start and would otherwise push
    // each other off the expected paths.
    passengerBody->setCollisionBitmask(0);
    RefPtr<PhysicsBody> carrierBody = PhysicsBody::createBox(Size(40, 40), PhysicsMaterial(1, 1, 0));
    carrierBody->setGravityEnable(false);
    carrierBody->setRotationEnable(false);
    carrierBody->setCollisionBitmask(0);
    // Added while the carrier is already in the running scene, so the body joins the world here,
    // after the passenger's.
    carrier->addComponent(carrierBody);
    carrierBody->setVelocity(Vec2(90, -30));
    std::vector<PhysicsBody*> riders;
    for (int i = 0; i < 3; ++i) {
        Node* rider = addBoxNode(carrier, Vec2(10.0f * i, 5), Size(4, 4), true);
        PhysicsBody* body = PhysicsBody::of(rider);
        body->setCollisionBitmask(0);
        // The riders get 20, 40 and 60 units a second upwards, so each drifts away from the
        // carrier and from the others.
        body->setVelocity(Vec2(0, 20.0f * (i + 1)));
        riders.push_back(body);
    }
    for (int f = 0; f < 90; ++f) {
        frames(1);
        expectNear(worldPosition(carrier), carrierBody->getPosition(), 1e-3f);
        // A rider's node has to be worked out against the carrier's new place. With the old one it
        // would be off by the carrier's move of one frame, 1.5 units in x, far beyond the
        // tolerance.
        for (PhysicsBody* rider : riders) expectNear(worldPosition(rider->getNode()), rider->getPosition(), 1e-3f);
    }
    // The riders went their own way in the world, not the carrier's; the passenger rode along.
    expectNear(riders[2]->getPosition() - riders[0]->getPosition(), Vec2(20, 60), 0.05f);
    // The passenger's place is read before the carrier moves in the same pass, so its body may
    // trail by one frame: 90 / 60 = 1.5 in x and 30 / 60 = 0.5 in y. The tolerance of 2 allows for
    // that.
    expectNear(passengerBody->getPosition(), worldPosition(passenger), 2.0f);
}

TEST_F(PhysicsBodyTest, BodiesLeavingFromTheMiddleLeaveTheOthersInOrderAndFollowing) {
    std::vector<Node*> nodes;
    for (int i = 0; i < 6; ++i) {
        Node* n = addBoxNode(scene, Vec2(100.0f * i, 100), Size(10, 10), i % 2 == 0);
        if (i % 2 == 0) PhysicsBody::of(n)->setVelocity(Vec2(0, 60));
        nodes.push_back(n);
    }
    // A member without node takes a place among them and gets a node later.
    RefPtr<PhysicsBody> late = PhysicsBody::createBox(Size(10, 10));
    late->setGravityEnable(false);
    world->addBody(late);
    frames(1);
    nodes[1]->removeFromParent();
    nodes[2]->removeFromParent();
    frames(1);
    nodes[4]->removeFromParent();
    RefPtr<Node> host = Node::create();
    host->setPosition(Vec2(700, 100));
    host->addComponent(late);
    scene->addChild(host);
    Node* added = addBoxNode(scene, Vec2(800, 100), Size(10, 10), false);

    const std::vector<PhysicsBody*> expected{PhysicsBody::of(nodes[0]), PhysicsBody::of(nodes[3]),
                                             PhysicsBody::of(nodes[5]), late.get(), PhysicsBody::of(added)};
    ASSERT_EQ(world->getBodyCount(), expected.size());
    std::vector<PhysicsBody*> members;
    for (const RefPtr<PhysicsBody>& b : world->getBodies()) members.push_back(b.get());
    EXPECT_EQ(members, expected);
    EXPECT_EQ(world->getAllBodies().size(), expected.size());

    // Every member left still follows its node: dynamic ones move it, kinematic ones are moved with it.
    const float before = nodes[0]->getPosition().y;
    nodes[3]->setPosition(Vec2(300, 150));
    added->setPosition(Vec2(800, 150));
    frames(1);
    EXPECT_NEAR(nodes[0]->getPosition().y - before, 1.0f, 1e-3f);
    expectNear(PhysicsBody::of(nodes[3])->getPosition(), Vec2(300, 150), 1e-3f);
    expectNear(PhysicsBody::of(added)->getPosition(), Vec2(800, 150), 1e-3f);
    host->setPosition(Vec2(700, 130));
    frames(1);
    expectNear(late->getPosition(), Vec2(700, 130), 1e-3f);
}

TEST_F(PhysicsBodyTest, ManyDeparturesThenArrivalsKeepTheMembersRight) {
    std::vector<Node*> nodes;
    for (int i = 0; i < 10; ++i) nodes.push_back(addBoxNode(scene, Vec2(50.0f * i, 100), Size(10, 10), true));
    for (int i = 1; i < 9; ++i) nodes[i]->removeFromParent();  // more empty places than members
    Node* first = addBoxNode(scene, Vec2(600, 100), Size(10, 10), true);
    nodes[0]->removeFromParent();  // a member whose place moved when the places closed up
    Node* second = addBoxNode(scene, Vec2(650, 100), Size(10, 10), true);
    PhysicsBody::of(second)->setVelocity(Vec2(60, 0));

    const std::vector<PhysicsBody*> expected{PhysicsBody::of(nodes[9]), PhysicsBody::of(first),
                                             PhysicsBody::of(second)};
    std::vector<PhysicsBody*> members;
    for (const RefPtr<PhysicsBody>& b : world->getBodies()) members.push_back(b.get());
    EXPECT_EQ(members, expected);
    EXPECT_EQ(world->getBodyCount(), 3u);
    frames(1);
    EXPECT_NEAR(second->getPosition().x, 651, 1e-3f);  // still moved by its body
}

TEST_F(PhysicsBodyTest, BodiesMeetingTurnsOthersHadTakeTheirOwnNodesTurn) {
    // Turns worked out for one body are kept for others of the same rotation and scale: each body still
    // takes exactly its own node's turn, mirrored or not, in whatever order the turns come.
    Node* first = addBoxNode(scene, Vec2(200, 200), Size(100, 10), false);
    Node* second = addBoxNode(scene, Vec2(400, 200), Size(100, 10), false);
    struct Case {
        float rotation, scaleX;
    } cases[] = {{30, 1}, {30, -1}, {-45, 2}, {-45, -2}, {0, -1}, {0, 1}, {170, 0.5f}};
    const int n = static_cast<int>(std::size(cases));
    for (int i = 0; i < n; ++i) {
        const Case& a = cases[i];
        const Case& b = cases[n - 1 - i];
        first->setRotation(a.rotation);
        first->setScaleX(a.scaleX);
        second->setRotation(b.rotation);
        second->setScaleX(b.scaleX);
        frames(1);
        for (Node* node : {first, second}) {
            const AffineTransform t = node->getNodeToWorldTransform();
            const float expected = -radToDeg(std::atan2(t.b, t.a));
            EXPECT_NEAR(std::remainder(PhysicsBody::of(node)->getRotation() - expected, 360.0f), 0, 1e-3f)
                << "case " << i << (node == first ? " first" : " second");
        }
    }
}

TEST_F(PhysicsBodyTest, DynamicBodyMovesItsNodeOnlyWhileTheNodesPlaceIsFinite) {
    // A node whose transform to its parent is not finite (placed at infinity, turned by NaN, or scaled so far
    // that its anchor's reach overflows) keeps what it has; a huge but finite one is moved as any other.
    struct Case {
        const char* name;
        Vec2 position;
        float rotation, scale;
        bool moved;
    } cases[] = {
        {"plain", {100, 100}, 0, 1, true},
        {"turned and scaled far", {100, 100}, 1e6f, 1e30f, true},
        {"at infinity", {INFINITY, 100}, 0, 1, false},
        {"turned by NaN", {100, 100}, NAN, 1, false},
        {"reach overflows", {3e38f, 100}, 0, 1e38f, false},
    };
    for (const Case& c : cases) {
        Node* node = addBoxNode(scene, Vec2(100, 100), Size(10, 10), true);
        PhysicsBody* body = PhysicsBody::of(node);
        body->setVelocity(Vec2(60, 0));
        frames(1);
        node->setPosition(c.position);
        node->setRotation(c.rotation);
        node->setScale(c.scale);
        const Vec2 before = node->getPosition();
        frames(1);
        const bool moved =
            !(node->getPosition().x == before.x || (std::isnan(before.x) && std::isnan(node->getPosition().x)));
        EXPECT_EQ(moved, c.moved) << c.name;
        node->removeFromParent();
    }
}

TEST_F(PhysicsBodyTest, BodiesTurnedAlikeEachReachWhereTheirTurnTakesThem) {
    // Long thin boxes turned upright, one after the other to the same angles (kinematic and dynamic): each
    // one's shape stands as its own node's turn says, reaching a probe above it and not one beside it.
    struct Case {
        bool dynamic;
        float x;
    } cases[] = {{false, 100}, {false, 300}, {true, 500}, {true, 700}};
    std::vector<Node*> boxes;
    std::vector<int> above(4, 0), beside(4, 0);
    auto listener = EventListenerPhysicsContact::create();
    for (int i = 0; i < 4; ++i) {
        Node* n = addBoxNode(scene, Vec2(cases[i].x, 200), Size(100, 10), cases[i].dynamic);
        PhysicsBody::of(n)->setContactTestBitmask(0xFFFFFFFF);
        for (bool up : {true, false}) {
            RefPtr<PhysicsBody> probe = PhysicsBody::createBox(Size(6, 6));
            probe->setDynamic(false);
            probe->setCollisionBitmask(0);  // heard of, never pushing
            probe->setPosition(up ? Vec2(cases[i].x, 240) : Vec2(cases[i].x + 40, 200));
            probe->setTag(up ? i + 1 : -(i + 1));
            world->addBody(probe);
        }
        boxes.push_back(n);
    }
    listener->onContactBegin = [&](PhysicsContact& c) {
        for (PhysicsBody* b : {c.getBodyA(), c.getBodyB()}) {
            if (b->getTag() > 0) ++above[b->getTag() - 1];
            if (b->getTag() < 0) ++beside[-b->getTag() - 1];
        }
        return true;
    };
    world->addContactListener(listener);
    frames(1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(above[i], 0) << "lying, box " << i;
        EXPECT_EQ(beside[i], 1) << "lying, box " << i;
    }
    for (float turn : {30.0f, 60.0f, 90.0f})
        for (Node* n : boxes) {
            n->setRotation(turn);
            frames(1);
        }
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(above[i], 1) << "upright, box " << i;
        EXPECT_EQ(beside[i], 1) << "box " << i << " touched its side probe only while lying";
    }
}

TEST_F(PhysicsBodyTest, ADisabledBodyLeavesItsNodeAloneUntilEnabledAgain) {
    Node* shot = addBoxNode(scene, Vec2(100, 100), Size(10, 10), true);
    Node* fish = addBoxNode(scene, Vec2(300, 100), Size(10, 10), false);
    Node* other = addBoxNode(scene, Vec2(500, 100), Size(10, 10), true);
    PhysicsBody::of(shot)->setVelocity(Vec2(60, 0));
    PhysicsBody::of(other)->setVelocity(Vec2(0, 60));
    frames(1);
    PhysicsBody::of(shot)->setEnabled(false);
    PhysicsBody::of(fish)->setEnabled(false);
    frames(2);
    expectNear(shot->getPosition(), Vec2(101, 100), 1e-3f);  // not moved while disabled
    fish->setPosition(Vec2(320, 100));
    frames(1);
    expectNear(PhysicsBody::of(fish)->getPosition(), Vec2(300, 100), 1e-3f);  // not following either
    EXPECT_NEAR(other->getPosition().y, 104, 1e-3f);                          // the others go on
    PhysicsBody::of(shot)->setEnabled(true);
    PhysicsBody::of(fish)->setEnabled(true);
    frames(1);
    EXPECT_NEAR(shot->getPosition().x, 102, 1e-3f);
    expectNear(PhysicsBody::of(fish)->getPosition(), Vec2(320, 100), 1e-3f);
    EXPECT_NEAR(other->getPosition().y, 105, 1e-3f);
}

TEST_F(PhysicsBodyTest, KinematicBodyTurnsTheShortWayToItsNodesTurn) {
    Node* fish = addBoxNode(scene, Vec2(200, 200), Size(40, 10), false);
    PhysicsBody* body = PhysicsBody::of(fish);
    struct Case {
        float from, to, degreesPerSecond;
    } cases[] = {{0, 90, 5400}, {10, 350, -1200}, {350, 10, 1200}, {-170, 170, -1200}, {30, 30, 0}, {0, 720, 0}};
    for (const Case& c : cases) {
        fish->setRotation(c.from);
        frames(1);
        fish->setRotation(c.to);
        frames(1);
        EXPECT_NEAR(body->getAngularVelocity(), c.degreesPerSecond, 0.5f) << c.from << " -> " << c.to;
        EXPECT_NEAR(std::remainder(body->getRotation() - c.to, 360.0f), 0, 1e-3f) << c.from << " -> " << c.to;
    }
}
