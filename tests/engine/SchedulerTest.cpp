// Scheduler: per-frame updates, timers and their counting, and changes made during a tick.
#include "engine/actions/Actions.h"
#include "engine/scheduler/Scheduler.h"
#include "tests/engine/Probes.h"
#include "tests/support/Headless.h"

using namespace engine;
using probes::WatchedNode;
using testsupport::kStep;

namespace {

// Drives a headless scene through simulated time and checks when, how often and in what order
// scheduled callbacks run. A test puts WatchedNode probes in the scene, schedules lambdas that
// write names into rec, moves time on with step, advance or mainLoop, then compares the recorded
// names, counts and times. Many expectations rest on one rule: the tick that first visits a timer
// does not count towards its interval, while an update scheduled before a tick already runs in it.
// Step counts are therefore often one higher than the plain time suggests.
class SchedulerTest : public testsupport::HeadlessScene {
protected:
    // Without a parent the node goes directly under the scene, so it is running and its timers
    // count from the next tick. The raw pointer is good only while the tree holds the node.
    WatchedNode* addNode(const std::string& name, Node* parent = nullptr) {
        auto* n = WatchedNode::create(nullptr, name);
        (parent ? parent : scene)->addChild(n);
        return n;
    }
    Scheduler* scheduler() const { return director()->getScheduler(); }
};

TEST_F(SchedulerTest, OneShotCreatedBeforeEnterCountsFromTheEnter) {
    // The RefPtr holds the node through the 45 steps in which no parent does.
    RefPtr<WatchedNode> node = WatchedNode::create(nullptr, "late");
    float arg = 0;
    node->scheduleOnce([&](float dt) { arg = dt; rec.mark("fire"); }, 1.f, "later");
    step(45);  // the node is not in the scene yet: its timer is paused
    scene->addChild(node.get());
    const double entered = now();
    advance(2.0);
    ASSERT_EQ(rec.count("fire"), 1u);
    // The 45 steps outside the scene are 0.75 s. Had they counted, the timer would fire 0.25 s
    // after the enter instead of 1 s.
    EXPECT_NEAR(rec.timeOf("fire") - entered, 1.0, 1e-4);
    EXPECT_FLOAT_EQ(arg, 1.f);
}

TEST_F(SchedulerTest, SchedulingAPendingOneShotAgainKeepsOneTimerAndItsTime) {
    auto* node = addNode("n");
    const double start = now();
    auto fire = [&](float) { rec.mark("fire"); };
    node->scheduleOnce(fire, 1.f, "once");
    step(30);
    node->scheduleOnce(fire, 1.f, "once");  // a second request 0.5 s later
    EXPECT_EQ(scheduler()->timerCount(), 1u);
    advance(3.0);
    ASSERT_EQ(rec.count("fire"), 1u);
    // A second request that restarted the timer would give 1.5 here, and one that added a timer
    // would give two marks.
    EXPECT_NEAR(rec.timeOf("fire") - start, 1.0, 1e-4) << "counted from the first request";
}

TEST_F(SchedulerTest, OneShotScheduledAgainFromItsOwnCallbackFiresAgain) {
    auto* node = addNode("n");
    int fired = 0;
    // A named std::function, because the callback passes itself to scheduleOnce again. It is
    // captured by reference, so it has to outlive the advance below.
    std::function<void(float)> fire = [&](float) {
        rec.mark("fire");
        // The request is made under the key that is just firing. It must not be dropped as a
        // repeat of a pending one-shot, and the counter stops the chain after the second call.
        if (++fired == 1) node->scheduleOnce(fire, 0.5f, "again");
    };
    node->scheduleOnce(fire, 0.5f, "again");
    advance(3.0);
    ASSERT_EQ(rec.count("fire"), 2u);
    // The new timer is first visited in the tick that scheduled it, so it counts from the next.
    EXPECT_NEAR(rec.entries()[1].time - rec.entries()[0].time, 0.5, 1e-4);
    EXPECT_FALSE(node->isScheduled("again"));
}

TEST_F(SchedulerTest, IntervalTimerCatchesUpWithinOneLongTick) {
    auto* node = addNode("n");
    std::vector<float> args;
    node->schedule([&](float dt) { args.push_back(dt); }, 0.1f, "tick");
    step(1);  // the tick of the first visit does not count
    // One tick of 0.35 s holds three whole intervals, and each call receives the interval, not the
    // length of the tick. The 0.05 s left over joins the next 0.05 s to make the fourth call.
    director()->mainLoop(0.35f);
    EXPECT_EQ(args, (std::vector<float>{0.1f, 0.1f, 0.1f}));
    director()->mainLoop(0.05f);
    EXPECT_EQ(args.size(), 4u) << "the remainder of the long tick was kept";
}

TEST_F(SchedulerTest, RepeatAndDelayGiveRepeatPlusOneCalls) {
    auto* node = addNode("n");
    std::vector<float> args;
    node->schedule([&](float dt) { args.push_back(dt); }, 0.1f, 2, 0.5f, "r");
    advance(2.0);
    // The first call comes after the delay and receives it as its dt. The two repeats follow at
    // the interval, so a repeat of 2 gives three calls, after which the timer is gone.
    EXPECT_EQ(args, (std::vector<float>{0.5f, 0.1f, 0.1f}));
    EXPECT_FALSE(node->isScheduled("r"));
}

TEST_F(SchedulerTest, SelectorTimersAreKeyedByTargetAndSelector) {
    auto* a = addNode("a");
    auto* b = addNode("b");
    a->onTick = [&](float) { rec.mark("a"); };
    b->onTick = [&](float) { rec.mark("b"); };
    a->schedule(schedule_selector(WatchedNode::tick), 0.5f);
    b->schedule(schedule_selector(WatchedNode::tick), 0.5f);
    a->schedule(schedule_selector(WatchedNode::tick), 0.25f);  // same timer, new interval
    EXPECT_EQ(scheduler()->timerCount(), 2u);
    // The extra step pays for the first visit, leaving a full second: four calls at 0.25 s for a,
    // two at 0.5 s for b. A leftover 0.5 s timer on a would raise its count to six.
    advance(1.0 + kStep);
    EXPECT_EQ(rec.count("a"), 4u);
    EXPECT_EQ(rec.count("b"), 2u);
    a->unschedule(schedule_selector(WatchedNode::tick));
    EXPECT_FALSE(a->isScheduled(schedule_selector(WatchedNode::tick)));
    EXPECT_TRUE(b->isScheduled(schedule_selector(WatchedNode::tick)));
}

TEST_F(SchedulerTest, UnschedulingInsideACallbackIsSafe) {
    auto* node = addNode("n");
    node->schedule([&](float) { rec.mark("first"); }, "first");
    node->schedule(
        [&](float) {
            rec.mark("second");
            // The callback removes its own timer, one that already ran in this tick and one still
            // waiting for its turn. The waiting one must not run any more, so "third" is never
            // recorded.
            node->unschedule("second");
            node->unschedule("first");
            node->unschedule("third");
            node->unscheduleUpdate();
        },
        "second");
    node->schedule([&](float) { rec.mark("third"); }, "third");
    node->onUpdate = [&](float) { rec.mark("update"); };
    node->scheduleUpdate();
    step(1);  // first visit of the timers; the update runs
    step(1);
    step(3);
    EXPECT_EQ(rec.names(), (std::vector<std::string>{"update", "update", "first", "second"}));
    EXPECT_EQ(scheduler()->timerCount(), 0u);
}

TEST_F(SchedulerTest, UnscheduleAllOnANodeSparesItsChild) {
    auto* parent = addNode("parent");
    auto* child = addNode("child", parent);
    parent->schedule([&](float) { rec.mark("parent timer"); }, "t");
    // Both nodes use the key "t", so a removal that matched the key without the target would also
    // stop the child.
    child->schedule([&](float) { rec.mark("child timer"); }, "t");
    parent->onUpdate = [&](float) { rec.mark("parent update"); };
    child->onUpdate = [&](float) { rec.mark("child update"); };
    parent->scheduleUpdate();
    child->scheduleUpdate();
    parent->unscheduleAllCallbacks();
    rec.clear();
    step(3);
    EXPECT_EQ(rec.count("parent timer") + rec.count("parent update"), 0u);
    EXPECT_EQ(rec.count("child update"), 3u);
    // Three steps give two timer calls, since the first only visits the timer, but three updates.
    EXPECT_EQ(rec.count("child timer"), 2u);
}

TEST_F(SchedulerTest, OneTickRunsActionsThenUpdatesByPriorityThenTimers) {
    auto* a = addNode("a");
    auto* b = addNode("b");
    auto* c = addNode("c");
    auto* d = addNode("d");
    a->schedule([&](float) { rec.mark("timer a"); }, "t");
    d->schedule([&](float) { rec.mark("timer d"); }, "t");
    c->onUpdate = [&](float) { rec.mark("update c (10)"); };
    a->onUpdate = [&](float) { rec.mark("update a (0)"); };
    b->onUpdate = [&](float) { rec.mark("update b (0)"); };
    d->onUpdate = [&](float) { rec.mark("update d (-5)"); };
    c->scheduleUpdateWithPriority(10);
    a->scheduleUpdate();
    b->scheduleUpdate();
    d->scheduleUpdateWithPriority(-5);
    // Uses up the first visit of both timers, so that they fire in the recorded tick along with
    // the action and the updates.
    step(1);
    a->runAction(CallFunc::create([&] { rec.mark("action"); }));
    rec.clear();
    step(1);
    // Updates run from the lowest priority to the highest, whatever order they were scheduled in.
    // Nodes a and b share priority 0 and keep their scheduling order.
    EXPECT_EQ(rec.names(), (std::vector<std::string>{"action", "update d (-5)", "update a (0)", "update b (0)",
                                                     "update c (10)", "timer a", "timer d"}));
}

TEST_F(SchedulerTest, SchedulingAnUpdateWithANewPriorityMovesIt) {
    auto* a = addNode("a");
    auto* b = addNode("b");
    auto* c = addNode("c");
    a->onUpdate = [&](float) { rec.mark("a"); };
    b->onUpdate = [&](float) { rec.mark("b"); };
    c->onUpdate = [&](float) { rec.mark("c"); };
    a->scheduleUpdateWithPriority(0);
    b->scheduleUpdateWithPriority(5);
    // The entry moves from 0 to 10 and is not doubled: a runs once, behind b at 5 and c at 7.
    a->scheduleUpdateWithPriority(10);
    c->scheduleUpdateWithPriority(7);
    a->scheduleUpdateWithPriority(10);  // same priority again: nothing changes
    step(1);
    EXPECT_EQ(rec.names(), (std::vector<std::string>{"b", "c", "a"}));
}

TEST_F(SchedulerTest, UpdateScheduledDuringATickStartsWithTheNextTick) {
    auto* a = addNode("a");
    auto* b = addNode("b");
    b->onUpdate = [&](float) { rec.mark("b"); };
    a->onUpdate = [&](float) {
        rec.mark("a");
        // Priority -1 sorts b ahead of a, whose turn has already come, so b first runs in the next
        // tick, before a. The repeated call in that tick changes nothing.
        b->scheduleUpdateWithPriority(-1);
    };
    a->scheduleUpdate();
    step(1);
    EXPECT_EQ(rec.names(), (std::vector<std::string>{"a"}));
    step(1);
    EXPECT_EQ(rec.names(), (std::vector<std::string>{"a", "b", "a"}));
}

TEST_F(SchedulerTest, PausedNodeStopsCountingAndResumesWhereItWas) {
    auto* node = addNode("n");
    node->scheduleOnce([&](float) { rec.mark("fire"); }, 1.f, "once");
    const double start = now();
    step(31);  // first visit + 0.5 s
    node->pause();
    step(120);
    EXPECT_EQ(rec.count("fire"), 0u);
    node->resume();
    advance(1.0);
    ASSERT_EQ(rec.count("fire"), 1u);
    // Half a second counted, 120 paused steps (2 s), then the remaining half: 0.5 + 2 + 0.5 = 3. A
    // timer that restarted on resume would not fire within the last second.
    EXPECT_NEAR(rec.timeOf("fire") - start, 3.0, 1e-4);
}

TEST_F(SchedulerTest, TimeScaleStretchesTheTick) {
    auto* node = addNode("n");
    node->scheduleOnce([&](float) { rec.mark("fire"); }, 1.f, "once");
    scheduler()->setTimeScale(2.f);
    // One step for the first visit, then 30 steps of 1/60 s, which at scale 2 add up to the full 1
    // s delay.
    step(31);
    EXPECT_EQ(rec.count("fire"), 1u);
}

}  // namespace
