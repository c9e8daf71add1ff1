// The custom actions that work on any node: the sound bounded by its span (alone, in a
// sequence, inside a longer spawn, cut short), the tag change that re-arms a button only after
// its bounce, and the local z-order change.
#include <functional>
#include <string>

#include "engine/actions/Actions.h"
#include "kit/CCSoundAction.h"
#include "kit/CCTagChange.h"
#include "kit/CCZorderLocal.h"
#include "tests/support/Headless.h"

using namespace engine;
using testsupport::HeadlessNode;

namespace {

class KitNodeActions : public HeadlessNode {
protected:
    void SetUp() override {
        HeadlessNode::SetUp();
        audio->setDuration("long.mp3", 5.0);
        audio->setDuration("short.mp3", 0.3);
    }
};

struct SoundCase {
    const char* what;
    const char* file;
    int loop;
    float span;
    /// Wraps the sound action into what runs on the node.
    std::function<Action*(CCSoundAction*)> wrap;
    /// When the sound stops, in seconds after it started.
    double stopsAfter;
    /// Whether the stop found the sound still playing (it was cut).
    bool cut;
};

TEST_F(KitNodeActions, SoundIsBoundedByTheActionsSpan) {
    const SoundCase cases[] = {
        {"alone, longer sound", "long.mp3", 0, 1.0f, [](CCSoundAction* a) -> Action* { return a; }, 1.0, true},
        {"in a sequence", "long.mp3", 0, 0.5f,
         [](CCSoundAction* a) -> Action* { return Sequence::create(DelayTime::create(0.2f), a, DelayTime::create(1.f)); },
         0.5, true},
        {"in a spawn with a longer move", "long.mp3", 0, 1.0f,
         [](CCSoundAction* a) -> Action* { return Spawn::create(a, MoveBy::create(3.f, Vec2(100, 0))); }, 1.0, true},
        {"shorter sound ends by itself", "short.mp3", 0, 1.0f, [](CCSoundAction* a) -> Action* { return a; }, 1.0,
         false},
        {"looped sound runs to the end of the span", "short.mp3", 1, 1.2f,
         [](CCSoundAction* a) -> Action* { return a; }, 1.2, true},
    };
    for (const SoundCase& c : cases) {
        SCOPED_TRACE(c.what);
        audio->clearCalls();
        node->runAction(c.wrap(CCSoundAction::create(c.file, c.span, c.loop)));
        advance(4.0);
        auto plays = audio->callsOf(AudioCall::Kind::PlayEffect);
        auto stops = audio->callsOf(AudioCall::Kind::StopEffect);
        ASSERT_EQ(plays.size(), 1u);
        ASSERT_EQ(stops.size(), 1u);
        EXPECT_EQ(plays[0].file, c.file);
        EXPECT_EQ(plays[0].loop, c.loop != 0);
        EXPECT_FLOAT_EQ(plays[0].pitch, 1.f);
        EXPECT_FLOAT_EQ(plays[0].gain, 1.f);
        EXPECT_EQ(stops[0].id, plays[0].id);
        EXPECT_EQ(stops[0].reached, c.cut);
        // within the frame on which the span ends
        double after = stops[0].time - plays[0].time;
        EXPECT_GE(after, c.stopsAfter - 1e-4);
        EXPECT_LE(after, c.stopsAfter + 1.5 / 60);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(KitNodeActions, StoppingTheNodesActionsStopsTheSound) {
    auto* a = CCSoundAction::create("long.mp3", 2.f, 0);
    node->runAction(Sequence::create(DelayTime::create(0.1f), a));
    advance(0.5);
    ASSERT_EQ(audio->playingEffects().size(), 1u);
    EXPECT_EQ(a->getFileName(), "long.mp3");
    node->stopAllActions();
    EXPECT_TRUE(audio->playingEffects().empty());
    ASSERT_NE(audio->lastCall(AudioCall::Kind::StopEffect), nullptr);
    EXPECT_TRUE(audio->lastCall(AudioCall::Kind::StopEffect)->reached);
}

TEST_F(KitNodeActions, TagChangeReArmsTheButtonOnlyAfterTheBounce) {
    // a button as the scenes make them: a tap on tag 10 is ignored; a tap marks it busy and
    // bounces it, ending with CCTagChange(1)
    int accepted = 0;
    auto tapButton = [&] {
        if (node->getTag() == 10) return;
        ++accepted;
        node->setTag(10);
        node->runAction(Sequence::create(ScaleTo::create(0.2f, 1.1f), ScaleTo::create(0.2f, 1.f),
                                         CCTagChange::create(1)));
    };
    node->setTag(1);
    tapButton();
    double start = now();
    double rearmed = -1;
    int ignoredWhileBusy = 0;
    while (now() - start < 1.0) {
        step(1);
        if (node->getTag() == 10) {
            int before = accepted;
            tapButton();
            if (accepted == before) ++ignoredWhileBusy;
        } else if (rearmed < 0) {
            rearmed = now() - start;
        }
    }
    EXPECT_EQ(accepted, 1);
    EXPECT_GT(ignoredWhileBusy, 20);
    EXPECT_GE(rearmed, 0.4 - 1e-6);
    EXPECT_LE(rearmed, 0.4 + 1.5 / 60);
    EXPECT_FLOAT_EQ(node->getScaleX(), 1.f);
    tapButton();
    EXPECT_EQ(accepted, 2);
}

TEST_F(KitNodeActions, ZOrderChangeMovesTheNodeAmongItsSiblingsOnly) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    for (Node* n : {a, b, c}) node->addChild(n);
    a->setGlobalZOrder(3.f);
    a->runAction(Sequence::create(DelayTime::create(0.1f), CCZorderLocal::create(5)));
    step(3);
    EXPECT_EQ(a->getLocalZOrder(), 0);
    advance(0.2);
    EXPECT_EQ(a->getLocalZOrder(), 5);
    EXPECT_FLOAT_EQ(a->getGlobalZOrder(), 3.f);
    node->sortAllChildren();
    ASSERT_EQ(node->getChildrenCount(), 3u);
    EXPECT_EQ(node->getChildren()[0], b);
    EXPECT_EQ(node->getChildren()[1], c);
    EXPECT_EQ(node->getChildren()[2], a);
}

TEST_F(KitNodeActions, ZeroLengthActionsRunStraightOnTheirNode) {
    node->runAction(CCTagChange::create(42));
    node->runAction(CCZorderLocal::create(7));
    step(1);
    EXPECT_EQ(node->getTag(), 42);
    EXPECT_EQ(node->getLocalZOrder(), 7);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

}  // namespace
