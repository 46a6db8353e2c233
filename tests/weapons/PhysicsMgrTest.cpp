// Bodies and collision records of the fish, and the rotation helper of the shots.
#include <gtest/gtest.h>

#include "engine/physics/PhysicsBody.h"
#include "engine/scene/Sprite.h"
#include "fish/SeaFixture.h"
#include "weapons/BaseCreature.h"
#include "weapons/FishUserData.h"
#include "weapons/PhysicsMgr.h"

namespace {

class PhysicsMgrTest : public SeaFixture {};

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
    auto* record = static_cast<FishUserData*>(fish->getUserData());
    ASSERT_TRUE(dynamic_cast<BaseCreature*>(record));
    EXPECT_EQ(record->getType(), FISH_BONUS);
    EXPECT_EQ(record->getBet(), 0);
    EXPECT_FALSE(record->onCollision(body, body));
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
    struct Case {
        eng::Vec2 to;
        float angle;
    } cases[] = {{{1, 0}, -270}, {{0, -1}, 180}, {{0, 1}, 0}, {{-1, 0}, -90}, {{0, 0}, 0}};
    for (const Case& c : cases) {
        float angle = 12345;
        EXPECT_TRUE(PhysicsMgr::Get2DRotationAngle({0, 0}, c.to, angle));
        EXPECT_NEAR(angle, c.angle, 1e-3) << c.to.x << "," << c.to.y;
    }
}

TEST_F(PhysicsMgrTest, ANetInheritsItsBulletsStake) {
    std::unique_ptr<FishUserData> bullet(FishUserData::createFishData(0));
    std::unique_ptr<FishUserData> net(FishUserData::createFishData(0));
    bullet->setCannonLv(3);
    bullet->setBet(20);
    bullet->setItemValue(500);
    bullet->setShowWinValueID(7);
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
    Fish* a = ActiveFish(6, {568, 320});
    Fish* b = ActiveFish(7, {570, 322});
    Fish* c = ActiveFish(8, {2, 320});  // across the edge
    Step(0.5f);
    EXPECT_EQ(a->getPosition(), eng::Vec2(568, 320));
    EXPECT_EQ(b->getPosition(), eng::Vec2(570, 322));
    EXPECT_EQ(c->getPosition(), eng::Vec2(2, 320));
    (void)game;
}

}  // namespace
