// Misuse of the core: no crash, no leak (the sanitizers watch), and one log line per kind.
#include "engine/actions/Actions.h"
#include "engine/scheduler/Scheduler.h"
#include "tests/engine/Probes.h"
#include "tests/support/Headless.h"

using namespace engine;
using probes::WatchedNode;
using probes::WatchedScene;

namespace {

// The tests count log lines by a fragment of their text, such as "removed", so rewording an engine
// message can break them.
class Misuse : public testsupport::HeadlessScene {};

TEST_F(Misuse, ActionOnARemovedNodeIsLoggedOnceAndDiesWithTheNode) {
    int destroyed = 0;
    RefPtr<WatchedNode> a = WatchedNode::create(nullptr, "a", &destroyed);
    RefPtr<WatchedNode> b = WatchedNode::create(nullptr, "b", &destroyed);
    scene->addChild(a.get());
    scene->addChild(b.get());
    // From here the RefPtrs keep both nodes alive, so dropping them later must destroy both unless
    // an action still holds its node.
    a->removeFromParent();
    b->removeFromParent();
    logs.clear();
    a->runAction(MoveBy::create(1.f, Vec2(10, 0)));
    b->runAction(RepeatForever::create(MoveBy::create(1.f, Vec2(10, 0))));
    EXPECT_EQ(logs.count("removed"), 1u) << logs.dump();
    step(30);
    EXPECT_EQ(a->getPositionX(), 0.f) << "a node outside the scene does not move";
    a = nullptr;
    b = nullptr;
    EXPECT_EQ(destroyed, 2) << "the actions do not keep the nodes alive";
    // Runs frames after the nodes are gone, when no leftover action may touch them.
    step(2);
}

TEST_F(Misuse, NodeThatNeverJoinedAScenePassesAwayWithItsActions) {
    int destroyed = 0;
    // With no RefPtr and no parent, nothing in the test holds n, and the first step frees it. Its
    // endless action and its timer must neither keep it alive nor outlast it.
    auto* n = WatchedNode::create(nullptr, "stray", &destroyed);
    n->runAction(RepeatForever::create(RotateBy::create(1.f, 90)));
    n->schedule([](float) {}, 0.5f, "t");
    step(1);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(director()->getScheduler()->timerCount(), 0u);
    step(2);
}

TEST_F(Misuse, ActionAlreadyRunningElsewhereIsRefused) {
    auto* a = Node::create();
    auto* b = Node::create();
    scene->addChild(a);
    scene->addChild(b);
    auto* move = MoveBy::create(1.f, Vec2(60, 0));
    a->runAction(move);
    b->runAction(move);
    b->runAction(move);
    // Two refusals give one line. The refused node gets no action and stays at 0, while the first
    // node still travels its full 60.
    EXPECT_EQ(logs.count("already runs"), 1u) << logs.dump();
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
    step(61);
    EXPECT_NEAR(a->getPositionX(), 60.f, 1e-3);
    EXPECT_EQ(b->getPositionX(), 0.f);
}

TEST_F(Misuse, NodeRemovingItselfInsideItsOwnCallbacks) {
    struct Way {
        const char* name;
        std::function<void(WatchedNode*, testsupport::Recorder&)> arm;
    };
    const Way ways[] = {
        {"SequenceCallFunc",
         [](WatchedNode* n, testsupport::Recorder& rec) {
             // CallFuncN hands the node to the callback, so the removal falls in the middle of the
             // sequence; "next member" would show that the sequence ran on.
             n->runAction(Sequence::create(DelayTime::create(0.1f), CallFuncN::create([&rec](Node* t) {
                                               t->removeFromParent();
                                               rec.mark("after removal");
                                           }),
                                           CallFunc::create([&rec] { rec.mark("next member"); })));
         }},
        {"RemoveSelfAction",
         [](WatchedNode* n, testsupport::Recorder& rec) {
             n->runAction(Sequence::create(RemoveSelf::create(), CallFunc::create([&rec] { rec.mark("next member"); })));
         }},
        {"SelectorTimer",
         [](WatchedNode* n, testsupport::Recorder& rec) {
             n->onTick = [n, &rec](float) {
                 n->removeFromParent();
                 rec.mark("after removal");
             };
             n->schedule(schedule_selector(WatchedNode::tick), 0.1f);
         }},
        {"KeyedTimer",
         [](WatchedNode* n, testsupport::Recorder& rec) {
             n->schedule(
                 [n, &rec](float) {
                     n->removeFromParent();
                     rec.mark("after removal");
                     n->unschedule("t");  // still safe: the node lives until the call returns
                 },
                 0.1f, "t");
         }},
        {"Update",
         [](WatchedNode* n, testsupport::Recorder& rec) {
             n->onUpdate = [n, &rec](float) {
                 n->removeFromParent();
                 rec.mark("after removal");
             };
             n->scheduleUpdate();
         }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        // Fresh in each round, like the cleared rec, so that each way is judged alone.
        int destroyed = 0;
        rec.clear();
        auto* n = WatchedNode::create(nullptr, "self", &destroyed);
        scene->addChild(n);
        w.arm(n, rec);
        step(1);  // n is now owned by the scene alone
        advance(0.5);
        EXPECT_EQ(destroyed, 1);
        EXPECT_EQ(rec.count("next member"), 0u);
        // Half a second has room for several 0.1 s ticks, so a count above 1 would mean a removed
        // node is still being called. RemoveSelfAction never makes this mark, hence at most one
        // rather than exactly one.
        EXPECT_LE(rec.count("after removal"), 1u);
        EXPECT_EQ(scene->getChildrenCount(), 0u);
    }
}

TEST_F(Misuse, UnschedulingUnknownCallbacksIsHarmlessAndLoggedOnce) {
    auto* n = WatchedNode::create(nullptr, "n");
    scene->addChild(n);
    logs.clear();
    n->unschedule("never");
    n->unschedule("never either");
    n->unschedule(schedule_selector(WatchedNode::tick));
    n->unscheduleUpdate();
    n->unscheduleAllCallbacks();
    // The target is a made-up address with no object behind it, so the scheduler may compare it
    // but must not follow it.
    director()->getScheduler()->unschedule("ghost", reinterpret_cast<void*>(0x1234));
    EXPECT_EQ(logs.count("unschedule"), 1u) << logs.dump();
    // These come after the log check, so whatever they write is not counted.
    n->stopAction(nullptr);
    n->stopActionByTag(42);
    step(2);
}

TEST_F(Misuse, TwoSwitchesRequestedInOneCallbackLastOneWins) {
    int destroyed = 0;
    // Both requests are made within one callback, before either switch is carried out. The second
    // takes the place of the first, so B is destroyed without entering and C enters once.
    scene->runAction(CallFunc::create([&] {
        director()->replaceScene(WatchedScene::create(&rec, "B", &destroyed));
        director()->replaceScene(WatchedScene::create(&rec, "C", &destroyed));
    }));
    step(1);
    ASSERT_NE(director()->getRunningScene(), scene);
    auto* c = director()->getRunningScene();
    EXPECT_EQ(rec.count("C enter"), 1u);
    EXPECT_EQ(c->getChildrenCount(), 0u);
    EXPECT_EQ(rec.count("B enter"), 0u);
    EXPECT_EQ(destroyed, 1) << "the scene that never ran was released";
    EXPECT_EQ(logs.count("pending"), 1u) << logs.dump();
}

TEST_F(Misuse, SwitchRequestedDuringASwitchIsCarriedOutAtTheNextSwitchStep) {
    int destroyed = 0;
    // The RefPtrs keep all four scenes valid for the comparisons below. They are let go before
    // destroyed is counted, so that the count shows what is still held elsewhere.
    RefPtr<WatchedScene> a = WatchedScene::create(&rec, "A", &destroyed);
    RefPtr<WatchedScene> b = WatchedScene::create(&rec, "B", &destroyed);
    RefPtr<WatchedScene> c = WatchedScene::create(&rec, "C", &destroyed);
    RefPtr<WatchedScene> d = WatchedScene::create(&rec, "D", &destroyed);
    director()->replaceScene(a);
    step(1);
    // The request for C, made while A exits, does not overtake B: that step ends with B running
    // and C follows in the next. C asks for D on entering, which takes one more step.
    a->onEvent = [&](const std::string& what) {
        if (what == "exit") director()->replaceScene(c);  // while A leaves for B
    };
    c->onEvent = [&](const std::string& what) {
        if (what == "enter") director()->replaceScene(d);  // while C arrives
    };
    director()->replaceScene(b);
    step(1);
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_EQ(logs.count("during a scene switch"), 1u) << logs.dump();
    step(1);
    EXPECT_EQ(director()->getRunningScene(), c);
    step(1);
    EXPECT_EQ(director()->getRunningScene(), d);
    EXPECT_EQ(logs.count("during a scene switch"), 1u) << "logged once";
    a = b = c = d = nullptr;
    EXPECT_EQ(destroyed, 3) << "A, B and C were released; D runs";
    EXPECT_EQ(rec.count("B cleanup"), 1u);
    EXPECT_EQ(rec.count("C cleanup"), 1u);
}

TEST_F(Misuse, SwitchRequestsOfNoScene) {
    director()->replaceScene(nullptr);
    director()->pushScene(nullptr);
    director()->runWithScene(nullptr);
    // Switches are carried out in a step, so the running scene has to be checked after one.
    step(1);
    EXPECT_EQ(director()->getRunningScene(), scene);
    EXPECT_EQ(logs.count("no scene"), 3u) << logs.dump();  // one per kind of request
}

TEST_F(Misuse, NodeTreeMisuse) {
    auto* p = Node::create();
    auto* c = Node::create();
    p->addChild(c);
    scene->addChild(p);
    scene->addChild(c);  // already has a parent
    scene->addChild(c);
    auto* root = Node::create();
    auto* leaf = Node::create();
    root->addChild(leaf);
    leaf->addChild(root);   // would make a cycle
    p->addChild(nullptr);   // nothing
    p->removeChild(scene);  // not a child
    // The refused calls must leave the tree as it was: c under p, p under the scene, root without
    // a parent.
    EXPECT_EQ(c->getParent(), p);
    EXPECT_EQ(p->getParent(), scene);
    EXPECT_EQ(root->getParent(), nullptr);
    // One line each for the child that already has a parent, though tried twice, for the cycle and
    // for the null child.
    EXPECT_EQ(logs.count("Node::addChild"), 3u) << logs.dump();
    // root and leaf never joined the scene, so this frame lets them go, as with the stray node
    // above.
    step(1);
}

}  // namespace
