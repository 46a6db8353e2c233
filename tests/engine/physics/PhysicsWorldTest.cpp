// The physics world without nodes: bouncing, contact decisions, masks, enabling, changes inside callbacks.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <chipmunk/chipmunk.h>

#include "engine/physics/PhysicsWorld.h"
#include "support/LogCapture.h"

using namespace eng;

namespace {

// Speeds in these tests are picked to give round distances at this step: 120 units per second
// moves a body 2 units a step, 600 moves it 10, and 60 steps make one second.
constexpr float kDt = 1.0f / 60;
// Density 1, restitution 1, friction 0. Chipmunk multiplies the two shapes' values, so a pair of
// these keeps all its speed along the normal and gets no sideways drag.
const PhysicsMaterial kBouncy(1, 1, 0);

// With gravity and rotation off, a dynamic box flies straight at its set velocity until a contact
// pushes it, which is what lets the tests predict its position by counting steps. A box with
// dynamic false serves as the immovable wall. The position is set before the body joins, so the
// box enters the world where it belongs and not at the origin.
RefPtr<PhysicsBody> addBox(PhysicsWorld* world, Vec2 position, Size size, bool dynamic = true,
                           const PhysicsMaterial& material = kBouncy) {
    RefPtr<PhysicsBody> body = PhysicsBody::createBox(size, material);
    body->setDynamic(dynamic);
    body->setGravityEnable(false);
    body->setRotationEnable(false);
    body->setPosition(position);
    world->addBody(body);
    return body;
}

// The listener's lambdas hold this by reference, so it has to be alive during every step that can
// call them.
struct Counts {
    int begin = 0, preSolve = 0, separate = 0;
};

// Begin accepts every pair, so that pre-solve gets asked. There preSolveResult decides one step at
// a time, while ignore silences the pair for the whole touch. A test that needs another answer to
// begin replaces that one callback on the returned listener.
RefPtr<EventListenerPhysicsContact> countingListener(Counts& counts, bool preSolveResult = true,
                                                     bool ignore = false) {
    auto listener = EventListenerPhysicsContact::create();
    listener->onContactBegin = [&counts](PhysicsContact&) {
        ++counts.begin;
        return true;
    };
    listener->onContactPreSolve = [&counts, preSolveResult, ignore](PhysicsContact&, PhysicsContactPreSolve& s) {
        ++counts.preSolve;
        if (ignore) s.ignore();
        return preSolveResult;
    };
    listener->onContactSeparate = [&counts](PhysicsContact&) { ++counts.separate; };
    return listener;
}

// A pair is reported when the test mask of either body meets the category of the other, so calling
// this on one body of a pair is enough as long as the other has some category bit.
void reportAll(PhysicsBody* b) { b->setContactTestBitmask(0xFFFFFFFF); }

}  // namespace

// Standard output is swapped at the descriptor level, since text printed by the C library would
// not pass through a C++ stream buffer. Whatever create() prints lands in the pipe and can be read
// back.
TEST(PhysicsWorldTest, FirstSpaceKeepsStandardOutputClean) {
    // Each test runs in its own process under ctest, so this is the first space Chipmunk makes here.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    // Empties the buffer into the real output first; text still waiting here would otherwise be
    // flushed into the pipe and counted as output of create().
    std::fflush(stdout);
    int saved = dup(STDOUT_FILENO);
    dup2(pipeFds[1], STDOUT_FILENO);
    RefPtr<PhysicsWorld> world = PhysicsWorld::create();
    // Pushes anything create() left in the buffer into the pipe while descriptor 1 still points
    // there.
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    // With standard output restored, this is the last write end. Once it is closed, reading an
    // empty pipe returns 0 at once; left open, the read below would block for ever.
    close(pipeFds[1]);
    char buf[256];
    ssize_t n = read(pipeFds[0], buf, sizeof buf);
    close(pipeFds[0]);
    // A failed read gives -1, which fails the comparison too; the length is then clamped to 0 for
    // the message.
    EXPECT_EQ(n, 0) << std::string(buf, n > 0 ? n : 0);
}

TEST(PhysicsWorldTest, ElasticBoxBouncesInsideTheEdgeBoxWithoutLosingSpeed) {
    RefPtr<PhysicsWorld> world = PhysicsWorld::create();
    world->setGravity(Vec2::ZERO);
    // The box is centred on its position, so at (568, 320) it spans 0 to 1136 and 0 to 640, the
    // limits checked below.
    RefPtr<PhysicsBody> edge = PhysicsBody::createEdgeBox(Size(1136, 640), kBouncy, 1);
    edge->setPosition(Vec2(568, 320));
    edge->setCategoryBitmask(1);
    // 12 is 8 + 4 and holds the box's category 8; the box's 13 is 8 + 4 + 1 and holds the edge's
    // category 1. Each side alone would have the pair reported.
    edge->setContactTestBitmask(12);
    world->addBody(edge);
    // A small fast box: 1100 units per second is the fastest bullet, 18 units per frame.
    RefPtr<PhysicsBody> box = addBox(world, Vec2(300, 200), Size(6, 12));
    box->setCategoryBitmask(8);
    box->setContactTestBitmask(13);
    const Vec2 v0(880, 660);
    box->setVelocity(v0);
    Counts counts;
    world->addContactListener(countingListener(counts));

    // The box may sink into a wall by one step of travel before it is pushed back.
    const float slack = v0.length() * kDt;
    // Two minutes of simulated time, long enough for a small loss or gain of speed at each bounce
    // to add up and show.
    for (int i = 0; i < 60 * 120; ++i) {
        world->step(kDt);
        Vec2 p = box->getPosition();
        ASSERT_TRUE(p.x > -slack && p.x < 1136 + slack && p.y > -slack && p.y < 640 + slack)
            << "step " << i << " at " << p.x << "," << p.y;
    }
    Vec2 p = box->getPosition();
    EXPECT_TRUE(p.x > 0 && p.x < 1136 && p.y > 0 && p.y < 640);
    // At 880 units per second across about 1130 units of free width the box meets a side wall some
    // 93 times in 120 seconds, and at 660 across about 628 it meets the floor or ceiling some 126
    // times. That makes about 219, so 200 leaves a margin but still catches missed bounces.
    EXPECT_GT(counts.begin, 200);
    EXPECT_NEAR(box->getVelocity().length(), v0.length(), v0.length() * 0.01f);
}

