// Bodies and collision records of the fish, and the rotation helper of the shots.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <utility>
#include <vector>

#include "engine/physics/PhysicsBody.h"
#include "engine/scene/Sprite.h"
#include "fish/SeaFixture.h"
#include "weapons/BaseCreature.h"
#include "weapons/FishUserData.h"
#include "weapons/PhysicsMgr.h"

namespace {

// Makes fish bodies and shot bodies in a running game, advances frames, and reads what PhysicsMgr
// did from counters in a fake shot record. The rotation tests call the angle function directly and
// compare it with the turns kept by ShotTurns. CountingShot records live on the test's stack while
// their nodes belong to the game, so a test detaches a record through setUserData(nullptr) before
// it ends. The contact tests depend on finishWithFish, the fake's answer to a collision; the
// per-frame tests depend on the loops counter.
class PhysicsMgrTest : public SeaFixture {
protected:
    // A shot's record that counts what it is asked.
    struct CountingShot : FishUserData {
        // A false answer from onCollision leaves the pair open, so collisions grows on later
        // steps. With finishWithFish set, it stops at one.
        int collisions = 0, loops = 0;
        bool finishWithFish = false;
        void Init(int, int, eng::Node*) override {}
        void onDestory(eng::Node*) override {}
        bool onCollision(eng::PhysicsBody*, eng::PhysicsBody*) override {
            ++collisions;
            return finishWithFish;
        }
        bool enableSchedualeLoop() override { return true; }
        void invokeScheduleLoop(eng::Node*, float) override { ++loops; }
        uint32_t getCategoryBitmask() override { return kCategoryShot; }
        uint32_t getContactTestBitmask() override { return 13; }
    };
    // A still shot with its record at `where` in the running game.
    eng::Node* Shot(CountingShot* record, eng::Vec2 where, uint32_t category) {
        eng::RefPtr<eng::Sprite> node = eng::Sprite::create();
        eng::RefPtr<eng::PhysicsBody> body =
            eng::PhysicsBody::createBox(eng::Size(20, 20), eng::PhysicsMaterial(0, 1, 0));
        body->setDynamic(false);
        // The body's mask comes from the argument, not from getCategoryBitmask, so a test can add
        // kCategoryBeam while the record still answers kCategoryShot.
        body->setCategoryBitmask(category);
        body->setContactTestBitmask(13);
        node->addComponent(body);
        node->setPosition(where);
        node->setUserData(record);
        // The local RefPtr ends at return, so the game's reference is what keeps the returned raw
        // pointer valid. A caller that removes the node and still needs it must hold its own
        // RefPtr.
        game_->addChild(node.get());
        return node.get();
    }
};

TEST_F(PhysicsMgrTest, AFishBodyIsAStillBoxOfItsPictureWithItsRecord) {
    RunGame();
    eng::RefPtr<PhysicsMgr> physics = PhysicsMgr::create();
    Fish* fish = LooseFish(9, FISH_BONUS);
    eng::PhysicsBody* body = physics->Create(PhysicsMgr::CREATE_FISH, fish, eng::Size(1, 1), FISH_BONUS, 0);
    ASSERT_TRUE(body);
    EXPECT_EQ(eng::PhysicsBody::of(fish), body);
    EXPECT_FALSE(body->isDynamic());
    EXPECT_FALSE(body->isGravityEnabled());
    EXPECT_FALSE(body->isRotationEnabled());
    EXPECT_EQ(body->getShapes()[0]->getSize(), fish->getFishSprite()->getContentSize())
        << "the size argument is not used";
    // The user data is read back as FishUserData first, then dynamic_cast checks the real class
    // behind it.
    auto* record = static_cast<FishUserData*>(fish->getUserData());
    ASSERT_TRUE(dynamic_cast<BaseCreature*>(record));
    EXPECT_EQ(record->getType(), FISH_BONUS);
    EXPECT_EQ(record->getBet(), 0);
    EXPECT_FALSE(record->onCollision(body, body));
    // Destory takes away the record but only switches the body off. The body pointer is still read
    // below, so the body must outlive this call.
    physics->Destory(fish);
    EXPECT_FALSE(fish->getUserData());
    EXPECT_FALSE(body->isEnabled());
    EXPECT_EQ(PhysicsMgr::GetLiveRecordCount(), 0);
    physics->Destory(fish);  // twice is harmless
}

TEST_F(PhysicsMgrTest, AnUnknownKindMakesNoBody) {
    RunGame();
    eng::RefPtr<PhysicsMgr> physics = PhysicsMgr::create();
    Fish* fish = LooseFish(9);
    EXPECT_FALSE(physics->Create(3, fish, eng::Size(1, 1), 0, 0));
    EXPECT_FALSE(eng::PhysicsBody::of(fish));
    EXPECT_FALSE(fish->getUserData());
}

TEST_F(PhysicsMgrTest, RotationTowardsAPoint) {
    // Zero is straight up and clockwise is positive. The result is not brought into ±180: a point
    // to the right gives -270, not 90. Two equal points still return true, with angle 0.
    struct Case {
        eng::Vec2 to;
        float angle;
    } cases[] = {{{1, 0}, -270}, {{0, -1}, 180}, {{0, 1}, 0}, {{-1, 0}, -90}, {{0, 0}, 0}};
    for (const Case& c : cases) {
        // A value no case expects, so a call that returned true without writing the angle would
        // fail, even for equal points.
        float angle = 12345;
        EXPECT_TRUE(PhysicsMgr::Get2DRotationAngle({0, 0}, c.to, angle));
        EXPECT_NEAR(angle, c.angle, 1e-3) << c.to.x << "," << c.to.y;
    }
}

TEST_F(PhysicsMgrTest, ShotTurnsKeptByTheirMoveAreTheTurnsWorkedOut) {
    // The same move from elsewhere, the move back, -0 against 0, and many moves sharing the few places kept.
    std::vector<std::pair<eng::Vec2, eng::Vec2>> moves{
        {{0, 0}, {3, 4}}, {{100, 50}, {103, 54}}, {{3, 4}, {0, 0}}, {{0, 0}, {-0.0f, 1}},
        {{0, 0}, {0, 1}}, {{0, 0}, {0, -1}},      {{5, 5}, {5, 5}}};
    // x runs from -48 to 48 and y from -15.5 to 14.5, so the 3000 moves all differ. For example, i
    // = 2999 gives (41, 14.5).
    for (int i = 0; i < 3000; ++i)
        moves.push_back({{0, 0}, {static_cast<float>(i % 97) - 48, static_cast<float>(i / 97) - 15.5f}});
    // One object serves both passes, so the second pass meets turns that were kept and turns that
    // other moves have since replaced.
    PhysicsMgr::ShotTurns turns;
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& [from, to] : moves) {
            float expected = 0;
            PhysicsMgr::Get2DRotationAngle(from, to, expected);
            const float kept = turns.angleFor(from, to);
            // Comparing bytes tells -0 from 0, which == would treat as equal. A turn kept for one
            // move and handed to a nearly equal one would otherwise go unseen.
            EXPECT_EQ(std::memcmp(&kept, &expected, sizeof kept), 0)
                << from.x << "," << from.y << " -> " << to.x << "," << to.y << " pass " << pass;
        }
}

