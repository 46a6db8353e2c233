// The contact rules of the fishing scene, over the category pairs, with records that count the questions.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ShotFixture.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

// A shot record that answers as told and counts what it is asked.
class AskedRecord : public BaseBullet {
public:
    AskedRecord(uint32_t category, bool answer) : category_(category), answer_(answer) {}
    void Init(int, int, eng::Node*) override {}
    void onDestory(eng::Node*) override {}
    bool onCollision(eng::PhysicsBody*, eng::PhysicsBody* other) override {
        ++asked;
        lastOther = other ? other->getCategoryBitmask() : 0;
        return answer_;
    }
    uint32_t getCategoryBitmask() override { return category_; }
    uint32_t getContactTestBitmask() override { return 13; }
    int asked = 0;
    uint32_t lastOther = 0;

private:
    uint32_t category_;
    bool answer_;
};

class ContactRulesTest : public ShotFixture {
protected:
    void TearDown() override {
        for (auto& node : nodes_) {
            delete static_cast<FishUserData*>(node->getUserData());
            node->setUserData(nullptr);
            node->removeFromParent();
        }
        nodes_.clear();
        ShotFixture::TearDown();
    }
    // A body of that category at a screen point, carrying the record (owned by the test).
    eng::PhysicsBody* Body(uint32_t category, FishUserData* record, eng::Vec2 at, bool dynamic = true) {
        eng::RefPtr<eng::Node> node = eng::Node::create();
        node->setContentSize({40, 40});
        node->setAnchorPoint({0.5f, 0.5f});
        node->setPosition(at);
        eng::RefPtr<eng::PhysicsBody> body = eng::PhysicsBody::createBox({40, 40}, eng::PhysicsMaterial{0, 1, 0});
        body->setDynamic(dynamic);
        body->setGravityEnable(false);
        body->setRotationEnable(false);
        body->setCategoryBitmask(category);
        body->setContactTestBitmask(13);
        node->addComponent(body);
        node->setUserData(record);
        game_->addChild(node.get());
        nodes_.push_back(node);
        return body.get();
    }
    std::vector<eng::RefPtr<eng::Node>> nodes_;
};

TEST_F(ContactRulesTest, WhoIsAskedAndHowOftenByCategoryPair) {
    struct Case {
        const char* what;
        uint32_t shotCategory;
        uint32_t otherCategory;  // 4 fish, 8 another shot; 1 the screen edge
        bool answer;
        int askedAfterFourSteps;  // the shot's record
    };
    const std::vector<Case> cases = {
        {"bullet on a fish, not finished: asked every step", 8, 4, false, 4},
        {"bullet on a fish, finished: asked once, then passes", 8, 4, true, 1},
        {"net on a fish: asked every step", 24, 4, false, 4},
        {"beam on a fish: asked every step", 40, 4, false, 4},
        {"bullet on the edge, bouncing: asked while it touches", 8, 1, true, 4},
        {"bullet on the edge, leaving: asked once", 8, 1, false, 1},
        {"net on the edge: asked once, passes through", 24, 1, false, 1},
        {"two shots: never asked", 8, 8, true, 0},
    };
    float x = 200;
    for (const Case& c : cases) {
        auto* shot = new AskedRecord(c.shotCategory, c.answer);
        eng::Vec2 at(x, 320);
        if (c.otherCategory == 1) at = eng::Vec2(0, 150 + x / 10);  // across the left edge
        Body(c.shotCategory, shot, at);
        if (c.otherCategory == 4) Body(4, FishUserData::createFishData(0), at, false);
        if (c.otherCategory == 8) Body(8, new AskedRecord(8, true), at);
        Frames(4);
        EXPECT_EQ(shot->asked, c.askedAfterFourSteps) << c.what;
        if (shot->asked) {
            EXPECT_EQ(shot->lastOther, c.otherCategory) << c.what;
        }
        x += 100;
    }
}

TEST_F(ContactRulesTest, FishNeverTouchFishOrTheEdgeAndDisabledBodiesAreNeverAsked) {
    auto* shot = new AskedRecord(8, false);
    eng::PhysicsBody* body = Body(8, shot, {600, 300});
    Body(4, FishUserData::createFishData(0), {600, 300}, false);
    body->setEnabled(false);
    Frames(3);
    EXPECT_EQ(shot->asked, 0);
    body->setEnabled(true);
    Frames(2);
    EXPECT_EQ(shot->asked, 2);
    // Two fish over each other and over the edge: nothing moves them and nothing is asked.
    eng::PhysicsBody* a = Body(4, FishUserData::createFishData(0), {0, 500}, false);
    eng::PhysicsBody* b = Body(4, FishUserData::createFishData(0), {0, 500}, false);
    Frames(3);
    EXPECT_EQ(a->getNode()->getPosition(), eng::Vec2(0, 500));
    EXPECT_EQ(b->getNode()->getPosition(), eng::Vec2(0, 500));
}

TEST_F(ContactRulesTest, TwoBulletsPassThroughEachOther) {
    eng::PhysicsBody* a = Body(8, new AskedRecord(8, true), {500, 300});
    eng::PhysicsBody* b = Body(8, new AskedRecord(8, true), {540, 300});
    a->setVelocity({300, 0});
    b->setVelocity({-300, 0});
    Frames(10);
    EXPECT_NEAR(a->getVelocity().x, 300, 0.01);
    EXPECT_NEAR(b->getVelocity().x, -300, 0.01);
    EXPECT_GT(a->getNode()->getPosition().x, 540);
}

// The pairs the rules always drop are kept apart in the world, so the physics never tests them at all;
// every pair the rules ask about still meets.
TEST_F(ContactRulesTest, PairsTheRulesAlwaysDropAreNeverTested) {
    eng::PhysicsWorld* world = game_->getPhysicsWorld();
    struct Case {
        uint32_t a, b;
        bool apart;
    };
    for (const Case& c : {Case{8, 8, true}, Case{24, 40, true}, Case{8, 24, true}, Case{4, 4, true},
                          Case{4, 1, true}, Case{1, 4, true}, Case{8, 4, false}, Case{24, 4, false},
                          Case{40, 4, false}, Case{8, 1, false}, Case{24, 1, false}, Case{1, 1, false}})
        EXPECT_EQ(world->areKeptApart(c.a, c.b), c.apart) << c.a << " and " << c.b;
}

}  // namespace