// The boxes have half widths 20 and 5, so they overlap while the bullet's centre is between x = 75
// and x = 125: 50 units, or 25 steps. A false from pre-solve counts for that step alone, so the
// question returns on the next one, and the bullet ends near x = 240.
TEST(PhysicsWorldTest, PreSolveFalseDropsTheContactForOneStepOnly) {
    RefPtr<PhysicsWorld> world = PhysicsWorld::create();
    RefPtr<PhysicsBody> fish = addBox(world, Vec2(100, 0), Size(40, 40), false);
    RefPtr<PhysicsBody> bullet = addBox(world, Vec2(0, 0), Size(10, 10));
    reportAll(bullet);
    bullet->setVelocity(Vec2(120, 0));  // 2 units a step: overlaps the fish for about 25 steps
    Counts counts;
    world->addContactListener(countingListener(counts, false));
    for (int i = 0; i < 120; ++i) world->step(kDt);
    EXPECT_EQ(counts.begin, 1);
    EXPECT_GE(counts.preSolve, 20);  // asked on every step of the overlap
    EXPECT_EQ(counts.separate, 1);
    EXPECT_FLOAT_EQ(bullet->getVelocity().x, 120);  // never pushed
    EXPECT_GT(bullet->getPosition().x, 200);
}

// Pre-solve returns true here, so it is ignore() alone that stops both the push and the later
// questions. The pair is still tracked: separate arrives once, and that ends the silence. The way
// back starts near x = 240, well clear of the fish, so it counts as a new touch.
TEST(PhysicsWorldTest, IgnoreSilencesThePairUntilItSeparatesAndTouchesAgain) {
    RefPtr<PhysicsWorld> world = PhysicsWorld::create();
    RefPtr<PhysicsBody> fish = addBox(world, Vec2(100, 0), Size(40, 40), false);
    RefPtr<PhysicsBody> bullet = addBox(world, Vec2(0, 0), Size(10, 10));
    reportAll(bullet);
    bullet->setVelocity(Vec2(120, 0));
    Counts counts;
    world->addContactListener(countingListener(counts, true, true));
    for (int i = 0; i < 120; ++i) world->step(kDt);
    EXPECT_EQ(counts.begin, 1);
    EXPECT_EQ(counts.preSolve, 1);
    EXPECT_EQ(counts.separate, 1);
    EXPECT_FLOAT_EQ(bullet->getVelocity().x, 120);  // ignored pairs do not push
    // Back through the fish: a new begin and pre-solve.
    bullet->setVelocity(Vec2(-120, 0));
    for (int i = 0; i < 120; ++i) world->step(kDt);
    EXPECT_EQ(counts.begin, 2);
    EXPECT_EQ(counts.preSolve, 2);
    EXPECT_EQ(counts.separate, 2);
}

// A refused begin drops the pair for the whole touch, so pre-solve is not asked, yet separate
// still comes. Code that pairs up begin and separate can therefore count on both even when it
// refuses.
TEST(PhysicsWorldTest, BeginReturningFalseLetsThePairPassWithoutPreSolve) {
    RefPtr<PhysicsWorld> world = PhysicsWorld::create();
    RefPtr<PhysicsBody> wall = addBox(world, Vec2(100, 0), Size(40, 40), false);
    RefPtr<PhysicsBody> box = addBox(world, Vec2(0, 0), Size(10, 10));
    reportAll(box);
    box->setVelocity(Vec2(120, 0));
    Counts counts;
    auto listener = countingListener(counts);
    listener->onContactBegin = [&counts](PhysicsContact&) {
        ++counts.begin;
        return false;
    };
    world->addContactListener(listener);
    for (int i = 0; i < 120; ++i) world->step(kDt);
    EXPECT_EQ(counts.begin, 1);
    EXPECT_EQ(counts.preSolve, 0);
    EXPECT_EQ(counts.separate, 1);
    EXPECT_FLOAT_EQ(box->getVelocity().x, 120);
}

// Only post-solve is set on the listener: a begin or pre-solve callback left unset counts as
// acceptance, since the box is turned back. Post-solve runs once the solver has dealt with the
// contact, so it shows that the contact took part in the physics.
TEST(PhysicsWorldTest, AcceptedContactPushesDynamicBodies) {
    RefPtr<PhysicsWorld> world = PhysicsWorld::create();
    RefPtr<PhysicsBody> wall = addBox(world, Vec2(100, 0), Size(40, 40), false);
    RefPtr<PhysicsBody> box = addBox(world, Vec2(0, 0), Size(10, 10));
    reportAll(box);
    box->setVelocity(Vec2(120, 0));
    int postSolves = 0;
    auto listener = EventListenerPhysicsContact::create();
    listener->onContactPostSolve = [&](PhysicsContact& c) {
        EXPECT_EQ(c.getEventCode(), PhysicsContact::EventCode::PostSolve);
        ++postSolves;
    };
    world->addContactListener(listener);
    for (int i = 0; i < 120; ++i) world->step(kDt);
    EXPECT_NEAR(box->getVelocity().x, -120, 1);  // restitution 1 against an immovable body
    EXPECT_LT(box->getPosition().x, 80);
    EXPECT_GE(postSolves, 1);
}

// Two independent rules are tabled here. A pair is reported if catA & testB or catB & testA is not
// zero, so one side is enough. It is pushed only if catA & colB and catB & colA are both not zero,
// so both sides must agree.
struct MaskCase {
    const char* name;
    uint32_t catA, testA, colA, catB, testB, colB;
    bool reported, pushed;
};
// GoogleTest finds this overload through the namespace of the type and prints the case's name in
// failures in place of its raw bytes.
void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }

class PhysicsMaskTest : public ::testing::TestWithParam<MaskCase> {};

// The boxes start 40 apart with a gap of 30 between their faces and close it at 2 units a step, so
// they meet after about 15 of the 60 steps. With passing through allowed, a simply goes on to
// about x = 60 with its velocity unchanged.
TEST_P(PhysicsMaskTest, MasksDecideReportsAndCollisions) {
    const MaskCase& c = GetParam();
    RefPtr<PhysicsWorld> world = PhysicsWorld::create();
    world->setGravity(Vec2::ZERO);
    RefPtr<PhysicsBody> a = addBox(world, Vec2(0, 0), Size(10, 10));
    RefPtr<PhysicsBody> b = addBox(world, Vec2(40, 0), Size(10, 10));
    a->setCategoryBitmask(c.catA);
    a->setContactTestBitmask(c.testA);
    a->setCollisionBitmask(c.colA);
    b->setCategoryBitmask(c.catB);
    b->setContactTestBitmask(c.testB);
    b->setCollisionBitmask(c.colB);
    a->setVelocity(Vec2(60, 0));
    b->setVelocity(Vec2(-60, 0));
    Counts counts;
    world->addContactListener(countingListener(counts));
    for (int i = 0; i < 60; ++i) world->step(kDt);
    EXPECT_EQ(counts.begin > 0, c.reported);
    EXPECT_EQ(counts.preSolve > 0, c.reported);
    // Pushed apart, the two swap velocities (equal masses, elastic); passing through, they keep them.
    EXPECT_EQ(a->getVelocity().x < 0, c.pushed) << a->getVelocity().x;
}

