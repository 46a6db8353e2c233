/*
 * Checks the values that moves, fades, easings, instants and composites write to a node, and the
 * frame on which they do it. Timing tests run the action on a node of the running scene and step
 * the action manager directly, so the frame length can be chosen freely. Curve tests skip the
 * manager and call startWithTarget and update(t) by hand. Values along the way are compared with a
 * tolerance, while end values are mostly compared exactly, since an action must land on its target
 * without rounding. Callbacks write to locals of the test to show order and count.
 */
#include "engine/action/Actions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "support/LogCapture.h"

using namespace eng;

namespace {
constexpr float kFrame = 1.0f / 60;

class Actions : public ::testing::Test {
protected:
    // Nodes run their actions only inside the running scene.
    void SetUp() override {
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        node = Node::create();
        scene->addChild(node);
        // The manager belongs to the scene's nodes in common, so frames() also steps actions on
        // any other node a test adds.
        manager = node->getActionManager();
    }
    void TearDown() override {
        node.reset();
        scene.reset();
        Director::destroyInstance();
    }
    // Runs `frames` updates of the action manager.
    void frames(int n, float dt = kFrame) {
        // The update goes straight to the manager and not through the Director's loop, which lets
        // a test pass a long frame such as 0.25 s unchanged.
        for (int i = 0; i < n; ++i) manager->update(dt);
    }
    bool running() const { return node->getNumberOfRunningActions() > 0; }

    RefPtr<Scene> scene;
    RefPtr<Node> node;
    ActionManager* manager = nullptr;
};

void expectVec(const Vec2& got, const Vec2& want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
}
}  // namespace

TEST_F(Actions, MoveToEndsExactlyOnTheLastFrame) {
    node->setPosition(10, 20);
    node->runAction(MoveTo::create(1.0f, Vec2(333.3f, -71.7f)));
    frames(59);
    EXPECT_TRUE(running());
    EXPECT_NE(node->getPosition(), Vec2(333.3f, -71.7f));
    frames(1);
    EXPECT_FALSE(running());
    EXPECT_EQ(node->getPosition(), Vec2(333.3f, -71.7f));
}

TEST_F(Actions, SequenceOfTwoMovesEndsOnFrameSixtyExactly) {
    // The second move starts from where the first one ended, so x stays at 100 while y climbs. 15
    // of its 30 frames give half of 77.7.
    node->runAction(
        Sequence::create({MoveTo::create(0.5f, Vec2(100, 0)), MoveTo::create(0.5f, Vec2(100, 77.7f))}));
    frames(30);
    expectVec(node->getPosition(), Vec2(100, 0));
    frames(15);
    expectVec(node->getPosition(), Vec2(100, 77.7f / 2));
    frames(14);
    EXPECT_TRUE(running());
    frames(1);
    EXPECT_FALSE(running());
    EXPECT_EQ(node->getPosition(), Vec2(100, 77.7f));
}

TEST_F(Actions, InstantsInASequenceFireOnceEvenWhenOneFrameCrossesSeveral) {
    std::string log;
    auto mark = [&log](char c) { return CallFunc::create([&log, c] { log += c; }); };
    auto seq = Sequence::create({mark('a'), DelayTime::create(0.1f), mark('b'), DelayTime::create(0.1f), mark('c'),
                                 mark('d'), DelayTime::create(0.1f), mark('e')});
    node->runAction(seq);
    frames(1, 0.01f);
    EXPECT_EQ(log, "a");
    // The total is now 0.26 s: b was due at 0.1 and c and d at 0.2, while e waits for 0.3. Each
    // must fire in order, though a single frame crosses them all.
    frames(1, 0.25f);  // passes b, c and d
    EXPECT_EQ(log, "abcd");
    frames(3, 1.0f);
    EXPECT_EQ(log, "abcde");
    EXPECT_FALSE(running());
}

