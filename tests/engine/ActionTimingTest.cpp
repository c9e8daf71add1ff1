// Action timing: when actions start, step, end and stop, and the values they leave behind.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "engine/actions/Actions.h"
#include "tests/engine/Probes.h"
#include "tests/support/Headless.h"

using namespace engine;
using probes::ProbeAction;
using testsupport::kStep;
using testsupport::Recorder;

namespace {

// One row of the table below. The first step adds no time, so after step n the action has counted
// (n - 1) / 60 s, and an action of d seconds ends on step 60 d + 1: 0.5 s gives 31 and 1 s gives
// 61.
struct TimingCase {
    const char* name;
    /// Prepares the node (and may run extra actions on it); returns the action to run.
    std::function<Action*(Node*, Recorder&)> make;
    /// The step (frame) after which the node has no running action any more.
    int endsOnStep;
    /// Called after every step with its number (1-based).
    std::function<void(int, Node*, Recorder&)> probe;
    // Called once after the last step for the final values. Like probe, it may be null.
    std::function<void(Node*, Recorder&)> atEnd;
};

// Keeps a reference to the recorder and the bare text pointer, so both must outlive the action;
// the callers pass the fixture's recorder and string literals.
std::function<void()> mark(Recorder& rec, const char* what) {
    return [&rec, what] { rec.mark(what); };
}

// fmod keeps the sign of its input, so negative angles need one more turn: -190 stays -190 and
// becomes 170, while 730 becomes 10.
float wrap360(float deg) {
    float r = std::fmod(deg, 360.f);
    return r < 0 ? r + 360.f : r;
}

// Each name becomes part of a GoogleTest test name, so it must be unique and hold only letters,
// digits and underscores.
const TimingCase kCases[] = {
    {"MoveToOneSecondEndsOnStep61",
     [](Node* n, Recorder&) { return MoveTo::create(1.f, Vec2(60, -30)); }, 61,
     [](int step, Node* n, Recorder&) {
         if (step == 1) { EXPECT_NEAR(n->getPositionX(), 0.f, 1e-4) << "the first step adds no time"; }
         // 30 counted steps are 0.5 s, half of the way to 60.
         if (step == 31) { EXPECT_NEAR(n->getPositionX(), 30.f, 1e-3); }
     },
     [](Node* n, Recorder&) { EXPECT_EQ(n->getPosition(), Vec2(60, -30)); }},

    {"MoveToEndsExactlyOnItsTarget",
     [](Node* n, Recorder&) {
         // These decimals have no exact float form, so start plus distance could round to a
         // neighbour of the target. The case asks for equality, not nearness. 0.7 s is 42 counted
         // steps, hence 43.
         n->setPosition(0.1f, 0.7f);
         return MoveTo::create(0.7f, Vec2(333.3f, 17.9f));
     },
     43, nullptr, [](Node* n, Recorder&) { EXPECT_EQ(n->getPosition(), Vec2(333.3f, 17.9f)); }},

    {"SpawnLastsAsLongAsItsLongestMember",
     [](Node* n, Recorder& rec) {
         return Spawn::create(MoveBy::create(0.5f, Vec2(50, 0)), FadeTo::create(1.f, 0), CallFunc::create(mark(rec, "call")));
     },
     61,
     [](int step, Node* n, Recorder& rec) {
         if (step == 1) { EXPECT_EQ(rec.count("call"), 1u) << "the instant member fires at the start"; }
         if (step == 31) {
             EXPECT_FLOAT_EQ(n->getPositionX(), 50.f) << "the short member is over at 0.5 s";
             // Half of the fade from 255 to 0 is 127.5, which a byte cannot hold; the tolerance
             // allows either neighbour.
             EXPECT_NEAR(n->getOpacity(), 127, 1);
         }
     },
     [](Node* n, Recorder& rec) {
         EXPECT_EQ(n->getOpacity(), 0);
         EXPECT_EQ(rec.count("call"), 1u);
     }},

    {"RepeatOfCallFuncFiresThreeCalls",
     [](Node* n, Recorder& rec) { return Repeat::create(CallFunc::create(mark(rec, "call")), 3); }, 1, nullptr,
     [](Node* n, Recorder& rec) { EXPECT_EQ(rec.count("call"), 3u); }},

    {"RepeatCountsTimedIterations",
     [](Node* n, Recorder& rec) {
         // One round is 6 counted steps, so three rounds take 18 and the action ends on step 19.
         return Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create(mark(rec, "call"))), 3);
     },
     19,
     [](int step, Node* n, Recorder& rec) {
         // Iteration k ends when k * 0.1 s have been counted: steps 7, 13 and 19.
         size_t expected = step < 7 ? 0 : step < 13 ? 1 : step < 19 ? 2 : 3;
         EXPECT_EQ(rec.count("call"), expected) << "step " << step;
     },
     [](Node* n, Recorder& rec) { EXPECT_EQ(rec.count("call"), 3u); }},

    {"TwoMoveByOnOneNodeAddUp",
     [](Node* n, Recorder&) {
         n->setPosition(10, 10);
         // Started here, before the returned action, so both moves run together. Each must add its
         // own share instead of writing start plus distance: at 0.5 s x is 10 + 50 and y is 10 +
         // 40. The longer move sets the end step.
         n->runAction(MoveBy::create(0.5f, Vec2(0, 40)));
         return MoveBy::create(1.f, Vec2(100, 0));
     },
     61,
     [](int step, Node* n, Recorder&) {
         if (step == 31) {
             EXPECT_NEAR(n->getPositionX(), 60.f, 1e-3);
             EXPECT_NEAR(n->getPositionY(), 50.f, 1e-3);
         }
     },
     [](Node* n, Recorder&) {
         EXPECT_NEAR(n->getPositionX(), 110.f, 1e-3);
         EXPECT_NEAR(n->getPositionY(), 50.f, 1e-3);
     }},

    {"RotateToCrossesZeroTheShortWay",
     [](Node* n, Recorder&) {
         // From 350 to 10 the plain difference is -340, the short way +20. The node should pass
         // 360 half way and end at 370.
         n->setRotation(350);
         return RotateTo::create(1.f, 10);
     },
     61,
     [](int step, Node* n, Recorder&) {
         // Adding 1 before wrapping moves the expected value off the seam, where a tiny error
         // below 360 would read as almost 360 instead of almost 0.
         if (step == 31) { EXPECT_NEAR(wrap360(n->getRotation() + 1.f), 1.f, 1e-3) << "half way is 0 degrees"; }
     },
     [](Node* n, Recorder&) {
         EXPECT_NEAR(wrap360(n->getRotation()), 10.f, 1e-3);
         // The wrapped check alone would also accept a long turn down to 10. A distance of 20 from
         // the start leaves only 370.
         EXPECT_NEAR(std::fabs(n->getRotation() - 350.f), 20.f, 1e-3);
     }},

    {"RotateToBackwardsTheShortWay",
     [](Node* n, Recorder&) {
         // The mirror case: the plain difference is 340, the short way -20, so the raw angle ends
         // at -190, which wraps to 170.
         n->setRotation(-170);
         return RotateTo::create(1.f, 170);
     },
     61, nullptr,
     [](Node* n, Recorder&) {
         EXPECT_NEAR(wrap360(n->getRotation()), 170.f, 1e-3);
         EXPECT_NEAR(n->getRotation(), -190.f, 1e-3);
     }},

    {"RotateToTargetBeyondOneTurnStillShort",
     [](Node* n, Recorder&) { return RotateTo::create(1.f, 730); }, 61,
     [](int step, Node* n, Recorder&) {
         // 730 is two full turns plus 10, so from 0 the node turns only 10 degrees and is at 5
         // half way.
         if (step == 31) { EXPECT_NEAR(n->getRotation(), 5.f, 1e-3); }
     },
     [](Node* n, Recorder&) { EXPECT_NEAR(wrap360(n->getRotation()), 10.f, 1e-3); }},

    {"FadeInFromOneHundredEndsAt255",
     [](Node* n, Recorder&) {
         // FadeIn must start from the opacity the node has, not from 0.
         n->setOpacity(100);
         return FadeIn::create(1.f);
     },
     61,
     [](int step, Node* n, Recorder&) {
         if (step == 31) { EXPECT_EQ(n->getOpacity(), 177) << "100 + 155 / 2, truncated"; }
     },
     [](Node* n, Recorder&) { EXPECT_EQ(n->getOpacity(), 255); }},

    {"ZeroLengthIntervalStartsUpdatesWithOneAndStops",
     [](Node* n, Recorder& rec) { return ProbeAction::create(0.f, &rec, "zero", true); }, 1, nullptr,
     [](Node* n, Recorder& rec) {
         // Start, one update with the final value 1 and stop all fall within the first step. The
         // last argument of ProbeAction::create is what puts updates in the record; the probes
         // made without it record only start and stop.
         EXPECT_EQ(rec.names(), (std::vector<std::string>{"zero start", "zero update 1.000", "zero stop"}));
     }},

    {"CallFuncEndsOnItsFirstStep",
     [](Node* n, Recorder& rec) { return CallFunc::create(mark(rec, "call")); }, 1, nullptr,
     [](Node* n, Recorder& rec) { EXPECT_EQ(rec.count("call"), 1u); }},

    {"ZeroLengthMemberRunsAtItsPointInTheSequence",
     [](Node* n, Recorder& rec) {
         return Sequence::create(MoveBy::create(0.5f, Vec2(10, 0)), ProbeAction::create(0.f, &rec, "zero", true),
                                 CallFunc::create(mark(rec, "call")), FadeTo::create(0.5f, 0));
     },
     61,
     [](int step, Node* n, Recorder& rec) {
         // Step 30 has counted 29/60 s, just short of the 0.5 s move. One step later the move is
         // complete, and both zero-length members have run in their order.
         if (step == 30) { EXPECT_EQ(rec.count("call"), 0u); }
         if (step == 31) {
             EXPECT_EQ(rec.names(), (std::vector<std::string>{"zero start", "zero update 1.000", "zero stop", "call"}));
             EXPECT_FLOAT_EQ(n->getPositionX(), 10.f);
         }
     },
     [](Node* n, Recorder& rec) { EXPECT_EQ(n->getOpacity(), 0); }},

    {"EaseBackOutOvershootsAndSettlesOnOne",
     [](Node* n, Recorder&) {
         n->setScale(0.8f);
         // The ease bends the time of the whole 0.4 s sequence, not of each scale: 24 counted
         // steps, ending on step 25.
         return EaseBackOut::create(Sequence::create(ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.2f, 1.0f)));
     },
     25,
     [](int step, Node* n, Recorder& rec) {
         // The probe captures nothing, so static variables carry the minimum from step to step.
         // Step 1 sets it back to a value above every scale expected here, which lets a repeated
         // run start afresh.
         static float lowest;
         static int lowestStep;
         if (step == 1) lowest = 10.f;
         // 0.05 s is 0.125 of the sequence, which back-out turns into about 0.493. That is 0.986
         // of the first half, so the scale is 0.8 + 0.3 * 0.986.
         if (step == 4) { EXPECT_NEAR(n->getScale(), 1.0958f, 5e-4) << "at 0.05 s"; }
         // The first 8 steps are left out because the scale starts at 0.8, lower than the dip
         // being looked for.
         if (step > 8 && n->getScale() < lowest) {
             lowest = n->getScale();
             lowestStep = step;
         }
         if (step == 25) {
             // Back-out peaks at about 1.1 when 0.58 of the time has gone. The second scale then
             // gets 1.2 as its own progress, giving 1.1 - 0.1 * 1.2 = 0.98, at 0.58 * 0.4 s =
             // 0.232 s.
             EXPECT_NEAR(lowest, 0.980f, 1e-3);
             EXPECT_NEAR((lowestStep - 1) * kStep, 0.232f, 0.01f);
         }
     },
     [](Node* n, Recorder&) {
         EXPECT_EQ(n->getScaleX(), 1.0f);
         EXPECT_EQ(n->getScaleY(), 1.0f);
     }},

    {"JumpByPeaksAtQuarterAndLands",
     [](Node* n, Recorder&) { return JumpBy::create(1.f, Vec2(80, 0), 50, 2); }, 61,
     [](int step, Node* n, Recorder&) {
         // Two jumps share the second, so each lasts 0.5 s: step 16 (0.25 s) is half way through
         // the first and step 31 is the landing between them.
         if (step == 16) { EXPECT_NEAR(n->getPositionY(), 50.f, 1e-2) << "top of the first jump"; }
         if (step == 31) { EXPECT_NEAR(n->getPositionY(), 0.f, 1e-2) << "between the jumps"; }
     },
     [](Node* n, Recorder&) { EXPECT_EQ(n->getPosition(), Vec2(80, 0)); }},

    {"BezierToEndsOnItsEndPoint",
     [](Node* n, Recorder&) {
         n->setPosition(100, 100);
         // The end point comes first, then the two control points, all as absolute positions. Half
         // way the four points weigh 1/8, 3/8, 3/8 and 1/8, so x is 12.5 + 56.25 + 93.75 + 37.5 =
         // 200.
         return BezierTo::create(1.f, BezierConfig{Vec2(300, 100), Vec2(150, 300), Vec2(250, 300)});
     },
     61,
     [](int step, Node* n, Recorder&) {
         if (step == 31) {
             EXPECT_NEAR(n->getPositionX(), 200.f, 1e-2);
             EXPECT_NEAR(n->getPositionY(), 250.f, 1e-2);  // 100 + 3/8 * 200 * 2
         }
     },
     [](Node* n, Recorder&) {
         EXPECT_NEAR(n->getPositionX(), 300.f, 1e-3);
         EXPECT_NEAR(n->getPositionY(), 100.f, 1e-3);
     }},

    {"ScaleByEndsAtStartTimesFactor",
     [](Node* n, Recorder&) {
         n->setScale(1.5f, 0.5f);
         // The factors multiply the scale the node has at the start: 1.5 * 2 = 3 and 0.5 * 3 =
         // 1.5.
         return ScaleBy::create(0.5f, 2.f, 3.f);
     },
     31, nullptr,
     [](Node* n, Recorder&) {
         EXPECT_FLOAT_EQ(n->getScaleX(), 3.f);
         EXPECT_FLOAT_EQ(n->getScaleY(), 1.5f);
     }},

    {"TintToTruncatesItsChannels",
     [](Node* n, Recorder&) {
         n->setColor(Color3B(0, 255, 100));
         return TintTo::create(1.f, 255, 0, 101);
     },
     61,
     [](int step, Node* n, Recorder&) {
         // The exact values are 127.5, 127.5 and 100.5. All are cut down, whether the channel
         // rises or falls.
         if (step == 31) { EXPECT_EQ(n->getColor(), Color3B(127, 127, 100)); }
     },
     [](Node* n, Recorder&) { EXPECT_EQ(n->getColor(), Color3B(255, 0, 101)); }},

    {"BlinkRestoresVisibility",
     [](Node* n, Recorder&) { return Blink::create(1.f, 3); }, 61,
     [](int step, Node* n, Recorder&) {
         // Each third of the time is hidden in its first half and shown in its second.
         if (step == 10) { EXPECT_FALSE(n->isVisible()); }  // 0.15 s
         if (step == 20) { EXPECT_TRUE(n->isVisible()); }  // 0.32 s
     },
     [](Node* n, Recorder&) { EXPECT_TRUE(n->isVisible()); }},
};