TEST_F(PhysicsMgrTest, ANetInheritsItsBulletsStake) {
    std::unique_ptr<FishUserData> bullet(FishUserData::createFishData(0));
    std::unique_ptr<FishUserData> net(FishUserData::createFishData(0));
    bullet->setCannonLv(3);
    bullet->setBet(20);
    bullet->setItemValue(500);
    bullet->setShowWinValueID(7);
    // Non-zero, so that an unwanted copy would show against the net's own 0.
    bullet->setOdds(9);
    net->Copy(bullet.get());
    EXPECT_EQ(net->getCannonLv(), 3);
    EXPECT_EQ(net->getBet(), 20);
    EXPECT_EQ(net->getItemValue(), 500);
    EXPECT_EQ(net->getShowWinValueID(), 7);
    EXPECT_EQ(net->getOdds(), 0) << "only the stake is copied";
}

TEST_F(PhysicsMgrTest, FishNeverTouchEachOtherOrTheEdge) {
    GameScene* game = RunGame();
    // The centres of a and b are 2 apart on each axis, so their boxes overlap. Any push from a
    // contact would break the exact position checks below.
    Fish* a = ActiveFish(6, {568, 320});
    Fish* b = ActiveFish(7, {570, 322});
    Fish* c = ActiveFish(8, {2, 320});  // across the edge
    Step(0.5f);
    EXPECT_EQ(a->getPosition(), eng::Vec2(568, 320));
    EXPECT_EQ(b->getPosition(), eng::Vec2(570, 322));
    EXPECT_EQ(c->getPosition(), eng::Vec2(2, 320));
    (void)game;
}

