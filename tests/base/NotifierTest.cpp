/*
 * Checks how a notifier delivers events, above all when its observers change while a delivery is
 * under way. The recorders of a test write to one shared log, so the order of its lines is the
 * order of delivery. A hook that runs inside a handler lets a test leave, join or notify again in
 * the middle of the walk, and the log then shows who was still reached.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/Notifier.h"
#include "base/Observer.h"

namespace {

// Records every event as "label:name:event:text"; an optional hook runs inside the handler.
struct Recorder : Observer {
    Recorder(std::string label, std::vector<std::string>* log) : label(std::move(label)), log(log) {}
    // Leaving here keeps a notifier from holding a pointer to a dead recorder; the recorders are
    // locals of the test body and die before the fixture's notifier.
    ~Recorder() override { UnRegediterAllNotifier(); }
    void MyOnEvnet(const std::string& name, uint32_t event, const std::string& text) override {
        // The line is written before the hook runs, so an event sent from the hook shows up after
        // the one that caused it.
        log->push_back(label + ":" + name + ":" + std::to_string(event) + ":" + text);
        if (hook) hook(event);
    }
    std::string label;
    std::vector<std::string>* log;
    std::function<void(uint32_t)> hook;
};

struct NotifierTest : ::testing::Test {
    std::vector<std::string> log;
    Notifier notifier;
    void SetUp() override { notifier.SetName("N"); }
};

TEST_F(NotifierTest, DeliversInRegistrationOrderWithNameAndText) {
    Recorder a("a", &log), b("b", &log);
    a.RegediterNotifier(&notifier);
    b.RegediterNotifier(&notifier);
    notifier.Notify(7, "x");
    EXPECT_EQ(log, (std::vector<std::string>{"a:N:7:x", "b:N:7:x"}));
}

TEST_F(NotifierTest, ObserverRegisteredTwiceHearsTwiceAndLeavesCompletely) {
    Recorder a("a", &log);
    // Two registrations make two entries, and the one call to leave takes out both: the log stays
    // at 2 lines after event 2.
    a.RegediterNotifier(&notifier);
    a.RegediterNotifier(&notifier);
    notifier.Notify(1, "");
    EXPECT_EQ(log.size(), 2u);
    a.UnRegediterAllNotifier();
    notifier.Notify(2, "");
    EXPECT_EQ(log.size(), 2u);
    a.UnRegediterAllNotifier();  // a second call reaches nothing
}

TEST_F(NotifierTest, NullNotifierChangesNothing) {
    Recorder a("a", &log);
    a.RegediterNotifier(nullptr);
    a.UnRegediterAllNotifier();
    EXPECT_TRUE(log.empty());
}

TEST_F(NotifierTest, ObserverLeavingInsideItsHandlerKeepsTheWalkValid) {
    Recorder a("a", &log), b("b", &log), c("c", &log);
    a.RegediterNotifier(&notifier);
    b.RegediterNotifier(&notifier);
    c.RegediterNotifier(&notifier);
    // Here b goes while the walk stands on its entry. If the list simply closed up under a walk by
    // index, c would move into b's place and miss event 1.
    b.hook = [&](uint32_t) { b.UnRegediterAllNotifier(); };
    notifier.Notify(1, "");
    notifier.Notify(2, "");
    EXPECT_EQ(log, (std::vector<std::string>{"a:N:1:", "b:N:1:", "c:N:1:", "a:N:2:", "c:N:2:"}));
}

TEST_F(NotifierTest, ObserverRemovingALaterOneInsideAHandlerSkipsIt) {
    Recorder a("a", &log), b("b", &log);
    a.RegediterNotifier(&notifier);
    b.RegediterNotifier(&notifier);
    a.hook = [&](uint32_t) { b.UnRegediterAllNotifier(); };
    notifier.Notify(1, "");
    EXPECT_EQ(log, (std::vector<std::string>{"a:N:1:"}));
}

TEST_F(NotifierTest, ObserverAddedDuringDeliveryIsNotCalledByIt) {
    Recorder a("a", &log), late("late", &log);
    a.RegediterNotifier(&notifier);
    a.hook = [&](uint32_t e) {
        // Without the test for event 1, the second event would register the late observer again.
        if (e == 1) late.RegediterNotifier(&notifier);
    };
    notifier.Notify(1, "");
    EXPECT_EQ(log, (std::vector<std::string>{"a:N:1:"}));
    notifier.Notify(2, "");
    EXPECT_EQ(log, (std::vector<std::string>{"a:N:1:", "a:N:2:", "late:N:2:"}));
}

TEST_F(NotifierTest, NestedEventIsDeliveredCompletelyBeforeTheOuterContinues) {
    Recorder a("a", &log), b("b", &log);
    a.RegediterNotifier(&notifier);
    b.RegediterNotifier(&notifier);
    a.hook = [&](uint32_t e) {
        // The test for event 1 also ends the recursion, since this same hook runs for event 2.
        if (e == 1) notifier.Notify(2, "inner");
    };
    notifier.Notify(1, "outer");
    EXPECT_EQ(log, (std::vector<std::string>{"a:N:1:outer", "a:N:2:inner", "b:N:2:inner", "b:N:1:outer"}));
}

TEST_F(NotifierTest, LeavingDuringANestedDeliveryIsHonouredByTheOuterOne) {
    Recorder a("a", &log), b("b", &log), c("c", &log);
    a.RegediterNotifier(&notifier);
    b.RegediterNotifier(&notifier);
    c.RegediterNotifier(&notifier);
    a.hook = [&](uint32_t e) {
        if (e == 1) notifier.Notify(2, "");
    };
    b.hook = [&](uint32_t e) {
        // This removal happens in the inner walk, before either walk has reached c. The outer walk
        // has to notice it too, so c has no line for event 1 or event 2.
        if (e == 2) c.UnRegediterAllNotifier();
    };
    notifier.Notify(1, "");
    EXPECT_EQ(log, (std::vector<std::string>{"a:N:1:", "a:N:2:", "b:N:2:", "b:N:1:"}));
}

TEST(NotifierLifetimeTest, NotifierDestroyedBeforeItsObserversLeavesNoEntry) {
    std::vector<std::string> log;
    Recorder a("a", &log);
    Notifier kept;
    kept.SetName("kept");
    {
        Notifier gone;
        // The short-lived notifier is registered on both sides of the kept one, so its end has to
        // clear two separate entries and leave the one between them.
        a.RegediterNotifier(&gone);
        a.RegediterNotifier(&kept);
        a.RegediterNotifier(&gone);
    }
    // Leaving everything must reach only the notifier still alive (ASan would see a dead one).
    kept.Notify(3, "");
    a.UnRegediterAllNotifier();
    kept.Notify(4, "");
    EXPECT_EQ(log, (std::vector<std::string>{"a:kept:3:"}));
}

}  // namespace