TEST_F(Actions, CallbackFiresOnTheFrameItsDelayEnds) {
    int frameOfCall = -1, frame = 0;
    node->runAction(Sequence::create({DelayTime::create(0.5f), CallFunc::create([&] { frameOfCall = frame; })}));
    // The callback holds frame by reference, so it records the loop's current value; 0.5 s at 60
    // frames a second is frame 30.
    for (frame = 1; frame <= 40; ++frame) frames(1);
    EXPECT_EQ(frameOfCall, 30);
}

TEST_F(Actions, StepsLateInALongSequenceEndOnTheirFrame) {
    std::vector<int> at;
    int frame = 0;
    auto mark = [&] { return CallFunc::create([&] { at.push_back(frame); }); };
    node->runAction(Sequence::create(
        {DelayTime::create(5), mark(), DelayTime::create(7.3f), mark(), DelayTime::create(30), mark()}));
    auto repeat = Repeat::create(Sequence::create({DelayTime::create(2.2f), mark()}), 10);
    auto other = Node::create();
    scene->addChild(other);
    other->runAction(repeat);
    for (frame = 1; frame <= 60 * 43; ++frame) frames(1);
    // Two series are merged here. The sequence marks 5, 12.3 and 42.3 s, which are frames 300, 738
    // and 2538; the repeat marks every 2.2 s, or 132 frames, up to 1320. Rounding that built up
    // over a long run would shift the late marks.
    EXPECT_EQ(at, (std::vector<int>{132, 264, 300, 396, 528, 660, 738, 792, 924, 1056, 1188, 1320, 2538}));
}

TEST_F(Actions, RepeatFiresItsInnerInstantsOncePerRound) {
    int calls = 0;
    auto round = Sequence::create({MoveBy::create(0.1f, Vec2(10, 0)), CallFunc::create([&] { ++calls; })});
    node->runAction(Repeat::create(round, 4));
    frames(12);  // 0.2 s
    EXPECT_EQ(calls, 2);
    expectVec(node->getPosition(), Vec2(20, 0));
    // Two rounds are done and two remain. The 5 s overshoot must still fire each missing callback
    // once and leave the node at 4 x 10, not beyond.
    frames(1, 5.0f);  // one long frame finishes the remaining two rounds
    EXPECT_EQ(calls, 4);
    EXPECT_EQ(node->getPosition(), Vec2(40, 0));
    EXPECT_FALSE(running());
}

TEST_F(Actions, RepeatOfAnInstantFiresItEveryRound) {
    int calls = 0;
    node->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 3));
    frames(2);
    EXPECT_EQ(calls, 3);
}

TEST_F(Actions, RepeatForeverCarriesLeftoverTimeIntoTheNextRound) {
    int rounds = 0;
    node->runAction(RepeatForever::create(
        Sequence::create({MoveBy::create(1.0f, Vec2(100, 0)), CallFunc::create([&] { ++rounds; })})));
    // 2.1 s is two full rounds plus 0.1 s of the third, so x is 200 + 10. If each round restarted
    // at zero and dropped the remainder, the node would fall behind.
    frames(7, 0.3f);  // 2.1 s
    EXPECT_EQ(rounds, 2);
    expectVec(node->getPosition(), Vec2(210, 0));
    frames(1, 2.5f);  // 4.6 s: two more rounds inside one frame
    EXPECT_EQ(rounds, 4);
    expectVec(node->getPosition(), Vec2(460, 0));
    EXPECT_TRUE(running());
}

TEST_F(Actions, RepeatForeverKeepsItsRhythmUnderSixtyFramesASecond) {
    // A rocking rotation: 0.8 s there, 1 s back; after 18 s it has made exactly ten rounds.
    int rounds = 0;
    node->setRotation(15);
    node->runAction(RepeatForever::create(Sequence::create(
        {RotateTo::create(0.8f, -12), RotateTo::create(1.0f, 15), CallFunc::create([&] { ++rounds; })})));
    // A round lasts 1.8 s, and the tenth callback is due on the very last of the 1080 frames, so
    // even a tiny loss per round would leave only nine.
    frames(18 * 60);
    EXPECT_EQ(rounds, 10);
    EXPECT_NEAR(node->getRotation(), 15, 1e-3f);
}