constexpr uint32_t kAll = 0xFFFFFFFF;
// Worked through for collisionOneWayOnly: catB & colA is 2 & 2, so a accepts b, but catA & colB is
// 1 & 0, so b refuses and nothing is pushed. In collisionBothWays colB becomes 1 and the push
// happens. The lambda at the end makes the name part of the test's name, so names must be unique
// and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsMaskTest,
    ::testing::Values(MaskCase{"defaults", kAll, 0, kAll, kAll, 0, kAll, false, true},
                      MaskCase{"fishAndBullet", 4, 13, kAll, 8, 13, kAll, true, true},
                      MaskCase{"shotAndShot", 8, 13, kAll, 8, 13, kAll, true, true},  // 13 holds bit 8
                      MaskCase{"fishAndFish", 4, 13, kAll, 4, 13, kAll, true, true},
                      MaskCase{"oneWayTestIsEnough", 2, 0, kAll, 8, 2, kAll, true, true},
                      MaskCase{"testWithoutMatch", 2, 4, kAll, 8, 1, kAll, false, true},
                      MaskCase{"collisionOneWayOnly", 1, 0, 2, 2, 0, 0, false, false},
                      MaskCase{"collisionBothWays", 1, 0, 2, 2, 0, 1, false, true},
                      MaskCase{"reportedButNotPushed", 4, 8, 0, 8, 0, 0, true, false},
                      MaskCase{"nothing", 1, 0, 0, 2, 0, 0, false, false}),
    [](const ::testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.name); });

// Disabling takes the wall out of the simulation but not out of the body count. The first second
// is the control run, in which the box flies through the place where the wall stands.
TEST(PhysicsWorldTest, DisabledBodyNeitherCollidesNorReportsUntilEnabled) {
    RefPtr<PhysicsWorld> world = PhysicsWorld::create();
    RefPtr<PhysicsBody> wall = addBox(world, Vec2(100, 0), Size(40, 40), false);
    RefPtr<PhysicsBody> box = addBox(world, Vec2(0, 0), Size(10, 10));
    reportAll(box);
    wall->setEnabled(false);
    box->setVelocity(Vec2(120, 0));
    Counts counts;
    world->addContactListener(countingListener(counts));
    for (int i = 0; i < 60; ++i) world->step(kDt);
    EXPECT_EQ(counts.begin, 0);
    EXPECT_FLOAT_EQ(box->getVelocity().x, 120);
    EXPECT_EQ(world->getBodyCount(), 2u);  // still a member, only out of the simulation

    // The box has reached x = 120, which still overlaps the wall's place. It goes back before the
    // wall is enabled, so the second run starts with a clean approach; its velocity is still 120.
    box->setPosition(Vec2(0, 0));
    wall->setEnabled(true);
    for (int i = 0; i < 60; ++i) world->step(kDt);
    EXPECT_EQ(counts.begin, 1);
    EXPECT_LT(box->getVelocity().x, 0);
}

// Disabling freezes the body without clearing its velocity: once enabled again it goes on at 120
// units per second and covers 60 units in 30 steps, with no catching up for the steps it missed.
TEST(PhysicsWorldTest, DisabledDynamicBodyDoesNotMove) {
    RefPtr<PhysicsWorld> world = PhysicsWorld::create();
    RefPtr<PhysicsBody> box = addBox(world, Vec2(0, 0), Size(10, 10));
    box->setVelocity(Vec2(120, 0));
    box->setEnabled(false);
    for (int i = 0; i < 30; ++i) world->step(kDt);
    EXPECT_EQ(box->getPosition(), Vec2(0, 0));
    box->setEnabled(true);
    for (int i = 0; i < 30; ++i) world->step(kDt);
    EXPECT_NEAR(box->getPosition().x, 60, 0.01);
}

// Both bodies were created with gravity off, and falling gets it only after joining, so the switch
// must also work on a member of the world.
TEST(PhysicsWorldTest, GravityAppliesOnlyToBodiesThatWantIt) {
    RefPtr<PhysicsWorld> world = PhysicsWorld::create();
    world->setGravity(Vec2(0, -100));
    RefPtr<PhysicsBody> falling = addBox(world, Vec2(0, 0), Size(10, 10));
    falling->setGravityEnable(true);
    RefPtr<PhysicsBody> floating = addBox(world, Vec2(100, 0), Size(10, 10));
    for (int i = 0; i < 60; ++i) world->step(kDt);
    EXPECT_NEAR(falling->getVelocity().y, -100, 0.01);
    // A fall of one second at 100 units per second squared covers about 50 units. The bound is
    // looser because the sum over 60 steps differs a little from the exact integral.
    EXPECT_LT(falling->getPosition().y, -45);
    EXPECT_EQ(floating->getVelocity(), Vec2::ZERO);
    EXPECT_EQ(floating->getPosition(), Vec2(100, 0));
}

// At speed 2 each step advances twice kDt, so 30 steps at 60 units per second cover 60 units and
// not 30.
TEST(PhysicsWorldTest, SpeedScalesTheTimeOfEachStep) {
    RefPtr<PhysicsWorld> world = PhysicsWorld::create();
    RefPtr<PhysicsBody> box = addBox(world, Vec2(0, 0), Size(10, 10));
    box->setVelocity(Vec2(60, 0));
    world->setSpeed(2);
    for (int i = 0; i < 30; ++i) world->step(kDt);
    EXPECT_NEAR(box->getPosition().x, 60, 0.01);
    world->setSpeed(0);
    for (int i = 0; i < 30; ++i) world->step(kDt);
    EXPECT_NEAR(box->getPosition().x, 60, 0.01);
    // The 30 steps at speed 0 are missing from the count: a step that advances no time is not
    // counted as one.
    EXPECT_EQ(world->getStepCount(), 30u);
}

// Density 0 would give a mass of 0, which has no inverse for the solver to use, so the body takes
// kDefaultMass. Rotation is switched on so that its moment has to be usable as well.
TEST(PhysicsWorldTest, DensityZeroDynamicBodyStillSimulates) {
    RefPtr<PhysicsWorld> world = PhysicsWorld::create();
    RefPtr<PhysicsBody> wall = addBox(world, Vec2(100, 0), Size(40, 40), false);
    RefPtr<PhysicsBody> bullet = addBox(world, Vec2(0, 0), Size(10, 10), true, PhysicsMaterial(0, 1, 0));
    bullet->setRotationEnable(true);
    EXPECT_DOUBLE_EQ(bullet->getMass(), PhysicsBody::kDefaultMass);
    bullet->setVelocity(Vec2(120, 0));
    for (int i = 0; i < 120; ++i) world->step(kDt);
    EXPECT_NEAR(bullet->getVelocity().x, -120, 1);
}

