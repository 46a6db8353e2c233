/*
 * Drives a Scheduler by hand, frame by frame, and checks which callbacks run, how often and in
 * what order. Each test makes its own scheduler, registers lambdas that count or log into locals,
 * then calls update directly or through run, so no real time has to pass. Targets are plain
 * addresses that serve only as identities. Later tests change the schedule from inside a callback,
 * while the scheduler is still walking its entries.
 */
#include "engine/sched/Scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace eng;

namespace {
constexpr float kFrame = 1.0f / 60;
int gA, gB, gC;  // distinct addresses to use as targets
void* A = &gA;
void* B = &gB;
void* C = &gC;

void run(Scheduler& s, int frames, float dt = kFrame) {
    for (int i = 0; i < frames; ++i) s.update(dt);
}
}  // namespace

struct TimerCase {
    const char* name;
    float interval;
    // Counts the runs after the first, so 2 gives three runs and 0 gives one.
    unsigned repeat;
    float delay;
    int frames;
    int expected;
};

class SchedulerTimerCounts : public ::testing::TestWithParam<TimerCase> {};

TEST_P(SchedulerTimerCounts, FiresTheExpectedNumberOfTimes) {
    const TimerCase& c = GetParam();
    auto s = Scheduler::create();
    int fired = 0;
    s->schedule([&](float) { ++fired; }, A, c.interval, c.repeat, c.delay, false, "t");
    run(*s, c.frames);
    EXPECT_EQ(fired, c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Counts, SchedulerTimerCounts,
    ::testing::Values(
        // interval 0 fires every frame
        TimerCase{"every frame", 0, Scheduler::kRepeatForever, 0, 10, 10},
        // a timer shorter than a frame fires as often as its interval fits: 0.01 s ticks over 1 s
        TimerCase{"hundredths over one second", 0.01f, Scheduler::kRepeatForever, 0, 60, 100},
        TimerCase{"hundredths over ten seconds", 0.01f, Scheduler::kRepeatForever, 0, 600, 1000},
        TimerCase{"hundredths over half a frame more", 0.01f, Scheduler::kRepeatForever, 0, 61, 101},
        TimerCase{"exactly one frame", kFrame, Scheduler::kRepeatForever, 0, 120, 120},
        TimerCase{"half second", 0.5f, Scheduler::kRepeatForever, 0, 60, 2},
        TimerCase{"0.6 s spawn tick over 6 s", 0.6f, Scheduler::kRepeatForever, 0, 360, 10},
        TimerCase{"repeat 2 runs three times", 0.1f, 2, 0, 600, 3},
        TimerCase{"once after delay", 0, 0, 1.0f, 600, 1},
        TimerCase{"once after delay, not yet", 0, 0, 1.0f, 59, 0},
        TimerCase{"once after delay, on time", 0, 0, 1.0f, 60, 1},
        TimerCase{"delay then interval", 0.5f, Scheduler::kRepeatForever, 1.0f, 120, 3},
        TimerCase{"delay then per-frame repeats", 0, 3, 0.5f, 600, 4}),
    [](const auto& info) {
        // GoogleTest needs each generated name to be unique, so two case names must not differ in
        // punctuation alone: every character that is not a letter or digit becomes an underscore.
        std::string n = info.param.name;
        for (char& ch : n)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

// The whole ticks reached after frames 1 to 6 are 1, 3, 5, 6, 8 and 10, and their differences are
// the expected list. Each call receives the 0.01 s interval as dt, not the frame's 1/60 s.
TEST(Scheduler, SubFrameTimerCarriesTheRemainder) {
    auto s = Scheduler::create();
    std::vector<int> perFrame;
    int fired = 0;
    s->schedule(
        [&](float dt) {
            ++fired;
            EXPECT_FLOAT_EQ(dt, 0.01f);
        },
        A, 0.01f, false, "hud");
    for (int i = 0; i < 6; ++i) {
        int before = fired;
        s->update(kFrame);
        perFrame.push_back(fired - before);
    }
    // 1/60 s holds 1.67 ticks: 1, 2, 2, 1, 2, 2 with the remainder carried.
    EXPECT_EQ(perFrame, (std::vector<int>{1, 2, 2, 1, 2, 2}));
}

// Lower numbers run first, and B and d tie at 0, so their scheduling order decides. A's timer
// comes last because timers run after the updates.
TEST(Scheduler, UpdatesRunByPriorityThenSchedulingOrder) {
    auto s = Scheduler::create();
    std::string order;
    int d;
    s->scheduleUpdate(A, 5, false, [&](float) { order += "a5 "; });
    s->scheduleUpdate(B, 0, false, [&](float) { order += "b0 "; });
    s->scheduleUpdate(C, -3, false, [&](float) { order += "c-3 "; });
    s->scheduleUpdate(&d, 0, false, [&](float) { order += "d0 "; });
    s->schedule([&](float) { order += "timer "; }, A, 0, false, "t");
    s->update(kFrame);
    EXPECT_EQ(order, "c-3 b0 d0 a5 timer ");
}

TEST(Scheduler, ReschedulingAnUpdateChangesItsPriority) {
    auto s = Scheduler::create();
    std::string order;
    s->scheduleUpdate(A, 0, false, [&](float) { order += "a"; });
    s->scheduleUpdate(B, 1, false, [&](float) { order += "b"; });
    // Replaces A's callback and priority instead of adding an entry, so the lower-case a is not
    // logged and the count stays at 2.
    s->scheduleUpdate(A, 2, false, [&](float) { order += "A"; });
    s->update(kFrame);
    EXPECT_EQ(order, "bA");
    EXPECT_EQ(s->getUpdateCount(), 2u);
}

TEST(Scheduler, PauseAndResumeTarget) {
    auto s = Scheduler::create();
    int a = 0, b = 0;
    s->schedule([&](float) { ++a; }, A, 0, false, "t");
    s->scheduleUpdate(A, 0, false, [&](float) { ++a; });
    s->schedule([&](float) { ++b; }, B, 0, false, "t");
    s->pauseTarget(A);
    EXPECT_TRUE(s->isTargetPaused(A));
    run(*s, 3);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 3);
    s->resumeTarget(A);
    run(*s, 1);
    EXPECT_EQ(a, 2);
}

// The 30 frames before the pause and the 30 after it add up to the 1 s interval; the 600 paused
// frames in between would be enough for ten runs if they counted.
TEST(Scheduler, PausedTimerDoesNotAccumulateTime) {
    auto s = Scheduler::create();
    int fired = 0;
    s->schedule([&](float) { ++fired; }, A, 1.0f, false, "t");
    run(*s, 30);
    s->pauseTarget(A);
    run(*s, 600);
    s->resumeTarget(A);
    run(*s, 29);
    EXPECT_EQ(fired, 0);
    run(*s, 1);
    EXPECT_EQ(fired, 1);
}

// The paused argument takes effect only for a target the scheduler does not know yet. The second
// call passes false, but the first has already left A paused, so neither timer runs until the
// resume.
TEST(Scheduler, NewTargetTakesThePausedFlagKnownTargetKeepsItsState) {
    auto s = Scheduler::create();
    int fired = 0;
    s->schedule([&](float) { ++fired; }, A, 0, true, "t1");
    s->schedule([&](float) { ++fired; }, A, 0, false, "t2");  // A is known and paused
    run(*s, 2);
    EXPECT_EQ(fired, 0);
    s->resumeTarget(A);
    run(*s, 1);
    EXPECT_EQ(fired, 2);
}

TEST(Scheduler, TimeScaleMultipliesTime) {
    auto s = Scheduler::create();
    int fired = 0;
    float seen = 0;
    s->schedule([&](float) { ++fired; }, A, 1.0f, false, "t");
    s->scheduleUpdate(B, 0, false, [&](float dt) { seen = dt; });
    s->setTimeScale(2);
    run(*s, 60);
    EXPECT_EQ(fired, 2);
    EXPECT_FLOAT_EQ(seen, 2 * kFrame);
    s->setTimeScale(0);
    run(*s, 600);
    EXPECT_EQ(fired, 2);
}

TEST(Scheduler, NestedSchedulerAtTimeScaleZeroStopsOnlyItsOwn) {
    auto main = Scheduler::create();
    auto own = Scheduler::create();
    own->scheduleOn(main);
    int mainTicks = 0, ownTicks = 0;
    main->schedule([&](float) { ++mainTicks; }, A, 0.1f, false, "t");
    own->schedule([&](float) { ++ownTicks; }, A, 0.1f, false, "t");  // same target and key, other scheduler
    run(*main, 60);
    EXPECT_EQ(mainTicks, 10);
    EXPECT_EQ(ownTicks, 10);
    own->setTimeScale(0);
    run(*main, 60);
    EXPECT_EQ(mainTicks, 20);
    EXPECT_EQ(ownTicks, 10);
    // Six main frames are 0.1 s, which the scale turns into 2 s for the nested scheduler: 20 more
    // ticks of 0.1 s on top of the 10 it had.
    own->setTimeScale(20);  // fish leaving: twenty times faster
    run(*main, 6);
    EXPECT_EQ(ownTicks, 30);
}

TEST(Scheduler, NestedSchedulerDetachesWhenDestroyed) {
    auto main = Scheduler::create();
    {
        auto own = Scheduler::create();
        own->scheduleOn(main);
        EXPECT_EQ(main->getUpdateCount(), 1u);
    }
    // A nested scheduler holds one update entry in its parent. If that entry outlived it, the
    // frames below would call into a destroyed object.
    EXPECT_EQ(main->getUpdateCount(), 0u);
    run(*main, 2);
}

// b already runs from a, so attaching a to b would make each update call the other without end.
// The second call must leave a without a parent.
TEST(Scheduler, RefusesToDriveItself) {
    auto a = Scheduler::create();
    auto b = Scheduler::create();
    b->scheduleOn(a);
    a->scheduleOn(b);
    EXPECT_EQ(a->getParentScheduler(), nullptr);
    EXPECT_EQ(b->getUpdateCount(), 0u);
}

TEST(Scheduler, UnscheduleItselfInsideItsCallback) {
    auto s = Scheduler::create();
    int fired = 0;
    s->schedule(
        [&](float) {
            ++fired;
            s->unschedule("t", A);
        },
        A, 0.01f, false, "t");
    run(*s, 5);
    EXPECT_EQ(fired, 1);  // even though several ticks fit into the first frame
    EXPECT_FALSE(s->isScheduled("t", A));
}

// The priorities put A ahead of B and C, so the removals land before either has had a turn. In
// frames 2 and 3 the same calls find nothing left to remove.
TEST(Scheduler, UnscheduleOthersAndWholeTargetsInsideACallback) {
    auto s = Scheduler::create();
    int a = 0, b = 0, c = 0;
    s->scheduleUpdate(A, 0, false, [&](float) {
        ++a;
        s->unscheduleAllForTarget(B);  // B's update and timer, later in the same walk
        s->unscheduleUpdate(C);
    });
    s->scheduleUpdate(B, 1, false, [&](float) { ++b; });
    s->schedule([&](float) { ++b; }, B, 0, false, "t");
    s->scheduleUpdate(C, 2, false, [&](float) { ++c; });
    run(*s, 3);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 0);
}

TEST(Scheduler, UnscheduleAllInsideACallback) {
    auto s = Scheduler::create();
    int later = 0;
    s->scheduleUpdate(A, 0, false, [&](float) { s->unscheduleAll(); });
    s->schedule([&](float) { ++later; }, B, 0, false, "t");
    run(*s, 3);
    EXPECT_EQ(later, 0);
    EXPECT_EQ(s->getTimerCount(), 0u);
    EXPECT_EQ(s->getUpdateCount(), 0u);
}

// Timers run after updates, so without this rule the new timer would still get a turn in frame 1.
// The queries report both entries before they have run.
TEST(Scheduler, ScheduledInsideACallbackStartsNextFrame) {
    auto s = Scheduler::create();
    int inner = 0, innerUpdate = 0, frame = 0;
    s->scheduleUpdate(A, 0, false, [&](float) {
        ++frame;
        if (frame == 1) {
            s->schedule([&](float) { ++inner; }, B, 0, false, "t");
            s->scheduleUpdate(C, -5, false, [&](float) { ++innerUpdate; });
        }
    });
    s->update(kFrame);
    EXPECT_EQ(inner, 0);
    EXPECT_EQ(innerUpdate, 0);
    EXPECT_TRUE(s->isScheduled("t", B));
    EXPECT_TRUE(s->isUpdateScheduled(C));
    s->update(kFrame);
    EXPECT_EQ(inner, 1);
    EXPECT_EQ(innerUpdate, 1);
}

// The old timer runs once in frame 1 and its replacement in frames 2 and 3, so second is 2; the
// shared key keeps the count at 1.
TEST(Scheduler, ReschedulingTheSameKeyInsideItsCallbackReplacesIt) {
    auto s = Scheduler::create();
    int first = 0, second = 0;
    s->schedule(
        [&](float) {
            ++first;
            s->schedule([&](float) { ++second; }, A, 0, false, "t");
        },
        A, 0.01f, false, "t");
    run(*s, 3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    EXPECT_EQ(s->getTimerCount(), 1u);
}

TEST(Scheduler, ACallbackMayDropTheLastReferenceToItsScheduler) {
    RefPtr<Scheduler> owned = Scheduler::create();
    // The raw pointer is needed to call update, since the callback empties owned during it. It
    // must not be used after update returns.
    Scheduler* raw = owned.get();
    int after = 0;
    raw->scheduleUpdate(A, 0, false, [&](float) { owned.reset(); });
    raw->schedule([&](float) { ++after; }, B, 0, false, "t");
    raw->update(kFrame);  // the scheduler outlives its own walk and goes afterwards
    EXPECT_FALSE(owned);
    EXPECT_EQ(after, 1);
}

// A 0.001 s interval fits 16 times into one frame, so the pause has to be noticed between ticks,
// not just between frames.
TEST(Scheduler, PausingTargetInsideCallbackStopsItsSubFrameTicks) {
    auto s = Scheduler::create();
    int fired = 0;
    s->schedule(
        [&](float) {
            ++fired;
            s->pauseTarget(A);
        },
        A, 0.001f, false, "t");
    s->update(kFrame);
    EXPECT_EQ(fired, 1);
}

// Each target's timers are found by key and removed on their own, whichever of the target's timers they
// were scheduled among; removing all of one target's timers leaves the others' running.
TEST(Scheduler, TargetsTimersComeAndGoOnTheirOwn) {
    auto s = Scheduler::create();
    std::string fired;
    // Scheduling alternates between the targets, a1 b1 a2 b2 and so on, and a frame runs the
    // timers in that order; taking out a4, a2 and b1 leaves a1 b2 a3 b3 b4.
    for (const char* key : {"1", "2", "3", "4"}) {
        s->schedule([&fired, key](float) { fired += std::string("a") + key; }, A, 0, false, key);
        s->schedule([&fired, key](float) { fired += std::string("b") + key; }, B, 0, false, key);
    }
    s->unschedule("4", A);  // the newest
    s->unschedule("2", A);  // one in the middle
    s->unschedule("1", B);  // the oldest
    s->unschedule("9", B);  // none such
    EXPECT_TRUE(s->isScheduled("1", A));
    EXPECT_FALSE(s->isScheduled("2", A));
    EXPECT_TRUE(s->isScheduled("2", B));
    run(*s, 1);
    EXPECT_EQ(fired, "a1b2a3b3b4");
    s->schedule([&fired](float) { fired += "A3"; }, A, 0, false, "3");  // replaces a3
    s->unscheduleAllForTarget(B);
    fired.clear();
    run(*s, 1);
    EXPECT_EQ(fired, "a1A3");
    EXPECT_EQ(s->getTimerCount(), 2u);
    // Pausing first shows that forgetTarget drops the paused flag together with the timers.
    s->pauseTarget(A);
    s->forgetTarget(A);
    EXPECT_FALSE(s->hasTarget(A));
    EXPECT_FALSE(s->isTargetPaused(A));
    EXPECT_EQ(s->getTimerCount(), 0u);
}