// GoogleTest finds this by its name and prints the case name in messages instead of the raw bytes
// of the struct.
void PrintTo(const TimingCase& c, std::ostream* os) { *os << c.name; }

class ActionTiming : public testsupport::Headless, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(ActionTiming, EndsOnItsStepWithItsValues) {
    const TimingCase& c = GetParam();
    auto* scene = Scene::create();
    auto* node = Node::create();
    scene->addChild(node);
    runScene(scene);
    Action* action = c.make(node, rec);
    // A make function may return null if it has already started all it needs on the node.
    if (action) node->runAction(action);
    for (int step = 1; step <= c.endsOnStep; ++step) {
        // Checked before every step, so an early end stops the test with the step at which it was
        // noticed. Together with the count of 0 after the loop this pins the end to exactly
        // endsOnStep.
        ASSERT_GT(node->getNumberOfRunningActions(), 0u) << "ended before step " << step;
        // The loop variable hides the fixture's method of the same name, so the call must be
        // qualified.
        testsupport::Headless::step(1);
        if (c.probe) c.probe(step, node, rec);
    }
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u) << "still running after step " << c.endsOnStep;
    if (c.atEnd) c.atEnd(node, rec);
}

INSTANTIATE_TEST_SUITE_P(Cases, ActionTiming, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.name); });