// One step delivers three begins, and each changes the world in a different way: one removes and
// destroys a body, one disables a body and strips its shapes, one changes the fish's type and adds
// a body. The remaining callbacks of the same step must still arrive.
TEST(PhysicsWorldTest, RemovingAndDestroyingBodiesInsideCallbacksIsSafe) {
    RefPtr<PhysicsWorld> world = PhysicsWorld::create();
    world->setGravity(Vec2::ZERO);
    RefPtr<PhysicsBody> fish = addBox(world, Vec2(100, 0), Size(40, 40), false);
    // Three bullets reach the fish in the same step.
    RefPtr<PhysicsBody> bullets[3];
    for (int i = 0; i < 3; ++i) {
        // The bullets are 10 high at y = -15, 0 and 15, so they leave gaps of 5 between them and
        // all fit within the fish's -20 to 20. They touch the fish and not each other, which keeps
        // the count at three.
        bullets[i] = addBox(world, Vec2(60, -15.0f + 15 * i), Size(10, 10));
        reportAll(bullets[i]);
        bullets[i]->setTag(i + 1);
        bullets[i]->setVelocity(Vec2(120, 0));
    }
    RefPtr<PhysicsBody> spawned;
    int reports = 0;
    auto listener = EventListenerPhysicsContact::create();
    listener->onContactBegin = [&](PhysicsContact& c) {
        ++reports;
        // Which body of a pair is A is not for the caller to assume, so the bullet is found as the
        // one that is not the fish.
        PhysicsBody* bullet = c.getBodyA() == fish ? c.getBodyB() : c.getBodyA();
        int tag = bullet->getTag();
        if (tag == 1) {
            // This drops the world's reference and leaves the one in bullets[0]. After the reset
            // on the next line the plain pointer must not be used again.
            world->removeBody(bullet);
            bullets[0].reset();  // the last reference: destroyed in the middle of the step
        } else if (tag == 2) {
            bullet->setEnabled(false);
            bullet->removeAllShapes();
        } else if (tag == 3) {
            fish->setDynamic(true);
            spawned = addBox(world, Vec2(300, 0), Size(10, 10));  // a net opening where the bullet ended
        }
        return true;
    };
    world->addContactListener(listener);
    for (int i = 0; i < 60; ++i) world->step(kDt);
    EXPECT_EQ(reports, 3);
    // Four bodies at the start, less the removed bullet, plus the spawned one. Disabling bullet 2
    // does not lower the count.
    EXPECT_EQ(world->getBodyCount(), 4u);  // fish, the disabled bullet, bullet 3, the new body
    ASSERT_TRUE(spawned);
    // A body added during a step must have become a working part of the simulation by the time the
    // steps are over.
    EXPECT_TRUE(spawned->isActive());
    EXPECT_TRUE(fish->isDynamic());
    EXPECT_TRUE(bullets[1]->getShapes().empty());
}

// Listener a is heard first and takes both listeners out while the same pre-solve is being
// delivered. The delivery must skip b, which was still to come, and survive the removal of the
// listener it is running. The local pointers keep both objects alive meanwhile.
TEST(PhysicsWorldTest, ListenerRemovedInsideItsCallbackIsNotCalledAgain) {
    RefPtr<PhysicsWorld> world = PhysicsWorld::create();
    RefPtr<PhysicsBody> wall = addBox(world, Vec2(100, 0), Size(40, 40), false);
    RefPtr<PhysicsBody> box = addBox(world, Vec2(0, 0), Size(10, 10));
    reportAll(box);
    box->setVelocity(Vec2(120, 0));
    int first = 0, second = 0;
    auto a = EventListenerPhysicsContact::create();
    auto b = EventListenerPhysicsContact::create();
    a->onContactPreSolve = [&](PhysicsContact&, PhysicsContactPreSolve&) {
        ++first;
        world->removeContactListener(b);
        world->removeContactListener(a);
        return false;
    };
    b->onContactPreSolve = [&](PhysicsContact&, PhysicsContactPreSolve&) {
        ++second;
        return false;
    };
    // Added in the opposite order to their priorities, so the order of calls can only come from
    // the priority values.
    world->addContactListener(b, 10);
    world->addContactListener(a, 1);  // lower priority value: heard first
    for (int i = 0; i < 120; ++i) world->step(kDt);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(world->getContactListenerCount(), 0u);
}

// The inner call must return without simulating anything: the step count stays at 1 and a message
// is logged. The log capture is made before the world so that it is in place for the whole test.
TEST(PhysicsWorldTest, StepFromInsideAStepIsRefused) {
    LogCapture logs;
    RefPtr<PhysicsWorld> world = PhysicsWorld::create();
    RefPtr<PhysicsBody> wall = addBox(world, Vec2(100, 0), Size(40, 40), false);
    // The box spans 75 to 85 and the wall starts at 80, so they already overlap and the begin
    // callback comes in the very first step.
    RefPtr<PhysicsBody> box = addBox(world, Vec2(80, 0), Size(10, 10));
    reportAll(box);
    auto listener = EventListenerPhysicsContact::create();
    listener->onContactBegin = [&](PhysicsContact&) {
        world->step(kDt);
        return true;
    };
    world->addContactListener(listener);
    world->step(kDt);
    EXPECT_EQ(world->getStepCount(), 1u);
    EXPECT_TRUE(logs.contains("during a step"));
}

// A body can outlive its world: its world pointer is cleared when the world goes, and it can then
// join and become active in another one.
TEST(PhysicsWorldTest, DestroyingTheWorldLeavesBodiesUsable) {
    RefPtr<PhysicsBody> box = PhysicsBody::createBox(Size(10, 10));
    {
        RefPtr<PhysicsWorld> world = PhysicsWorld::create();
        world->addBody(box);
        // Placed 5 units from the first box, so the two overlap and the world is destroyed with a
        // touching pair still open.
        RefPtr<PhysicsBody> other = addBox(world, Vec2(5, 0), Size(10, 10));
        reportAll(other);
        world->step(kDt);
        EXPECT_EQ(box->getWorld(), world.get());
    }
    EXPECT_EQ(box->getWorld(), nullptr);
    RefPtr<PhysicsWorld> next = PhysicsWorld::create();
    next->addBody(box);
    next->step(kDt);
    EXPECT_TRUE(box->isActive());
}