TEST_F(Actions, SpawnRunsTogetherAndLastsAsLongAsTheLongest) {
    int calls = 0;
    // The instant fires on the first frame and is not repeated while the longer parts go on. The
    // move ends at frame 30 and then holds its place, with the scale half way at 1.5.
    node->runAction(Spawn::create(
        {MoveBy::create(0.5f, Vec2(50, 0)), ScaleTo::create(1.0f, 2.0f), CallFunc::create([&] { ++calls; })}));
    frames(1);
    EXPECT_EQ(calls, 1);
    frames(29);
    EXPECT_EQ(node->getPosition(), Vec2(50, 0));
    EXPECT_NEAR(node->getScaleX(), 1.5f, 1e-3f);
    frames(30);
    EXPECT_FALSE(running());
    EXPECT_EQ(node->getScaleX(), 2.0f);
    EXPECT_EQ(node->getScaleY(), 2.0f);
    EXPECT_EQ(calls, 1);
}

TEST_F(Actions, NestedSequencesAndSpawnsKeepExactTiming) {
    // A card flight: scale up and jump together with a move that follows the jump.
    node->setPosition(100, 100);
    auto scaling =
        Sequence::create({ScaleTo::create(1.0f, 1.5f), DelayTime::create(0.3f), ScaleTo::create(0.2f, 1)});
    // The scaling takes 1.5 s in all and the flight 2.5 s, so the spawn lasts 2.5 s, or 150
    // frames. The checks after 45 + 104 = 149 frames and one more pin the end to that frame.
    auto flight = Sequence::create(
        {JumpBy::create(1.5f, Vec2(), 50, 1), EaseBackOut::create(MoveTo::create(1.0f, Vec2(400, 20)))});
    node->runAction(Spawn::create({scaling, flight}));
    frames(45);  // 0.75 s: half the jump
    EXPECT_NEAR(node->getPositionY(), 150, 1e-2f);
    frames(104);
    EXPECT_TRUE(running());
    frames(1);  // 2.5 s
    EXPECT_FALSE(running());
    EXPECT_EQ(node->getPosition(), Vec2(400, 20));
    EXPECT_EQ(node->getScaleX(), 1.0f);
}

TEST_F(Actions, ByActionsAndTheirReversesComeBack) {
    node->setPosition(5, 5);
    node->setRotation(30);
    node->setScale(2);
    node->setColor(Color3B(100, 100, 100));
    // Each action takes 0.2 s, or 12 frames. The tint keeps the colour between 60 and 150, so no
    // channel is clamped and the reverse can restore it.
    std::vector<RefPtr<FiniteTimeAction>> forward = {
        MoveBy::create(0.2f, Vec2(40, -30)),
        JumpBy::create(0.2f, Vec2(10, 10), 30, 2),
        RotateBy::create(0.2f, 400),
        ScaleBy::create(0.2f, 1.5f, 0.5f),
        TintBy::create(0.2f, 50, -40, 10),
        BezierBy::create(0.2f, BezierConfig{Vec2(100, 0), Vec2(0, 80), Vec2(100, 80)}),
    };
    std::vector<RefPtr<FiniteTimeAction>> all = forward;
    // The reverses are appended last to first, so each undoes the action that was applied most
    // recently.
    for (auto it = forward.rbegin(); it != forward.rend(); ++it) {
        RefPtr<FiniteTimeAction> back = (*it)->reverseFinite();
        ASSERT_TRUE(back);
        all.push_back(back);
    }
    node->runAction(Sequence::create(all));
    frames(6 * 12);
    EXPECT_NE(node->getPosition(), Vec2(5, 5));
    // The two extra frames leave room for rounding in the summed durations; the values checked
    // afterwards are final either way.
    frames(6 * 12 + 2);
    EXPECT_FALSE(running());
    expectVec(node->getPosition(), Vec2(5, 5));
    EXPECT_NEAR(node->getRotation(), 30, 1e-3f);
    EXPECT_NEAR(node->getScaleX(), 2, 1e-5f);
    EXPECT_NEAR(node->getScaleY(), 2, 1e-5f);
    EXPECT_EQ(node->getColor(), Color3B(100, 100, 100));
}

