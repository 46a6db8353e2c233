// Bullets and nets: bounces, the bouncing bullet's chosen pass, the net's gathering and the safety timer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "ShotFixture.h"
#include "economy/ShowWinValueMgr.h"
#include "engine/action/Actions.h"
#include "weapons/FishNetBullet.h"
#include "weapons/NormalBullet.h"
#include "weapons/PhysicsMgr.h"

namespace {

using BulletTest = ShotFixture;

// Contacts go straight to the record's onCollision, so no physics step is involved. Bullet 5
// counts down 3, 2, 1, 0 over four edge contacts and the fifth ends it; bullet 9 skips the loop
// and ends on its first. The answer is true for a bounce and for the end alike, so it can't tell
// them apart.
TEST_F(BulletTest, APlainBulletBouncesItsCountThenOpensItsNetAtTheEdge) {
    struct Case {
        int bulletId;  // bullet 5 bounces 4 times, bullet 9 never; both open a net
        int bounces;
    };
    for (const Case c : {Case{5, 4}, Case{9, 0}}) {
        Bullet* bullet = Fire(c.bulletId);
        ASSERT_TRUE(bullet);
        // Holding a reference keeps the bullet readable after it ends, when the test still asks
        // for hasEnded() and its user data. The record has no such hold: it must not be used after
        // the contact that ends the bullet.
        eng::RefPtr<Bullet> keep(bullet);
        BaseBullet* record = RecordOf(bullet);
        eng::PhysicsBody* body = BodyOf(bullet);
        // Counted anew for each case, because a net opened by the first case may still be in the
        // list.
        const int nets = static_cast<int>(Gun()->getFishingNet().size());
        for (int i = 0; i < c.bounces; ++i) {
            EXPECT_TRUE(record->onCollision(body, Edge())) << "bounce " << i;
            EXPECT_EQ(record->getBulletBounceTimes(), c.bounces - 1 - i);
        }
        EXPECT_FALSE(bullet->hasEnded());
        EXPECT_EQ(static_cast<int>(Gun()->getFishingNet().size()), nets);
        EXPECT_TRUE(record->onCollision(body, Edge()));
        EXPECT_TRUE(bullet->hasEnded());
        ASSERT_EQ(static_cast<int>(Gun()->getFishingNet().size()), nets + 1);
        EXPECT_EQ(Gun()->getFishingNet().back()->getBulletSN(),
                  DataDefine::GetInstance()->getBulletData(c.bulletId).childBullet);
        EXPECT_EQ(bullet->getUserData(), nullptr) << "an ended bullet's record is gone";
    }
}

TEST_F(BulletTest, TheBouncingBulletSettlesOnlyOnItsChosenPassThenOpensItsNet) {
    // With no coins to speak of a level-1 player is rescued: every ordinary fish the settlement sees dies.
    UserDataMgr::GetInstance()->setGold(0);
    Bullet* bullet = Fire(6);  // bouncing bullet: 4 passes
    ASSERT_TRUE(bullet);
    eng::RefPtr<Bullet> keep(bullet);
    auto* record = dynamic_cast<NormalBullet*>(RecordOf(bullet));
    ASSERT_TRUE(record);
    EXPECT_GE(record->getChosenPass(), 1);
    EXPECT_LE(record->getChosenPass(), 4);
    // The drawn pass is replaced by a fixed one, so the outcome doesn't hang on the random draw.
    // The number matches the bounces left before a contact, not the passes made: with 4, 3, 2, 1
    // left, pass 2 is the third fish touched.
    record->setChosenPass(2);
    eng::PhysicsBody* body = BodyOf(bullet);
    for (int remaining = 4; remaining >= 1; --remaining) {
        Fish* fish = StillFish(0, {300.0f + remaining * 100, 380});
        const int64_t catches = game_->getLedger().catches;
        EXPECT_TRUE(record->onCollision(body, BodyOf(fish)));
        EXPECT_EQ(game_->getLedger().catches, catches + (remaining == 2 ? 1 : 0)) << "pass " << remaining;
        EXPECT_EQ(fish->getDead(), remaining == 2);
        EXPECT_FALSE(bullet->hasEnded());
    }
    EXPECT_EQ(record->getBulletBounceTimes(), 0);
    Fish* last = StillFish(0, {800, 380});
    EXPECT_TRUE(record->onCollision(body, BodyOf(last)));
    EXPECT_TRUE(bullet->hasEnded());
    EXPECT_EQ(Gun()->getFishingNet().size(), 1u);
}

TEST_F(BulletTest, TheChosenPassTakesOneDrawOfTheSharedGeneratorPerBouncingBullet) {
    struct Case {
        int bulletId;
        int draws;      // lrand48() calls made by the bullet's record
        int bounceMod;  // the bullet's bounceTimes, the modulus of the draw
    };
    // Bullet 6 bounces 4 times; bullet 3 is a bouncing bullet with a count of -1; bullet 5 is plain.
    for (const Case c : {Case{6, 1, 4}, Case{3, 1, -1}, Case{5, 0, 0}}) {
        // The same seed is set twice: once to learn the first two numbers of the sequence, once to
        // let the bullet draw from its start. The number that comes after Fire then tells how many
        // were used: the second after one draw, the first after none.
        srand48(77);
        const long first = lrand48();
        const long second = lrand48();
        srand48(77);
        Bullet* bullet = Fire(c.bulletId);
        ASSERT_TRUE(bullet) << c.bulletId;
        eng::RefPtr<Bullet> keep(bullet);
        auto* record = dynamic_cast<NormalBullet*>(RecordOf(bullet));
        ASSERT_TRUE(record) << c.bulletId;
        // For bullet 6 the remainder by 4 plus 1 lies in 1 to 4; for bullet 3 a remainder by -1 is
        // 0, so its pass is 1. Bullet 5 must not reach the modulus, since its 0 would divide by
        // zero.
        const long expected = c.draws ? first % c.bounceMod + 1 : 0;
        EXPECT_EQ(record->getChosenPass(), expected) << c.bulletId;
        EXPECT_EQ(lrand48(), c.draws ? second : first) << "draws of bullet " << c.bulletId;
        bullet->end();
    }
}

// A false answer means that nothing was settled: the bullet flies on, and the same pair can be
// asked again.
TEST_F(BulletTest, AFishOutsideTheWindowIsRefusedAndAskedAgain) {
    Bullet* bullet = Fire(5);
    eng::RefPtr<Bullet> keep(bullet);
    Fish* outside = StillFish(0, {-400, 300});
    EXPECT_FALSE(RecordOf(bullet)->onCollision(BodyOf(bullet), BodyOf(outside)));
    EXPECT_FALSE(bullet->hasEnded());
    // This fish stands inside the window, so only its cleared flag can bring the refusal.
    Fish* beingSettled = StillFish(0, {500, 300});
    beingSettled->setCanBeBeaten(false);
    EXPECT_FALSE(RecordOf(bullet)->onCollision(BodyOf(bullet), BodyOf(beingSettled)));
}

TEST_F(BulletTest, ANetOverThreeFishOneOfThemForFiveStepsHandsSevenEntries) {
    Bullet* bullet = Fire(5);
    eng::RefPtr<Bullet> keep(bullet);
    FishingNet* net = Gun()->CreateFishNet(Gun()->getCannon()->getSN(), 12, {0, 300}, RecordOf(bullet));
    ASSERT_TRUE(net);
    eng::RefPtr<FishingNet> keepNet(net);
    auto* record = dynamic_cast<FishNetBullet*>(RecordOf(net));
    ASSERT_TRUE(record);
    EXPECT_EQ(BodyOf(net)->getCategoryBitmask(), 24u);
    Fish* a = StillFish(0, {500, 300});
    Fish* b = StillFish(0, {520, 300});
    Fish* c = StillFish(0, {540, 300});
    // Each contact step adds an entry, even for a fish already listed: 5 for a, 1 for b and 1 for
    // c make 7. Dropping repeats would change the list that the net settles.
    for (int step = 0; step < 5; ++step) EXPECT_FALSE(record->onCollision(BodyOf(net), BodyOf(a)));
    EXPECT_FALSE(record->onCollision(BodyOf(net), BodyOf(b)));
    EXPECT_FALSE(record->onCollision(BodyOf(net), BodyOf(c)));
    EXPECT_EQ(net->getFishList().size(), 7u);
    // The net passes through the edge.
    EXPECT_FALSE(record->onCollision(BodyOf(net), Edge()));
    EXPECT_EQ(net->getFishList().size(), 7u);
}

TEST_F(BulletTest, TwoNetsOverOneFishBothReportItAndEachSettlesOnItsOwn) {
    UserDataMgr::GetInstance()->setGold(0);  // rescued: an ordinary fish a net settles dies
    Bullet* bullet = Fire(5);
    eng::RefPtr<Bullet> keep(bullet);
    const int sn = Gun()->getCannon()->getSN();
    FishingNet* first = Gun()->CreateFishNet(sn, 12, {0, 300}, RecordOf(bullet));
    FishingNet* second = Gun()->CreateFishNet(sn, 12, {10, 300}, RecordOf(bullet));
    ASSERT_TRUE(first && second);
    eng::RefPtr<FishingNet> keepFirst(first), keepSecond(second);
    Fish* fish = StillFish(0, {500, 300});
    // Both nets gather before either attacks, so the second one holds a fish that the first has
    // meanwhile taken.
    for (FishingNet* net : {first, second}) {
        EXPECT_FALSE(RecordOf(net)->onCollision(BodyOf(net), BodyOf(fish)));
        EXPECT_EQ(net->getFishList().size(), 1u);
    }
    ShowWinValueMgr* wins = ShowWinValueMgr::GetInstance();
    const int bet = RecordOf(first)->getBet();
    // The judged count rises by one for each Attack, even one that wins nothing; the last judged
    // value goes from odds times bet to 0.
    const int judged = wins->GetJudgedCount();
    first->Attack();
    EXPECT_TRUE(fish->getDead());
    EXPECT_EQ(wins->GetJudgedCount(), judged + 1);
    EXPECT_EQ(wins->GetLastJudgedValue(), fish->getOdds() * bet);
    // The second net still settles its own list: the fish is already taken, so it wins nothing.
    second->Attack();
    EXPECT_EQ(wins->GetJudgedCount(), judged + 2);
    EXPECT_EQ(wins->GetLastJudgedValue(), 0);
    EXPECT_TRUE(second->getFishList().empty());
}

TEST_F(BulletTest, ANetGathersForAQuarterSecondThenSettlesAndFades) {
    UserDataMgr::GetInstance()->setGold(0);  // rescued: the fish under the net die
    Fish* fish = StillFish(0, {568, 420});
    // The fish's position is in its parent's space, while the shot is aimed at the same place in
    // world space.
    const eng::Vec2 at = fish->getParent()->convertToWorldSpace(fish->getPosition());
    Bullet* bullet = Fire(5, at);
    ASSERT_TRUE(bullet);
    const int gold = UserDataMgr::GetInstance()->getGold();
    // This second has to hold the flight and the net's 0.25 s of gathering: 0.1 growing, 0.05
    // holding and 0.1 shrinking.
    Step(1.0f);
    EXPECT_TRUE(fish->getDead());
    EXPECT_EQ(UserDataMgr::GetInstance()->getGold(), gold + fish->getOdds());
    EXPECT_TRUE(Gun()->getFishingNet().empty()) << "the net's physics data goes at its attack";
    // After the attack come 0.1 s of waiting and 0.3 s of fading, 0.4 s in total, so half a second
    // sees the net out.
    Step(0.5f);
    EXPECT_EQ(Gun()->getBulletsNum(), 0);
}

// The net grows, holds, shrinks, settles, waits, fades and ends on the same frames and with the same
// values as those seven steps run as a sequence of actions, at an even frame rate and at an uneven one.
TEST_F(BulletTest, ANetsLifeStepsAsItsSevenStepsInSequence) {
    const std::vector<float> even(60, 1.0f / 60);
    // The first seven frames add up to about 0.21 s, so the 0.12 s frame jumps across the settling
    // at 0.25 s, and the 0.5 s frame runs from inside the fade to past its end at 0.65 s.
    const std::vector<float> uneven = {1.0f / 60, 0.004f, 0.09f, 1.0f / 30, 0.05f, 0.001f, 1.0f / 60,
                                       0.12f,     0.02f,  0.2f,  0.033f,    0.5f,  0.01f};
    const std::vector<float> steps(15, 0.05f);  // lands on the steps' ends, give or take a rounding
    for (const auto& dts : {even, uneven, steps}) {
        Bullet* bullet = Fire(5);
        ASSERT_TRUE(bullet);
        eng::RefPtr<Bullet> keep(bullet);
        eng::RefPtr<FishingNet> net(
            Gun()->CreateFishNet(Gun()->getCannon()->getSN(), 12, {0, 300}, RecordOf(bullet)));
        ASSERT_TRUE(net);
        // The twin is a bare node that starts before the same main loop as the net, so both get
        // the same frame times.
        eng::RefPtr<eng::Node> twin = eng::Node::create();
        Gun()->addChild(twin.get());
        int frame = 0, twinSettledAt = -1, twinEndedAt = -1, netSettledAt = -1, netEndedAt = -1;
        // The callbacks capture this iteration's locals by reference, so the twin has to leave the
        // scene before the iteration ends.
        twin->runAction(eng::Sequence::create(
            {eng::ScaleTo::create(0.1f, 1.3f), eng::DelayTime::create(0.05f), eng::ScaleTo::create(0.1f, 1.0f),
             eng::CallFunc::create([&] { twinSettledAt = frame; }), eng::DelayTime::create(0.1f),
             eng::FadeTo::create(0.3f, 0), eng::CallFunc::create([&] { twinEndedAt = frame; })}));
        for (float dt : dts) {
            ++frame;
            eng::Director::getInstance()->mainLoop(dt);
            if (netSettledAt < 0 && net->hasAttacked()) netSettledAt = frame;
            if (netEndedAt < 0 && !net->getParent()) netEndedAt = frame;
            if (netEndedAt >= 0) continue;
            EXPECT_EQ(net->getScaleX(), twin->getScaleX()) << "frame " << frame;
            EXPECT_EQ(net->getScaleY(), twin->getScaleY()) << "frame " << frame;
            EXPECT_EQ(net->getOpacity(), twin->getOpacity()) << "frame " << frame;
        }
        // Without the two order checks, a net and a twin that both never settled or ended would
        // agree at -1 and pass.
        EXPECT_GT(twinSettledAt, 0);
        EXPECT_EQ(netSettledAt, twinSettledAt);
        EXPECT_GT(twinEndedAt, twinSettledAt);
        EXPECT_EQ(netEndedAt, twinEndedAt);
        twin->removeFromParent();
    }
}

TEST_F(BulletTest, ABulletThatHitsNothingEndsAfterTenSecondsAndFreesItsSlot) {
    Bullet* bullet = Fire(999, {568, 639});  // no record: it stands at the muzzle and meets nothing
    ASSERT_TRUE(bullet);
    eng::RefPtr<Bullet> keep(bullet);
    const int slot = RecordOf(bullet)->showWinValueRequareID(1);
    ASSERT_GE(slot, 0);
    Step(9.9f);
    EXPECT_FALSE(bullet->hasEnded());
    EXPECT_TRUE(ShowWinValueMgr::GetInstance()->IsInUse(slot));
    Step(0.2f);
    EXPECT_TRUE(bullet->hasEnded());
    EXPECT_FALSE(ShowWinValueMgr::GetInstance()->IsInUse(slot));
    bullet->end();  // a second end changes nothing
    Step(0.2f);
    EXPECT_EQ(bullet->getParent(), nullptr);
}

TEST_F(BulletTest, RecordsComeByBulletTypeAndCreateRefusesAnUnknownKind) {
    for (int type = 0; type <= 7; ++type) {
        std::unique_ptr<FishUserData> record(FishUserData::createBulletData(type));
        ASSERT_TRUE(record) << type;
        EXPECT_EQ(record->getType(), type);
    }
    EXPECT_EQ(FishUserData::createBulletData(8), nullptr);
    eng::RefPtr<eng::Node> node = eng::Node::create();
    EXPECT_EQ(game_->getPhysicsMgr()->Create(3, node.get(), {10, 10}, 0, 5), nullptr);
    EXPECT_EQ(node->getUserData(), nullptr);
}

TEST_F(BulletTest, RotationAngleFacesTheFlight) {
    // Starts at a value that none of the three cases expects, so a call that writes nothing fails.
    float angle = 1;
    PhysicsMgr::Get2DRotationAngle({0, 0}, {1, 0}, angle);
    // -270 is the same direction as 90, clockwise from straight up, but the function doesn't bring
    // it into 0 to 360. Code that compares such angles has to fold them first.
    EXPECT_FLOAT_EQ(angle, -270);
    PhysicsMgr::Get2DRotationAngle({0, 0}, {0, -1}, angle);
    EXPECT_FLOAT_EQ(angle, 180);
    PhysicsMgr::Get2DRotationAngle({0, 0}, {0, 1}, angle);
    EXPECT_FLOAT_EQ(angle, 0);
}

}  // namespace

namespace {

TEST_F(BulletTest, EachFrameABulletFacesItsFlightOrSpinsByItsAngle) {
    Bullet* straight = Fire(5, {1000, 500});
    Bullet* spinning = Fire(11, {200, 500});  // turns 5 degrees a frame
    ASSERT_TRUE(straight && spinning);
    Frames(2);
    const float spin = spinning->getRotation();
    Frames(3);
    // Folds an angle into the range from 0 up to 360, also a negative one: -270 gives 90. A spin
    // that crosses a full turn could otherwise show as -345 where 15 is meant.
    auto turn = [](float degrees) { return std::fmod(std::fmod(degrees, 360.0f) + 360.0f, 360.0f); };
    EXPECT_NEAR(turn(spinning->getRotation() - spin), 15, 0.01);
    // Flying up and to the right: between straight up (0) and right (90), clockwise.
    const float facing = turn(straight->getRotation());
    EXPECT_GT(facing, 0);
    EXPECT_LT(facing, 90);
}

}  // namespace