// The test does not rely on which body is A. It compares the normal with the line from A's centre
// to B's, which holds in either order.
TEST(PhysicsWorldTest, ContactDataPointsFromShapeAToShapeB) {
    RefPtr<PhysicsWorld> world = PhysicsWorld::create();
    RefPtr<PhysicsBody> wall = addBox(world, Vec2(100, 0), Size(40, 40), false);
    RefPtr<PhysicsBody> box = addBox(world, Vec2(0, 0), Size(10, 10));
    reportAll(box);
    // 10 units a step, so at first contact the box may already be up to 10 units deep in the wall.
    // That is why the contact points below get a tolerance of 12 around x = 80, where the wall's
    // left face is.
    box->setVelocity(Vec2(600, 0));
    int checked = 0;
    auto listener = EventListenerPhysicsContact::create();
    listener->onContactBegin = [&](PhysicsContact& c) {
        EXPECT_EQ(c.getEventCode(), PhysicsContact::EventCode::Begin);
        const PhysicsContactData& d = c.getContactData();
        EXPECT_GE(d.count, 1);
        Vec2 aToB = c.getBodyB()->getPosition() - c.getBodyA()->getPosition();
        EXPECT_GT(d.normal.dot(aToB), 0);
        for (int i = 0; i < d.count; ++i) EXPECT_NEAR(d.points[i].x, 80, 12);  // at the wall's left face
        EXPECT_TRUE(c.collidesPhysically());
        ++checked;
        return true;
    };
    world->addContactListener(listener);
    for (int i = 0; i < 30; ++i) world->step(kDt);
    EXPECT_EQ(checked, 1);
}

// Masks are judged when a pair starts to touch, and that decision stays until the two part. The
// test runs three passes: masks changed in the middle of a touch, a pass under the new masks, and
// a pass after the old ones are restored.
TEST(PhysicsWorldTest, MaskChangeWhileTouchingLetsThePairGoOnUntilItSeparates) {
    RefPtr<PhysicsWorld> world = PhysicsWorld::create();
    RefPtr<PhysicsBody> fish = addBox(world, Vec2(100, 0), Size(40, 40), false);
    fish->setCategoryBitmask(4);
    fish->setContactTestBitmask(13);
    RefPtr<PhysicsBody> bullet = addBox(world, Vec2(0, 0), Size(10, 10));
    bullet->setCategoryBitmask(8);
    bullet->setContactTestBitmask(13);
    bullet->setVelocity(Vec2(120, 0));
    Counts counts;
    world->addContactListener(countingListener(counts, false));
    while (counts.preSolve < 3) world->step(kDt);
    // From now on the masks rule the pair out: it began under the old ones and is asked until it parts.
    bullet->setCategoryBitmask(2);
    bullet->setContactTestBitmask(0);
    bullet->setCollisionBitmask(0);
    // The bullet needs about 22 more steps to leave the fish. Pre-solve must go on being asked for
    // them, which is how the total reaches 20 although the change came after 3.
    for (int i = 0; i < 60; ++i) world->step(kDt);
    EXPECT_EQ(counts.begin, 1);
    EXPECT_GE(counts.preSolve, 20);
    EXPECT_EQ(counts.separate, 1);
    // Back through the fish under the new masks: nothing is reported, nothing pushes.
    int asked = counts.preSolve;
    // Category 2 is not in the fish's 13 and the bullet's own test mask is 0, so nothing is
    // reported; its collision mask of 0 also stops the push.
    bullet->setVelocity(Vec2(-120, 0));
    for (int i = 0; i < 120; ++i) world->step(kDt);
    EXPECT_EQ(counts.begin, 1);
    EXPECT_EQ(counts.preSolve, asked);
    EXPECT_FLOAT_EQ(bullet->getVelocity().x, -120);
    // And masks set back while apart decide the next pass again.
    bullet->setCategoryBitmask(8);
    bullet->setContactTestBitmask(13);
    bullet->setCollisionBitmask(0xFFFFFFFF);
    bullet->setVelocity(Vec2(120, 0));
    for (int i = 0; i < 120; ++i) world->step(kDt);
    EXPECT_EQ(counts.begin, 2);
    EXPECT_EQ(counts.separate, 2);
}

// Chipmunk's shape filter has 32 category bits, so 40 different kinds of masks cannot each have a
// bit of their own. Bodies that join after the crowd must still be matched by their exact masks.
TEST(PhysicsWorldTest, MoreKindsOfMasksThanFilterBitsStillMeetExactly) {
    RefPtr<PhysicsWorld> world = PhysicsWorld::create();
    // Forty bodies far apart, each with masks of its own.
    std::vector<RefPtr<PhysicsBody>> crowd;
    for (int i = 0; i < 40; ++i) {
        // The crowd is 30 apart, 5 wide and far from the test's lanes, so it takes up filter bits
        // without causing contacts.
        RefPtr<PhysicsBody> b = addBox(world, Vec2(1000.0f + 30 * i, 1000), Size(5, 5), false);
        b->setCategoryBitmask(1u << (i % 32));
        b->setContactTestBitmask(static_cast<uint32_t>(i));
        crowd.push_back(b);
    }
    Counts counts;
    world->addContactListener(countingListener(counts));
    // Flies one box through one wall, both made after the crowd and both removed at the end. The
    // box tests and collides with nothing, so only the wall's test mask can have the pair
    // reported, and the box is not pushed in either case.
    auto pass = [&](uint32_t catA, uint32_t testA, uint32_t colA, float y) {
        RefPtr<PhysicsBody> wall = addBox(world, Vec2(100, y), Size(40, 40), false);
        wall->setCategoryBitmask(catA);
        wall->setContactTestBitmask(testA);
        wall->setCollisionBitmask(colA);
        RefPtr<PhysicsBody> box = addBox(world, Vec2(0, y), Size(10, 10));
        box->setCategoryBitmask(0x40000000);
        box->setContactTestBitmask(0);
        box->setCollisionBitmask(0);
        box->setVelocity(Vec2(120, 0));
        for (int i = 0; i < 60; ++i) world->step(kDt);
        // After 60 steps the box is at x = 120 and would clear the wall only at 125, so the pair
        // is still touching. The separate expected after the first pass therefore comes from this
        // removal, while both bodies are still alive.
        world->removeBody(wall);
        world->removeBody(box);
    };
    pass(0x20000000, 0x40000000, 0, 0);  // reported by the wall
    EXPECT_EQ(counts.begin, 1);
    EXPECT_EQ(counts.separate, 1);
    pass(0x20000000, 0x10000000, 0, 200);  // neither reported nor pushed
    EXPECT_EQ(counts.begin, 1);
}