TEST_F(Actions, SequenceReverseRunsTheReversesBackwards) {
    std::string log;
    auto seq = Sequence::create({MoveBy::create(0.5f, Vec2(10, 0)), CallFunc::create([&] { log += "x"; }),
                                 MoveBy::create(0.5f, Vec2(0, 10))});
    auto back = seq->reverse();
    ASSERT_TRUE(back);
    // The last move runs first and backwards, giving (0, -10) after 30 frames. The callback has no
    // opposite, so it fires as it is between the two moves.
    node->runAction(back);
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2(0, -10));
    EXPECT_EQ(log, "x");
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2(-10, -10));
}

TEST_F(Actions, ToActionsHaveNoReverse) {
    LogCapture capture;
    // An action that knows only its end value cannot tell where it will start, so it has no
    // reverse, and neither has a sequence containing one. ScaleBy with 0 fails too, because no
    // factor can undo it.
    EXPECT_FALSE(MoveTo::create(1, Vec2())->reverse());
    EXPECT_FALSE(ScaleTo::create(1, 2)->reverse());
    EXPECT_FALSE(TintTo::create(1, Color3B::RED)->reverse());
    EXPECT_FALSE(Sequence::create({MoveBy::create(1, Vec2()), MoveTo::create(1, Vec2())})->reverse());
    EXPECT_FALSE(ScaleBy::create(1, 0)->reverse());
}

TEST_F(Actions, RotateToTurnsTheShortWayButKeepsWholeTurns) {
    struct Case {
        float from, to, half, end;
    };
    // The rows fit one rule: the start is reduced to within a turn, then the difference is
    // corrected by a single turn if it exceeds half a turn. From 350 to 10 the difference of -340
    // becomes +20, so half way is 360. From 0 to -1080 it becomes -720, so half way is -360 and
    // two turns remain.
    const Case cases[] = {
        {350, 10, 360, 10},
        {0, -12, -6, -12},
        {170, -170, 180, -170},
        {-12, 15, 1.5f, 15},
        {-0.785f, 45, 22.1075f, 45},
        {0, 180, 90, 180},
        {180, 0, 90, 0},
        // Whole turns stay in the way: the location wheel spins two turns each press.
        {0, -1080, -360, -1080},
        {0, 1080, 360, 1080},
        {-1080, -1080, -360, -1080},
        {0, 720, 180, 720},
    };
    for (const auto& c : cases) {
        node->setRotation(c.from);
        auto turn = RotateTo::create(1.0f, c.to);
        turn->startWithTarget(node);
        turn->update(0.5f);
        EXPECT_NEAR(node->getRotation(), c.half, 1e-3f) << c.from << " -> " << c.to;
        // The end is the requested angle itself, not an equivalent one: the turn from 350 passes
        // 360 and finishes at 10, not 370.
        turn->update(1);
        EXPECT_EQ(node->getRotation(), c.end) << c.from << " -> " << c.to;
    }
}

TEST_F(Actions, JumpRisesToItsHeightHalfWayThroughEachHop) {
    node->setPosition(0, 100);
    // Two hops share the time, so t = 0.25 is the top of the first one, 50 above the line, and t =
    // 0.5 is the landing between them.
    auto jump = JumpTo::create(2.0f, Vec2(200, 100), 50, 2);
    jump->startWithTarget(node);
    jump->update(0.25f);
    expectVec(node->getPosition(), Vec2(50, 150));
    jump->update(0.5f);
    expectVec(node->getPosition(), Vec2(100, 100));
    jump->update(1);
    EXPECT_EQ(node->getPosition(), Vec2(200, 100));
}