TEST_F(PhysicsMgrTest, AShotIsAskedAboutAFishEachStepUntilItHasFinishedWithIt) {
    GameScene* game = RunGame();
    ActiveFish(8, {568, 320});
    CountingShot refusing, finishing;
    finishing.finishWithFish = true;
    eng::Node* a = Shot(&refusing, {568, 320}, FishUserData::kCategoryShot);
    Frames(6);
    EXPECT_GE(refusing.collisions, 4) << "a refused contact is asked again while they overlap";
    // Detached before removal, so the record on the stack is no longer reachable from the node and
    // only the second shot is asked from here on.
    a->setUserData(nullptr);
    a->removeFromParent();
    eng::Node* b = Shot(&finishing, {568, 320}, FishUserData::kCategoryShot);
    Frames(6);
    EXPECT_EQ(finishing.collisions, 1) << "a finished pair is not reported again";
    b->setUserData(nullptr);
    (void)game;
}

TEST_F(PhysicsMgrTest, ThePerFramePassRunsTheRecordsThatWorkEachFrame) {
    RunGame();
    CountingShot beam;
    eng::Node* a = Shot(&beam, {100, 100}, FishUserData::kCategoryShot | FishUserData::kCategoryBeam);
    Frames(5);
    EXPECT_EQ(beam.loops, 5);
    a->setUserData(nullptr);
}

// A beam that ends itself, or fires another, in the middle of the pass: the pass neither skips the body after
// it nor runs the new one before the next frame.
TEST_F(PhysicsMgrTest, BodiesMadeOrEndedByARecordsWorkDoNotUpsetThePass) {
    RunGame();
    struct WorkingShot : CountingShot {
        std::function<void()> work;
        void invokeScheduleLoop(eng::Node* node, float dt) override {
            CountingShot::invokeScheduleLoop(node, dt);
            // The callable moves into a local before the call, so the local owns it while it
            // changes the scene, and later frames are not handed the same work again.
            if (auto once = std::move(work)) once();
        }
    };
    const uint32_t beam = FishUserData::kCategoryShot | FishUserData::kCategoryBeam;
    WorkingShot ending, firing;
    CountingShot after, fired;
    // The work removes this node from inside the node's own per-frame call. This reference keeps
    // it alive until that call has returned.
    eng::RefPtr<eng::Node> ended(Shot(&ending, {100, 100}, beam));
    eng::Node* next = Shot(&after, {200, 100}, beam);
    ending.work = [&] {
        ended->setUserData(nullptr);
        ended->removeFromParent();
    };
    Frames(1);
    EXPECT_EQ(ending.loops, 1);
    EXPECT_EQ(after.loops, 1) << "the body after an ended one still has its turn";

    eng::Node* firer = Shot(&firing, {300, 100}, beam);
    eng::Node* made = nullptr;
    firing.work = [&] { made = Shot(&fired, {400, 100}, beam); };
    Frames(1);
    EXPECT_EQ(firing.loops, 1);
    EXPECT_EQ(fired.loops, 0) << "a body made during the pass waits for the next frame";
    Frames(1);
    EXPECT_EQ(fired.loops, 1);
    // One turn for each of the three frames run since it was added: the ended body cost it none,
    // and the new body gave it no extra one.
    EXPECT_EQ(after.loops, 3);
    // These nodes stay in the game after the stack records are gone, so the links are cut here.
    // made is still null if the firing work never ran.
    for (eng::Node* node : {next, firer, made})
        if (node) node->setUserData(nullptr);
}

}  // namespace