// Begin and pre-solve store copies of the contact data, because the post-solve callback compares
// its own data with them later. The equality is exact: the points must be the ones already seen,
// not positions computed again after the solver has run.
TEST(PhysicsWorldTest, ContactPointsOfAStepAreTheSameInEveryCallbackAndGoneOnSeparate) {
    RefPtr<PhysicsWorld> world = PhysicsWorld::create();
    RefPtr<PhysicsBody> wall = addBox(world, Vec2(100, 0), Size(40, 40), false);
    RefPtr<PhysicsBody> box = addBox(world, Vec2(0, 0), Size(10, 10));
    reportAll(box);
    box->setVelocity(Vec2(600, 0));
    PhysicsContactData begun, solved;
    int postSolves = 0, separates = 0;
    auto listener = EventListenerPhysicsContact::create();
    listener->onContactBegin = [&](PhysicsContact& c) {
        begun = c.getContactData();
        return true;
    };
    listener->onContactPreSolve = [&](PhysicsContact& c, PhysicsContactPreSolve&) {
        // Overwritten on each pre-solve, so post-solve always compares with the values of its own
        // step.
        solved = c.getContactData();
        return true;
    };
    // Asks only after the solver: the points are still those the pre-solve saw.
    listener->onContactPostSolve = [&](PhysicsContact& c) {
        const PhysicsContactData& d = c.getContactData();
        // An ASSERT and not an EXPECT, so the loop below does not compare points beyond those the
        // pre-solve stored. It works here because the lambda returns nothing.
        ASSERT_EQ(d.count, solved.count);
        for (int i = 0; i < d.count; ++i) EXPECT_EQ(d.points[i], solved.points[i]);
        EXPECT_EQ(d.normal, solved.normal);
        ++postSolves;
    };
    listener->onContactSeparate = [&](PhysicsContact& c) {
        // The shapes no longer touch at this point, so a separate handler gets no points and must
        // not read any.
        EXPECT_EQ(c.getContactData().count, 0);
        ++separates;
    };
    world->addContactListener(listener);
    // A second listener that never reads the points between the first's begin and pre-solve.
    world->addContactListener(EventListenerPhysicsContact::create());
    for (int i = 0; i < 60; ++i) world->step(kDt);
    EXPECT_GE(begun.count, 1);
    EXPECT_EQ(begun.count, solved.count);
    EXPECT_EQ(begun.normal, solved.normal);
    EXPECT_GE(postSolves, 1);
    EXPECT_EQ(separates, 1);
}

// The list of listeners is settled per callback, not per step or per touch: the late listener
// misses the begin during which it was added but hears the pre-solve that follows, and later a
// separate for which it never had a begin.
TEST(PhysicsWorldTest, ListenerAddedInsideACallbackHearsFromTheNextCallbackOn) {
    RefPtr<PhysicsWorld> world = PhysicsWorld::create();
    RefPtr<PhysicsBody> fish = addBox(world, Vec2(100, 0), Size(40, 40), false);
    RefPtr<PhysicsBody> bullet = addBox(world, Vec2(0, 0), Size(10, 10));
    reportAll(bullet);
    bullet->setVelocity(Vec2(120, 0));
    Counts late;
    RefPtr<EventListenerPhysicsContact> lateListener = countingListener(late, false);
    auto first = EventListenerPhysicsContact::create();
    first->onContactBegin = [&](PhysicsContact&) {
        world->addContactListener(lateListener, 1);
        return true;
    };
    // Refusing each step lets the bullet travel through the fish, so there are some 25 pre-solves
    // to hear and a separate at the end; an accepted contact would bounce it off almost at once.
    first->onContactPreSolve = [](PhysicsContact&, PhysicsContactPreSolve&) { return false; };
    world->addContactListener(first);
    for (int i = 0; i < 120; ++i) world->step(kDt);
    EXPECT_EQ(late.begin, 0);  // added during the begin it would have heard
    EXPECT_GE(late.preSolve, 20);
    EXPECT_EQ(late.separate, 1);
}

// The shape is used as a probe. The test holds the shape and not the body, and the shape's body
// pointer turns null when the body is destroyed, so the body's lifetime can be watched without
// prolonging it.
TEST(PhysicsWorldTest, WorldHoldsTheBodiesAddedToItUntilTheyAreRemoved) {
    RefPtr<PhysicsWorld> world = PhysicsWorld::create();
    world->setGravity(Vec2::ZERO);
    RefPtr<PhysicsShape> kept = PhysicsShape::createBox(Size(10, 10));
    {
        RefPtr<PhysicsBody> body = PhysicsBody::create();
        body->addShape(kept);
        body->setVelocity(Vec2(60, 0));
        world->addBody(body);
    }  // the caller lets go: the world still steps it
    for (int i = 0; i < 60; ++i) world->step(kDt);
    ASSERT_NE(kept->getBody(), nullptr);
    EXPECT_EQ(world->getBodyCount(), 1u);
    EXPECT_NEAR(kept->getBody()->getPosition().x, 60, 0.01);
    // The pointer comes from the shape and carries no ownership, so the body is destroyed in the
    // course of this call and only the shape remains.
    world->removeBody(kept->getBody());
    EXPECT_EQ(kept->getBody(), nullptr);  // the world was its last owner
    EXPECT_EQ(world->getBodyCount(), 0u);
    world->step(kDt);

    RefPtr<PhysicsShape> second = PhysicsShape::createBox(Size(10, 10));
    RefPtr<PhysicsBody> body = PhysicsBody::create();
    body->addShape(second);
    world->addBody(body);
    body.reset();
    // The second way out: here the body is never removed, and destroying the world has to release
    // it.
    world.reset();
    EXPECT_EQ(second->getBody(), nullptr);
}

// Nothing but the world owns the bullet, so removeBody() destroys it while its own contact is
// being reported. The fish carries the test mask because the bullet is built by hand without one.
TEST(PhysicsWorldTest, BodyOwnedOnlyByTheWorldRemovedInsideItsOwnContactIsSafe) {
    RefPtr<PhysicsWorld> world = PhysicsWorld::create();
    RefPtr<PhysicsBody> fish = addBox(world, Vec2(100, 0), Size(40, 40), false);
    reportAll(fish);
    RefPtr<PhysicsShape> shot = PhysicsShape::createBox(Size(10, 10), kBouncy);
    {
        RefPtr<PhysicsBody> bullet = PhysicsBody::create();
        bullet->addShape(shot);
        bullet->setGravityEnable(false);
        bullet->setVelocity(Vec2(300, 0));
        world->addBody(bullet);
    }
    int begins = 0, separates = 0;
    auto listener = EventListenerPhysicsContact::create();
    listener->onContactBegin = [&](PhysicsContact& c) {
        ++begins;
        // After this call the contact's pointer to the bullet is stale, so the callback uses only
        // the shape it holds itself.
        world->removeBody(c.getBodyA() == fish ? c.getBodyB() : c.getBodyA());
        EXPECT_EQ(shot->getBody(), nullptr);  // gone at once; its Chipmunk body waits for the step's end
        return true;
    };
    listener->onContactSeparate = [&](PhysicsContact&) { ++separates; };
    world->addContactListener(listener);
    for (int i = 0; i < 60; ++i) world->step(kDt);
    EXPECT_EQ(begins, 1);
    // This differs from removing a body that somebody still holds, where a touching pair does get
    // its separate. Code that pairs begin with separate must allow for bodies destroyed in
    // between.
    EXPECT_EQ(separates, 0);  // a destroyed body's pairs end silently
    EXPECT_EQ(world->getBodyCount(), 1u);
    EXPECT_EQ(fish->getPosition(), Vec2(100, 0));
}