TEST_F(Actions, BezierToFollowsAbsoluteControlPoints) {
    node->setPosition(0, 0);
    // The end point comes first, followed by the two control points. At t = 0.5 the weights are 1,
    // 3, 3 and 1 eighths: x = (3 x 300 + 300) / 8 = 150 and y = (3 x 200 + 3 x 200) / 8 = 150.
    BezierConfig c{Vec2(300, 0), Vec2(0, 200), Vec2(300, 200)};
    auto curve = BezierTo::create(1, c);
    curve->startWithTarget(node);
    curve->update(0.5f);
    expectVec(node->getPosition(), Vec2(150, 150));
    curve->update(1);
    EXPECT_EQ(node->getPosition(), Vec2(300, 0));
    // BezierBy reads the same points as offsets from the start.
    node->setPosition(100, 100);
    auto rel = BezierBy::create(1, c);
    rel->startWithTarget(node);
    rel->update(0.5f);
    expectVec(node->getPosition(), Vec2(250, 250));
}

TEST_F(Actions, GameActionsCanDeriveFromBezierTo) {
    // A heading-following curve, as a game builds on the engine's Bezier move.
    class Heading : public BezierTo {
    public:
        static RefPtr<Heading> create(float d, const BezierConfig& c) {
            RefPtr<Heading> h(new Heading());
            return h->initWithDuration(d, c) ? h : nullptr;
        }
        void update(float t) override {
            Vec2 before = target_->getPosition();
            BezierTo::update(t);
            Vec2 after = target_->getPosition();
            // Without a step there is no direction; atan2(0, 0) would give 0 and turn the node to
            // 90. The y difference is reversed because rotation runs clockwise: a step to the
            // right gives 0 + 90, a step up gives -90 + 90.
            if (after != before)
                target_->setRotation(radToDeg(std::atan2(before.y - after.y, after.x - before.x)) + 90);
        }
    };
    node->runAction(
        Sequence::create({DelayTime::create(0.1f), Heading::create(1, {Vec2(100, 0), Vec2(30, 0), Vec2(60, 0)})}));
    frames(30);
    EXPECT_NEAR(node->getRotation(), 90, 1e-3f);  // heading right
}

TEST_F(Actions, FadeAndTintReachTheirValues) {
    node->setOpacity(0);
    node->setColor(Color3B(0, 100, 200));
    node->runAction(Spawn::create({FadeIn::create(0.5f), TintTo::create(1.0f, 200, 100, 0)}));
    // Half of the fade is 127.5, so the tolerance of 1 allows either rounding. The tint lasts
    // twice as long and is half way only after 30 frames, when every channel is 100.
    frames(15);
    EXPECT_NEAR(node->getOpacity(), 128, 1);
    frames(15);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_EQ(node->getColor(), Color3B(100, 100, 100));
    frames(30);
    EXPECT_EQ(node->getColor(), Color3B(200, 100, 0));
    node->runAction(FadeTo::create(0.5f, 60));
    frames(30);
    EXPECT_EQ(node->getOpacity(), 60);
    // The reverse of a fade-in is a fade to 0, and it starts from the opacity the node has by
    // then, here 60.
    auto out = FadeIn::create(1)->reverse();
    ASSERT_TRUE(out);
    node->runAction(out);
    frames(60);
    EXPECT_EQ(node->getOpacity(), 0);
}

