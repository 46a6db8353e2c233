// Touches on the sea become shots: a click or tap that begins and ends within one frame fires once, as a
// press held that long would; holding keeps firing at the cannon's rate.
#include <gtest/gtest.h>

#include <cmath>

#include "scene/SceneEventsFixture.h"
#include "weapons/Cannon.h"
#include "weapons/Weapon.h"

namespace {

class TouchLayerTest : public SceneEventsFixture {
protected:
    // Both phases reach the game in the same frame, as a fast click's do.
    static void QueueOneFrameClick(eng::Vec2 at, bool cancelled = false) {
        eng::Director* d = eng::Director::getInstance();
        d->queueTouch(eng::EventTouch::EventCode::BEGAN, 0, at.x, at.y);
        d->queueTouch(cancelled ? eng::EventTouch::EventCode::CANCELLED : eng::EventTouch::EventCode::ENDED, 0,
                      at.x, at.y);
    }
    int Shots() const { return static_cast<int>(game_->getLedger().shots); }
    // Frames between two shots of the cannon in use.
    int GateFrames() const {
        return static_cast<int>(std::lround(Cannon()->getWeapon()->getCannon()->getAttackPerSec() * 60));
    }
};

const eng::Vec2 kSea(568, 400);

TEST_F(TouchLayerTest, OneFrameClickFiresOneShot) {
    struct Case {
        const char* what;
        int gold;
        bool cancelled;
        int shots;
    } cases[] = {
        {"a click", 100000, false, 1},
        {"a click without coins", 0, false, 0},
        {"a touch taken away in its frame", 100000, true, 0},
    };
    for (const Case& c : cases) {
        RunGame();
        UserDataMgr::GetInstance()->setGold(c.gold);
        Frames(30);  // the rate gate is open
        QueueOneFrameClick(kSea);
        if (c.cancelled) {
            QueueOneFrameClick(kSea, true);
        }
        Frames(30);
        EXPECT_EQ(Shots(), c.shots) << c.what;
        EXPECT_FALSE(game_->getTouchLayer()->isShooting()) << c.what << ": the click's firing ends with it";
    }
}

TEST_F(TouchLayerTest, ClicksFasterThanTheRateGateFireAtTheCannonsRate) {
    RunGame();
    Frames(30);
    const int gate = GateFrames();
    ASSERT_GT(gate, 2);
    // A click every frame for less than the gate's time: the first goes through and no other.
    for (int i = 0; i < gate - 1; ++i) {
        QueueOneFrameClick(kSea);
        Frames(1);
    }
    Frames(1);
    EXPECT_EQ(Shots(), 1);
    // Clicks slower than the gate fire every time.
    for (int i = 0; i < 4; ++i) {
        Frames(gate + 2);
        QueueOneFrameClick(kSea);
    }
    Frames(2);
    EXPECT_EQ(Shots(), 5);
}

TEST_F(TouchLayerTest, HoldingKeepsFiringAtTheRate) {
    RunGame();
    Frames(30);
    eng::Director* d = eng::Director::getInstance();
    const int gate = GateFrames();
    d->queueTouch(eng::EventTouch::EventCode::BEGAN, 0, kSea.x, kSea.y);
    Frames(5 * gate);  // five shots' time: the first at once, then one per interval
    d->queueTouch(eng::EventTouch::EventCode::ENDED, 0, kSea.x, kSea.y);
    Frames(30);
    EXPECT_EQ(Shots(), 5);
}

}  // namespace