// A box of each category flies through a kinematic wall of each category; every mask says "report".
TEST(PhysicsWorldTest, CategoriesKeptApartNeverMeetWhateverTheirMasks) {
    // A pair is kept apart if one body's category meets the first mask of a rule and the other's
    // meets the second, in either order. For 24 and 40 the shared bit 8 meets both masks of the
    // first rule. For 8 and 4 no rule fits: 4 does not meet 8, and 8 does not meet 4 | 1.
    struct Case {
        uint32_t flying, wall;
        bool meet;
    };
    const Case cases[] = {
        {8, 8, false},                  // two shots
        {24, 40, false},                // a net and a beam: both carry the shot bit
        {4, 4, false},                  // two fish
        {4, 1, false},                  // a fish and the edge, either way round
        {1, 4, false},   {8, 4, true},  // a shot and a fish still meet
        {24, 1, true},                  // a net and the edge
        {2, 2, true},                   // categories no rule names
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flying << " through " << c.wall);
        RefPtr<PhysicsWorld> world = PhysicsWorld::create();
        // Both rules are set before any body joins, and a new world is made for each case, so no
        // case sees the pairs or rules of another.
        world->keepApart(8, 8);
        world->keepApart(4, 4 | 1);
        RefPtr<PhysicsBody> wall = addBox(world, Vec2(100, 0), Size(40, 40), false);
        wall->setCategoryBitmask(c.wall);
        reportAll(wall);
        RefPtr<PhysicsBody> box = addBox(world, Vec2(0, 0), Size(10, 10));
        box->setCategoryBitmask(c.flying);
        reportAll(box);
        box->setVelocity(Vec2(120, 0));
        Counts counts;
        world->addContactListener(countingListener(counts, false));
        for (int i = 0; i < 120; ++i) world->step(kDt);
        EXPECT_EQ(counts.begin, c.meet ? 1 : 0);
        EXPECT_EQ(counts.separate, c.meet ? 1 : 0);
        EXPECT_EQ(counts.preSolve > 0, c.meet);
        EXPECT_FLOAT_EQ(box->getVelocity().x, 120);  // pre-solve said no: nothing pushed
        EXPECT_TRUE(world->areKeptApart(c.flying, c.wall) != c.meet);
    }
}

// A new rule acts like a change of masks: a pair that already touches is still asked and separated
// as before, and the rule takes hold from its next approach. The loop steps until three pre-solves
// have come, so that the rule arrives in the middle of the overlap.
TEST(PhysicsWorldTest, KeepingApartWhileTouchingLetsThePairGoOnUntilItSeparates) {
    RefPtr<PhysicsWorld> world = PhysicsWorld::create();
    RefPtr<PhysicsBody> fish = addBox(world, Vec2(100, 0), Size(40, 40), false);
    fish->setCategoryBitmask(4);
    reportAll(fish);
    RefPtr<PhysicsBody> other = addBox(world, Vec2(0, 0), Size(10, 10));
    other->setCategoryBitmask(4);
    reportAll(other);
    other->setVelocity(Vec2(120, 0));
    Counts counts;
    world->addContactListener(countingListener(counts, false));
    while (counts.preSolve < 3) world->step(kDt);
    world->keepApart(4, 4);
    for (int i = 0; i < 60; ++i) world->step(kDt);
    EXPECT_EQ(counts.begin, 1);
    EXPECT_GE(counts.preSolve, 20);
    EXPECT_EQ(counts.separate, 1);
    // Back through: never again.
    int asked = counts.preSolve;
    other->setVelocity(Vec2(-120, 0));
    for (int i = 0; i < 120; ++i) world->step(kDt);
    EXPECT_EQ(counts.begin, 1);
    EXPECT_EQ(counts.preSolve, asked);
}

// With more kinds of masks than filter bits, some bodies let every pair through to the begin callback:
// the rule still holds there.
TEST(PhysicsWorldTest, KeptApartHoldsForBodiesBeyondTheFilterBits) {
    RefPtr<PhysicsWorld> world = PhysicsWorld::create();
    world->keepApart(4, 4);
    std::vector<RefPtr<PhysicsBody>> crowd;
    for (int i = 0; i < 40; ++i) {
        RefPtr<PhysicsBody> b = addBox(world, Vec2(1000.0f + 30 * i, 1000), Size(5, 5), false);
        b->setCategoryBitmask(1u << (i % 32));
        // The high bit is added to every test mask, so none is 0, and the low part still makes all
        // 40 of them different.
        b->setContactTestBitmask(static_cast<uint32_t>(i) | 0x80000000u);
        crowd.push_back(b);
    }
    RefPtr<PhysicsBody> wall = addBox(world, Vec2(100, 0), Size(40, 40), false);
    // By masks alone this pair would be reported, since category 4 lies in both test masks, 0x7
    // and 0x5. Only the rule set at the start can keep the counts at 0.
    wall->setCategoryBitmask(4);
    wall->setContactTestBitmask(0x7);
    RefPtr<PhysicsBody> box = addBox(world, Vec2(0, 0), Size(10, 10));
    box->setCategoryBitmask(4 | 0x10000);
    box->setContactTestBitmask(0x5);
    box->setVelocity(Vec2(120, 0));
    Counts counts;
    world->addContactListener(countingListener(counts, false));
    for (int i = 0; i < 120; ++i) world->step(kDt);
    EXPECT_EQ(counts.begin, 0);
    EXPECT_EQ(counts.preSolve, 0);
}