TEST_F(Actions, EasedActionsBendProgressButKeepTheirEnds) {
    struct Case {
        const char* name;
        RefPtr<ActionInterval> action;
        float halfWay;  // x at t = 0.5 of a move from 0 to 100
    };
    // Builds a new move for each row, so no two easings share an inner action.
    auto move = [] { return MoveTo::create(1, Vec2(100, 0)); };
    // The values follow from the curves at 0.5: rate 2 gives 0.5 squared = 0.25 on the way in and
    // its square root, 0.7071, on the way out; the fifth power gives 0.03125. The back and elastic
    // curves leave the range from 0 to 100, so progress must not be clamped.
    const Case cases[] = {
        {"EaseIn 2", EaseIn::create(move(), 2), 25},
        {"EaseOut 2", EaseOut::create(move(), 2), 70.7107f},
        {"EaseInOut 3", EaseInOut::create(move(), 3), 50},
        {"EaseBackIn", EaseBackIn::create(move()), -8.76975f},
        {"EaseBackOut", EaseBackOut::create(move()), 108.76975f},
        {"EaseBounceOut", EaseBounceOut::create(move()), 76.5625f},
        {"EaseQuinticActionIn", EaseQuinticActionIn::create(move()), 3.125f},
        {"EaseSineOut", EaseSineOut::create(move()), 70.7107f},
        {"EaseExponentialIn", EaseExponentialIn::create(move()), 3.125f},
        {"EaseElasticOut", EaseElasticOut::create(move()), 101.5625f},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.action) << c.name;
        // MoveTo starts from wherever the node stands, and the previous row left it at 100.
        node->setPosition(0, 0);
        c.action->startWithTarget(node);
        c.action->update(0.5f);
        EXPECT_NEAR(node->getPositionX(), c.halfWay, 1e-3f) << c.name;
        c.action->update(1);
        EXPECT_EQ(node->getPositionX(), 100) << c.name;
    }
}

TEST_F(Actions, EaseReverseMirrorsTheCurve) {
    node->setPosition(0, 0);
    auto back = EaseBackIn::create(MoveBy::create(1, Vec2(100, 0)))->reverse();
    ASSERT_TRUE(back);
    back->startWithTarget(node);
    // Reversing swaps the curve as well as the move: back-in becomes back-out, which at half time
    // has gone 8.77 percent too far.
    back->update(0.5f);  // back-out over a move by -100
    EXPECT_NEAR(node->getPositionX(), -108.76975f, 1e-3f);
}

TEST_F(Actions, InstantActionsChangeTheTarget) {
    auto parent = Node::create();
    // The node is moved under a plain parent without cleanup, so that RemoveSelf has a parent
    // other than the scene to detach it from.
    node->removeFromParentAndCleanup(false);
    scene->addChild(parent);
    parent->addChild(node);
    Node* seen = nullptr;
    node->setVisible(false);
    node->runAction(Sequence::create(
        {Show::create(), Place::create(Vec2(7, 8)), CallFuncN::create([&](Node* n) { seen = n; })}));
    frames(1);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2(7, 8));
    EXPECT_EQ(seen, node.get());
    node->runAction(Sequence::create({Hide::create(), DelayTime::create(0.1f), RemoveSelf::create()}));
    frames(1);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getParent(), parent.get());
    // The delay of 0.1 s is 6 frames, and the hiding frame already counted as one, so there is a
    // frame to spare. The fixture's reference keeps the node alive once it has been detached.
    frames(6);
    EXPECT_EQ(node->getParent(), nullptr);
}

TEST_F(Actions, ClonesRunIndependently) {
    int calls = 0;
    auto original = Sequence::create({MoveBy::create(0.5f, Vec2(10, 0)), CallFunc::create([&] { ++calls; })});
    auto other = Node::create();
    scene->addChild(other);
    node->runAction(original);
    // The clone is taken after the original was handed to its node, yet it has to start on its own
    // target with its own time. Both callbacks add to the same counter, hence the 2.
    other->runAction(original->clone());
    frames(15);
    expectVec(node->getPosition(), Vec2(5, 0));
    expectVec(other->getPosition(), Vec2(5, 0));
    frames(15);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(other->getPosition(), Vec2(10, 0));
}

TEST_F(Actions, SpeedScalesTheInnerTime) {
    auto fast = Speed::create(MoveBy::create(1, Vec2(60, 0)), 2);
    node->runAction(fast);
    frames(15);
    expectVec(node->getPosition(), Vec2(30, 0));
    // The new speed applies only to the time still to come: 0.25 s at double speed gave 30, and
    // 0.5 s at half speed adds 15 without a jump.
    fast->setSpeed(0.5f);
    frames(30);
    expectVec(node->getPosition(), Vec2(45, 0));
}