// --- cases outside the table ----------------------------------------------------------------------

using Actions = testsupport::HeadlessNode;

// The lambdas check the node in the middle of the step: each must see the members before it
// finished and those after it untouched, though all run within one call of mainLoop.
TEST_F(Actions, HugeStepRunsEveryMemberInOrderAndEndsAtFinalValues) {
    std::vector<std::string> seen;
    auto* seq = Sequence::create(
        MoveBy::create(0.5f, Vec2(40, 20)), CallFunc::create([&] {
            seen.push_back("first");
            EXPECT_EQ(node->getPosition(), Vec2(40, 20)) << "the move is over before the first call";
        }),
        ProbeAction::create(0.f, &rec, "zero", true), CallFunc::create([&] {
            seen.push_back("second");
            EXPECT_EQ(node->getOpacity(), 255) << "the fade has not begun at the second call";
        }),
        FadeTo::create(0.5f, 30));
    node->runAction(seq);
    director()->mainLoop(kStep);  // the first step adds no time
    EXPECT_TRUE(seen.empty());
    // 1000 s pass the whole 1 s sequence at once, so no member gets a step of its own.
    director()->mainLoop(1000.f);
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(rec.names(), (std::vector<std::string>{"zero start", "zero update 1.000", "zero stop"}));
    EXPECT_EQ(node->getPosition(), Vec2(40, 20));
    EXPECT_EQ(node->getOpacity(), 30);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, NestedSequenceJumpedOverKeepsItsCallsInOrder) {
    // The inner sequence begins and ends within the single 5 s step, so its first call must still
    // come before its last, and both before the outer one.
    auto* inner = Sequence::create(CallFunc::create([&] { rec.mark("a"); }), DelayTime::create(0.2f),
                                   CallFunc::create([&] { rec.mark("b"); }));
    node->runAction(Sequence::create(DelayTime::create(0.1f), inner, CallFunc::create([&] { rec.mark("c"); })));
    step(1);
    director()->mainLoop(5.f);
    EXPECT_EQ(rec.names(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(Actions, RepeatWithLargestCountRunsWithoutOverflow) {
    // 4294967295 rounds of 0.1 s make about 4.29e8 s, which is why the duration must be finite and
    // above 4.0e8.
    auto* r = Repeat::create(Sequence::create(DelayTime::create(0.1f), CallFunc::create([&] { rec.mark("tick"); })),
                             std::numeric_limits<unsigned int>::max());
    EXPECT_GT(r->getDuration(), 4.0e8f);
    EXPECT_TRUE(std::isfinite(r->getDuration()));
    node->runAction(r);
    step(601);  // 10 s counted
    // 600 counted steps are 10 s, or 100 rounds of 0.1 s. The action itself must remain far from
    // done.
    EXPECT_EQ(rec.count("tick"), 100u);
    EXPECT_EQ(r->iterationsDone(), 100u);
    EXPECT_FALSE(r->isDone());
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(Actions, RepeatForeverCarriesOvershootIntoTheNextLoop) {
    node->runAction(RepeatForever::create(
        Sequence::create(DelayTime::create(0.25f), CallFunc::create([&] { rec.mark("loop"); }))));
    step(1);
    // A loop ends every 0.25 s of counted time, without losing what each loop overshoots.
    for (int i = 0; i < 78; ++i) step(1);  // 1.3 s
    // A loop is 15 counted steps, so 78 steps hold 5.2 loops. The 12 steps that follow make 90,
    // exactly 6 loops; time lost at the loop ends would leave the sixth call missing.
    EXPECT_EQ(rec.count("loop"), 5u);
    step(12);  // 1.5 s
    EXPECT_EQ(rec.count("loop"), 6u);
}

// A loop without length must give way after one round per frame, or the first step would never
// return.
TEST_F(Actions, RepeatForeverOfAnInstantFiresOncePerFrame) {
    node->runAction(RepeatForever::create(Sequence::create(CallFunc::create([&] { rec.mark("call"); }))));
    step(1);
    EXPECT_EQ(rec.count("call"), 1u);
    step(4);
    EXPECT_EQ(rec.count("call"), 5u);
}

TEST_F(Actions, StopAllActionsStopsTheRunningMember) {
    node->runAction(Sequence::create(ProbeAction::create(0.2f, &rec, "first"), ProbeAction::create(1.f, &rec, "second"),
                                     ProbeAction::create(1.f, &rec, "third")));
    node->runAction(EaseBackOut::create(ProbeAction::create(1.f, &rec, "eased")));
    node->runAction(Spawn::create(ProbeAction::create(1.f, &rec, "left"), ProbeAction::create(0.5f, &rec, "right")));
    // 19 counted steps are about 0.32 s: past the 0.2 s first member, but short of the 0.5 s right
    // one, so both members of the spawn still run.
    step(20);  // the first member is over, the second runs
    // Drops the starts and the first member's normal stop, leaving only what stopAllActions
    // causes.
    rec.clear();
    node->stopAllActions();
    std::vector<std::string> stops = rec.names();
    // Sorted because the order in which separate actions are stopped is not what is tested. The
    // third member never started, so it must not appear.
    std::sort(stops.begin(), stops.end());
    EXPECT_EQ(stops, (std::vector<std::string>{"eased stop", "left stop", "right stop", "second stop"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(Actions, ReachingTheEndStopsEachMemberOnce) {
    node->runAction(Sequence::create(ProbeAction::create(0.1f, &rec, "a"), ProbeAction::create(0.1f, &rec, "b")));
    // The sequence is over on step 13; the further steps would show a second stop if there were
    // one.
    step(20);
    EXPECT_EQ(rec.names(), (std::vector<std::string>{"a start", "a stop", "b start", "b stop"}));
}

TEST_F(Actions, LaterActionWinsOnTheSameProperty) {
    node->runAction(MoveTo::create(1.f, Vec2(100, 0)));
    node->runAction(Place::create(Vec2(5, 5)));
    // The move is stepped first and writes its start, then Place overwrites it with (5, 5). Place
    // is over at once, so the one action left is the move.
    step(1);
    EXPECT_EQ(node->getPosition(), Vec2(5, 5));
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(Actions, ActionsCreatedOnANodeOutsideTheSceneWaitForItsEnter) {
    RefPtr<Node> outside = Node::create();  // the actions alone do not keep a node alive
    outside->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    step(30);
    EXPECT_EQ(outside->getPositionX(), 0.f);
    node->addChild(outside.get());
    // The 30 steps outside the scene must not count, not even as the first step without time: 31
    // steps from here are 30 counted ones, half of the move.
    step(31);
    EXPECT_NEAR(outside->getPositionX(), 30.f, 1e-3);
}

TEST_F(Actions, CountsAndTagsOfRunningActions) {
    auto* a = MoveBy::create(1.f, Vec2(1, 0));
    a->setTag(7);
    auto* b = DelayTime::create(1.f);
    b->setTag(7);
    node->runAction(a);
    node->runAction(b);
    node->runAction(DelayTime::create(0.5f));
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);
    EXPECT_EQ(node->getNumberOfRunningActionsByTag(7), 2u);
    // With two actions under one tag, lookup and the single stop take the one added first;
    // stopAllActionsByTag removes the rest and leaves the untagged delay.
    EXPECT_EQ(node->getActionByTag(7), a);
    node->stopActionByTag(7);
    EXPECT_EQ(node->getActionByTag(7), b);
    node->stopAllActionsByTag(7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST(Easing, CurvesFollowTheirFormulas) {
    struct Case {
        const char* name;
        float (*f)(float);
        float t, expected;
    };
    // Each out curve is its in curve mirrored, out(t) = 1 - in(1 - t): 1 + 0.0876975 for back at
    // 0.5, and 1 + 0.3535534 for elastic at 0.15 against 0.85. The end points have rows of their
    // own because the usual elastic formula gives about -0.0005 at 0, more than the tolerance
    // allows.
    const Case cases[] = {
        {"backIn mid", ease::backIn, 0.5f, -0.0876975f},
        {"backIn end", ease::backIn, 1.f, 1.f},
        {"backOut mid", ease::backOut, 0.5f, 1.0876975f},
        {"backOut end", ease::backOut, 1.f, 1.f},
        {"backOut start", ease::backOut, 0.f, 0.f},
        {"elasticIn start", [](float t) { return ease::elasticIn(t, 0.3f); }, 0.f, 0.f},
        {"elasticIn end", [](float t) { return ease::elasticIn(t, 0.3f); }, 1.f, 1.f},
        {"elasticIn 0.85", [](float t) { return ease::elasticIn(t, 0.3f); }, 0.85f, -0.3535534f},
        {"elasticOut 0.15", [](float t) { return ease::elasticOut(t, 0.3f); }, 0.15f, 1.3535534f},
        {"elasticOut end", [](float t) { return ease::elasticOut(t, 0.3f); }, 1.f, 1.f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.f(c.t), c.expected, 1e-5) << c.name;
}

TEST_F(Actions, EaseBackInPassesNegativeTimeToTheMove) {
    node->runAction(EaseBackIn::create(MoveBy::create(1.f, Vec2(100, 0))));
    step(31);
    // Back-in at 0.5 is -0.0876975, and the move must use it as it is, not clamp it to 0: 100
    // times that is -8.76975.
    EXPECT_NEAR(node->getPositionX(), -8.76975f, 1e-2) << "back-in pulls back below the start";
    step(30);
    EXPECT_NEAR(node->getPositionX(), 100.f, 1e-3);
}

}  // namespace

// x = dx t, y = h 4 f (1 - f) + dy t with f = fract(t jumps), for any t: an overshooting ease
// passes t above 1 (and below 0), where the jump goes on along the same arcs.
TEST_F(Actions, JumpByFollowsItsFormulaForAnyTime) {
    struct Case {
        float t;
        int jumps;
    };
    // Beside normal times the rows hold values beyond both ends and a count of 0 jumps, where f is
    // 0 and only the straight move remains. For t 1.25 with 3 jumps, f is 0.75, so x is 110 and y
    // is 20 + 37.5 + 37.5 = 95.
    const Case cases[] = {{0.f, 2}, {0.125f, 2}, {0.25f, 2}, {0.5f, 2}, {1.f, 2}, {1.0877f, 2},
                          {1.1f, 1}, {1.25f, 3}, {-0.0877f, 2}, {-0.3f, 1}, {1.6f, 0}};
    const Vec2 delta(80, 30);
    const float height = 50;
    for (const Case& c : cases) {
        // The jump starts from where the node is, so without this each row would begin where the
        // last one ended.
        node->setPosition(10, 20);
        // Driven by hand instead of through runAction, so update can be given any t. No node holds
        // the action, hence the RefPtr.
        RefPtr<JumpBy> jump = JumpBy::create(1.f, delta, height, c.jumps);
        jump->startWithTarget(node);
        jump->update(c.t);
        const double ft = static_cast<double>(c.t) * c.jumps;
        // floor, unlike a cut towards zero, keeps f from 0 to below 1 for negative times too: -0.3
        // gives 0.7.
        const double f = ft - std::floor(ft);
        EXPECT_NEAR(node->getPositionX(), 10 + delta.x * c.t, 1e-3) << "t " << c.t << " jumps " << c.jumps;
        EXPECT_NEAR(node->getPositionY(), 20 + height * 4 * f * (1 - f) + delta.y * c.t, 1e-3)
            << "t " << c.t << " jumps " << c.jumps;
        jump->stop();
    }
}