// The world's own integration of bodies must give Chipmunk's numbers exactly: a bullet bouncing in the edge
// box, a turning kinematic body, a body pushed under gravity, each beside the same body stepped by Chipmunk
// with its stock functions.
TEST(PhysicsWorldTest, BodiesMoveExactlyAsChipmunkMovesThem) {
    // The engine's bodies come first, then a plain Chipmunk space with matching ones added in the
    // same order. The order matters because the solver works through contacts one after another,
    // and exact equality leaves no room for a different rounding.
    RefPtr<PhysicsWorld> world = PhysicsWorld::create();
    world->setGravity(Vec2(0, -980));
    RefPtr<PhysicsBody> edge = PhysicsBody::createEdgeBox(Size(400, 300), kBouncy, 1);
    edge->setPosition(Vec2(200, 150));
    world->addBody(edge);
    RefPtr<PhysicsBody> bullet = addBox(world, Vec2(100, 100), Size(9, 18));
    bullet->setVelocity(Vec2(433, -251));
    RefPtr<PhysicsBody> turner = addBox(world, Vec2(300, 200), Size(30, 20), false);
    turner->setVelocity(Vec2(-7, 3));
    turner->setAngularVelocity(45);
    RefPtr<PhysicsBody> falling = addBox(world, Vec2(50, 250), Size(10, 10));
    falling->setGravityEnable(true);

    cpSpace* space = cpSpaceNew();
    cpSpaceSetGravity(space, cpv(0, -980));
    cpBody* rawEdge = cpSpaceAddBody(space, cpBodyNewKinematic());
    cpBodySetPosition(rawEdge, cpv(200, 150));
    // Rebuilds the edge box's walls as thick segments. The line width of 1 puts the inner face 0.5
    // inside the nominal edge, and the outer face lies kEdgeDepth beyond it, so the radius is half
    // of that sum. For the width: hx - r is 199.5 and hx + r is 200 + kEdgeDepth.
    const double r = (0.5 + PhysicsShape::kEdgeDepth) / 2, hx = 200 - 0.5 + r, hy = 150 - 0.5 + r;
    const cpVect corners[4] = {cpv(-hx, -hy), cpv(hx, -hy), cpv(hx, hy), cpv(-hx, hy)};
    std::vector<cpShape*> shapes;
    // Joins each corner to the next; the remainder by 4 leads the last segment back to the first
    // corner.
    for (int i = 0; i < 4; ++i) shapes.push_back(cpSegmentShapeNew(rawEdge, corners[i], corners[(i + 1) % 4], r));
    // Adds a body with a centred box shape of radius 0. The shape is only collected here and joins
    // the space later, once elasticity and friction are set.
    auto box = [&](cpBody* b, cpVect p, double w, double h) {
        cpSpaceAddBody(space, b);
        cpBodySetPosition(b, p);
        shapes.push_back(cpBoxShapeNew2(b, cpBBNew(-w / 2, -h / 2, w / 2, h / 2), 0));
        return b;
    };
    // The mass is taken from the engine's body so that both sides push alike. An infinite moment
    // stops contacts from turning the body, the counterpart of setRotationEnable(false).
    cpBody* rawBullet = box(cpBodyNew(bullet->getMass(), INFINITY), cpv(100, 100), 9, 18);
    cpBodySetVelocity(rawBullet, cpv(433, -251));
    // Stands in for setGravityEnable(false): the space's gravity is dropped and zero passed on,
    // while the rest is Chipmunk's stock update. The lambda captures nothing, as it has to convert
    // to a plain function pointer.
    cpBodySetVelocityUpdateFunc(rawBullet, [](cpBody* b, cpVect, cpFloat damping, cpFloat dt) {
        cpBodyUpdateVelocity(b, cpvzero, damping, dt);
    });
    cpBody* rawTurner = box(cpBodyNewKinematic(), cpv(300, 200), 30, 20);
    cpBodySetVelocity(rawTurner, cpv(-7, 3));
    // The engine measures angles in degrees and with the opposite sign to Chipmunk's radians,
    // hence the minus here and in the rotation check below.
    cpBodySetAngularVelocity(rawTurner, -degToRad(45));
    cpBody* rawFalling = box(cpBodyNew(falling->getMass(), INFINITY), cpv(50, 250), 10, 10);
    for (cpShape* s : shapes) {
        cpShapeSetElasticity(s, 1);
        cpShapeSetFriction(s, 0);
        cpSpaceAddShape(space, s);
    }

    struct Pair {
        PhysicsBody* engine;
        cpBody* raw;
    };
    // Both sides take the same float kDt, so they integrate the same value. Checking after each of
    // the 600 steps makes the first step that differs show up in the message.
    for (int step = 0; step < 600; ++step) {
        world->step(kDt);
        cpSpaceStep(space, kDt);
        for (Pair p : {Pair{bullet, rawBullet}, Pair{turner, rawTurner}, Pair{falling, rawFalling}}) {
            // Chipmunk is compared after narrowing its doubles to float, the precision the
            // engine's getters return. The angle is narrowed before its conversion to degrees,
            // since rounding in another order could change the last bit.
            const cpVect raw = cpBodyGetPosition(p.raw);
            ASSERT_EQ(p.engine->getPosition().x, static_cast<float>(raw.x)) << "step " << step;
            ASSERT_EQ(p.engine->getPosition().y, static_cast<float>(raw.y)) << "step " << step;
            ASSERT_EQ(p.engine->getRotation(), -radToDeg(static_cast<float>(cpBodyGetAngle(p.raw))))
                << "step " << step;
        }
    }
    // Chipmunk does not free shapes and bodies along with the space. Shapes go first because they
    // point to their bodies, and each is removed before it is freed so that the space holds no
    // dangling pointer.
    for (cpShape* s : shapes) {
        cpSpaceRemoveShape(space, s);
        cpShapeFree(s);
    }
    for (cpBody* b : {rawEdge, rawBullet, rawTurner, rawFalling}) {
        cpSpaceRemoveBody(space, b);
        cpBodyFree(b);
    }
    cpSpaceFree(space);
}

// Both boxes have the same area, so densities 3 and 1 give masses in the ratio three to one. The
// outcome of a single collision then shows which mass and which rotation setting each body brought
// into the world.
TEST(PhysicsWorldTest, MassAndTurnSetWhileBuildingHoldOnceTheBodyJoins) {
    RefPtr<PhysicsWorld> world = PhysicsWorld::create();
    // Built in no world: the box, then its shape's density changes with a second shape, and its turn is
    // switched off and on again; the world sees only the result.
    auto build = [](float density, bool turns) {
        RefPtr<PhysicsBody> body = PhysicsBody::create();
        body->addShape(PhysicsShape::createBox(Size(10, 10), PhysicsMaterial(1, 1, 0)));
        // Drops the first shape together with its share of the mass; if that share stayed, the
        // ratio of the two masses would no longer be three to one.
        body->removeAllShapes();
        body->addShape(PhysicsShape::createBox(Size(10, 10), PhysicsMaterial(density, 1, 0)));
        body->setGravityEnable(false);
        body->setRotationEnable(false);
        // The last call decides: light must get back a finite moment after rotation was switched
        // off, while heavy stays unable to turn.
        body->setRotationEnable(turns);
        return body;
    };
    RefPtr<PhysicsBody> heavy = build(3, false), light = build(1, true);
    heavy->setPosition(Vec2(0, 0));
    light->setPosition(Vec2(30, 4));  // met off its middle: a body free to turn starts turning
    heavy->setVelocity(Vec2(120, 0));
    world->addBody(heavy);
    world->addBody(light);
    for (int i = 0; i < 30; ++i) world->step(kDt);
    // Elastic, three to one: the heavy one goes on at about half its speed, momentum kept.
    const Vec2 vh = heavy->getVelocity(), vl = light->getVelocity();
    // Head on, the heavy box would keep 120 * (3 - 1) / (3 + 1) = 60 and the light one would leave
    // at 180, and 3 * 60 + 180 is the 360 at the start. Some energy goes into the light box's
    // spin, so the speed itself gets only loose bounds while the momentum is checked closely.
    EXPECT_NEAR(3 * vh.x + vl.x, 3 * 120, 1);
    EXPECT_GT(vh.x, 0);
    EXPECT_LT(vh.x, 100);
    EXPECT_EQ(heavy->getAngularVelocity(), 0);
    EXPECT_NE(light->getAngularVelocity(), 0);
}