TEST_F(Actions, StoppingASequenceStopsItsRunningStep) {
    auto seq = Sequence::create({MoveBy::create(1, Vec2(100, 0)), MoveBy::create(1, Vec2(0, 100))});
    node->runAction(seq);
    frames(30);
    // Stopped half way through the first move, the node stays at x = 50, and the second move never
    // begins.
    node->stopAction(seq);
    frames(60);
    expectVec(node->getPosition(), Vec2(50, 0));
}

TEST_F(Actions, BadArgumentsGiveNoAction) {
    LogCapture capture;
    // A factory answers bad input with null rather than an action that fails later: an empty list,
    // a null member or inner action, a rate of 0, a negative period or a negative number of jumps.
    EXPECT_FALSE(Sequence::create({}));
    EXPECT_FALSE(Sequence::create({MoveBy::create(1, Vec2()), nullptr}));
    EXPECT_FALSE(Spawn::create({}));
    EXPECT_FALSE(Repeat::create(nullptr, 3));
    EXPECT_FALSE(RepeatForever::create(nullptr));
    // A round of no length would never use up the time of a frame, so repeating it for ever could
    // not end.
    EXPECT_FALSE(RepeatForever::create(DelayTime::create(0)));
    EXPECT_FALSE(EaseBackOut::create(nullptr));
    EXPECT_FALSE(EaseIn::create(MoveBy::create(1, Vec2()), 0));
    EXPECT_FALSE(EaseElasticOut::create(MoveBy::create(1, Vec2()), -1));
    EXPECT_FALSE(JumpBy::create(1, Vec2(), 10, -1));
    EXPECT_FALSE(Speed::create(nullptr, 1));
    EXPECT_TRUE(capture.contains("Sequence"));
}

TEST_F(Actions, ACompositeStoppedByItsOwnCallbackGoesNoFurther) {
    std::string log;
    RefPtr<ActionInterval> outer;
    // The callback reaches outer by reference because the composite is built later, out of this
    // very callback.
    auto stopper = CallFunc::create([&] {
        log += "stop,";
        outer->stop();
    });
    auto after = CallFunc::create([&] { log += "after,"; });
    struct Case {
        const char* name;
        std::function<RefPtr<ActionInterval>()> make;
        const char* want;
    };
    const Case cases[] = {
        {"Sequence",
         [&] {
             return RefPtr<ActionInterval>(Sequence::create({stopper, after}));
         },
         "stop,"},
        {"Repeat",
         [&] {
             // The order is turned round here so that the first round runs to its end before the
             // stop; what must not follow is a second round.
             return RefPtr<ActionInterval>(Repeat::create(Sequence::create({after, stopper}), 3));
         },
         "after,stop,"},
        {"Spawn",
         [&] {
             return RefPtr<ActionInterval>(Spawn::create({stopper, after}));
         },
         "stop,"},
    };
    for (const auto& c : cases) {
        log.clear();
        outer = c.make();
        outer->startWithTarget(node);
        // One step of 10 s is far longer than these instants need, so only the composite's own
        // check for having been stopped keeps the rest from firing. No manager takes part that
        // could remove the action.
        outer->step(10);
        EXPECT_EQ(log, c.want) << c.name;
    }
}

TEST_F(Actions, AnOvershootingEaseNeverReopensAFinishedStep) {
    int calls = 0;
    node->setPosition(0, 0);
    auto seq = Sequence::create({MoveBy::create(0.5f, Vec2(100, 0)), MoveBy::create(0.5f, Vec2(0, 100)),
                                 CallFunc::create([&] { ++calls; })});
    // The elastic curve passes 1 before the time is up and then falls back below it. The sequence
    // must neither restart its second move nor fire the callback again, and still has to end
    // exactly at (100, 100).
    node->runAction(EaseElasticOut::create(seq));  // swings past the end and back, several times
    frames(60);
    EXPECT_FALSE(running());
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getPosition(), Vec2(100, 100));
}
