// Who gets a touch or a key: order by drawing, claiming and swallowing, all-at-once listeners,
// listeners switched off in their various ways, changes made while an event is delivered, and
// the first-finger rule, and fingers held down across a scene transition.
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/director/TransitionFade.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "tests/support/Headless.h"

using namespace engine;
using testsupport::Headless;

namespace {

/// What a one-by-one listener does when asked about a new touch.
struct Role {
    // The answer of the began handler: true keeps the finger for this listener, so it also gets
    // the moves and the end.
    bool claims = true;
    // Goes to setSwallowTouches: a claimed touch is then shown to nobody further down, the
    // all-at-once listeners included.
    bool swallows = false;
};

class Dispatch;

/// Two overlapping full-window layers, "back" at z 0 and "front" at z 1, each with a one-by-one
/// listener, and an all-at-once listener on the scene. Everything logs into `log`.
struct World {
    Dispatch* test = nullptr;
    Scene* scene = nullptr;
    Layer* back = nullptr;
    Layer* front = nullptr;
    EventListenerTouchOneByOne* backListener = nullptr;
    EventListenerTouchOneByOne* frontListener = nullptr;
    EventListenerTouchAllAtOnce* all = nullptr;
    // The listeners' handlers hold the World's address and that of this log, so a World must stay
    // where it was built while touches are delivered.
    std::vector<std::string> log;
    /// Run inside the front listener's began, once.
    std::function<void()> duringFrontBegan;

    EventListenerTouchOneByOne* oneByOne(const std::string& who, Role role, Node* node);
};

// One row of the table. The setup may be null and the input may not, since the test calls it
// unchecked. The expected lines are compared with the whole log, so an extra or misplaced event
// fails too.
struct DispatchCase {
    std::string name;
    Role front, back;
    std::function<void(World&)> setup;  // after the world is built, before the input
    std::function<void(World&)> input;
    std::vector<std::string> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints a failing row by its name;
// otherwise it would dump the bytes of the struct.
void PrintTo(const DispatchCase& c, std::ostream* os) { *os << c.name; }

// Joins the ids in delivery order with commas: fingers 0 and 1 give "0,1".
std::string ids(const std::vector<Touch*>& touches) {
    std::ostringstream os;
    for (size_t i = 0; i < touches.size(); ++i) os << (i ? "," : "") << touches[i]->getID();
    return os.str();
}

/// Logs "<who> moved|ended|cancelled <id>" (the began is the caller's).
void logAfterBegan(EventListenerTouchOneByOne* l, std::vector<std::string>* log, const std::string& who) {
    // The name and the pointer are captured by value because the handlers outlive this call; the
    // log itself has to outlive the listener's touches.
    l->onTouchMoved = [log, who](Touch* t, Event*) { log->push_back(who + " moved " + std::to_string(t->getID())); };
    l->onTouchEnded = [log, who](Touch* t, Event*) { log->push_back(who + " ended " + std::to_string(t->getID())); };
    l->onTouchCancelled = [log, who](Touch* t, Event*) {
        log->push_back(who + " cancelled " + std::to_string(t->getID()));
    };
}

/// An all-at-once listener that logs "<who> began|moved|ended|cancelled <ids>".
EventListenerTouchAllAtOnce* loggingAllAtOnce(std::vector<std::string>* log, const std::string& who) {
    auto* all = EventListenerTouchAllAtOnce::create();
    all->onTouchesBegan = [log, who](const std::vector<Touch*>& t, Event*) { log->push_back(who + " began " + ids(t)); };
    all->onTouchesMoved = [log, who](const std::vector<Touch*>& t, Event*) { log->push_back(who + " moved " + ids(t)); };
    all->onTouchesEnded = [log, who](const std::vector<Touch*>& t, Event*) { log->push_back(who + " ended " + ids(t)); };
    all->onTouchesCancelled = [log, who](const std::vector<Touch*>& t, Event*) {
        log->push_back(who + " cancelled " + ids(t));
    };
    return all;
}

EventListenerTouchOneByOne* World::oneByOne(const std::string& who, Role role, Node* node) {
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(role.swallows);
    // The log line is written before the answer, so a listener that refuses still shows it was
    // asked. That is how the tables tell a listener that passed from one that was never asked.
    l->onTouchBegan = [this, who, role](Touch* t, Event*) {
        log.push_back(who + " began " + std::to_string(t->getID()));
        if (who == "front" && duringFrontBegan) {
            // Moved out and cleared before the call, so the action runs once even if it leads to
            // another began. It may destroy the very node being served, and the role is read from
            // this closure afterwards, so the dispatcher has to keep the listener alive until the
            // handler returns.
            auto fn = std::move(duringFrontBegan);
            duringFrontBegan = nullptr;
            fn();
        }
        return role.claims;
    };
    logAfterBegan(l, &log, who);
    node->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    return l;
}

// The using lines make the fixture's helpers reachable from the lambdas of the table, which are
// not members of the class.
class Dispatch : public Headless, public ::testing::WithParamInterface<DispatchCase> {
public:
    using Headless::cancel;
    using Headless::dispatcher;
    using Headless::move;
    using Headless::press;
    using Headless::release;
    using Headless::step;

    /// Finger 0 down and up.
    void tap01() {
        press(0, 100, 100);
        release(0, 100, 100);
    }
    /// One finger: down, one move, up.
    void gesture(int id = 0) {
        press(id, 100, 100);
        move(id, 110, 110);
        release(id, 120, 120);
    }

    void build(World& w, Role front, Role back) {
        w.test = this;
        w.scene = Scene::create();
        w.back = Layer::create();
        w.front = Layer::create();
        w.scene->addChild(w.back, 0);
        w.scene->addChild(w.front, 1);
        // The back listener is registered before the front one, so when the front is asked first
        // it is the drawing order that decided, not the order of registration.
        w.backListener = w.oneByOne("back", back, w.back);
        w.frontListener = w.oneByOne("front", front, w.front);
        w.all = loggingAllAtOnce(&w.log, "all");
        dispatcher()->addEventListenerWithSceneGraphPriority(w.all, w.scene);
        runScene(w.scene);
    }
};

// The braces are claims, then swallows. A listener with the role pass refuses, so it hears nothing
// after the began.
const Role claim{true, false};
const Role swallow{true, true};
const Role pass{false, false};

// In these rows one-by-one listeners are asked from the topmost drawn node down, then the
// all-at-once ones get what was not swallowed. With the front passing and the back swallowing, the
// front logs its began, the back takes the finger and the scene's all-at-once listener sees
// nothing.
std::vector<DispatchCase> dispatchCases() {
    return {
        {"FrontClaimsAndSwallows", swallow, claim, nullptr, [](World& w) { w.test->gesture(); },
         {"front began 0", "front moved 0", "front ended 0"}},
        {"ClaimWithoutSwallowLetsEveryoneSee", claim, claim, nullptr, [](World& w) { w.test->gesture(); },
         {"front began 0", "back began 0", "all began 0", "front moved 0", "back moved 0", "all moved 0",
          "front ended 0", "back ended 0", "all ended 0"}},
        {"OnlyClaimedTouchesMoveAndEnd", pass, swallow, nullptr, [](World& w) { w.test->gesture(); },
         {"front began 0", "back began 0", "back moved 0", "back ended 0"}},
        {"NobodyClaimsAllAtOnceGetsEverything", pass, pass, nullptr, [](World& w) { w.test->gesture(); },
         {"front began 0", "back began 0", "all began 0", "all moved 0", "all ended 0"}},
        {"LocalZDecidesNotOrderOfAddition", swallow, swallow,
         [](World& w) { w.back->setLocalZOrder(2); }, [](World& w) { w.test->gesture(); },
         {"back began 0", "back moved 0", "back ended 0"}},
        {"GlobalZBeatsTreeOrder", swallow, swallow,
         [](World& w) { w.back->setGlobalZOrder(1.f); }, [](World& w) { w.test->gesture(); },
         {"back began 0", "back moved 0", "back ended 0"}},
        // The order is kept between touches only while nothing it depends on changes.
        {"LocalZSetBetweenTouches", swallow, swallow, nullptr,
         [](World& w) {
             // The first tap settles the order front, back. Raising the back from 0 to 2 puts it
             // above the front's 1, so the second tap must not reuse that order.
             w.test->tap01();
             w.back->setLocalZOrder(2);
             w.test->tap01();
         },
         {"front began 0", "front ended 0", "back began 0", "back ended 0"}},
        {"GlobalZSetBetweenTouches", swallow, swallow, nullptr,
         [](World& w) {
             // Three taps: the tree order, then the back lifted above the front's global 0, then
             // level again, where the tree order has to come back.
             w.test->tap01();
             w.back->setGlobalZOrder(1.f);
             w.test->tap01();
             w.back->setGlobalZOrder(0.f);
             w.test->tap01();
         },
         {"front began 0", "front ended 0", "back began 0", "back ended 0", "front began 0", "front ended 0"}},
        {"ReorderedByTheParentBetweenTouches", swallow, swallow, nullptr,
         [](World& w) {
             w.test->tap01();
             // From z 1 to -1, below the back's 0: a change made through the parent must drop the
             // remembered order as well.
             w.scene->reorderChild(w.front, -1);
             w.test->tap01();
         },
         {"front began 0", "front ended 0", "back began 0", "back ended 0"}},
        {"MovedUnderAnotherParentBetweenTouches", swallow, swallow, nullptr,
         [](World& w) {
             w.test->tap01();
             // The World holds a plain pointer, and leaving the parent may drop the last
             // reference; this one keeps the layer alive until it has its new parent. There is no
             // cleanup, so its listener stays registered.
             RefPtr<Layer> keep(w.front);
             w.front->removeFromParentAndCleanup(false);
             w.back->addChild(w.front, -1);  // drawn before its new parent
             w.test->tap01();
         },
         {"front began 0", "front ended 0", "back began 0", "back ended 0"}},
        {"ListenerOnANewTopNodeBetweenTouches", swallow, swallow, nullptr,
         [](World& w) {
             w.test->tap01();
             auto* top = Layer::create();
             w.scene->addChild(top, 5);
             w.oneByOne("top", swallow, top);
             w.test->tap01();
             // Takes away the listener and leaves the node on top, so the third tap falls through
             // to the front again.
             w.test->dispatcher()->removeEventListenersForTarget(top);
             w.test->tap01();
         },
         {"front began 0", "front ended 0", "top began 0", "top ended 0", "front began 0", "front ended 0"}},
        {"HiddenNodesAreStillAsked", swallow, claim,
         [](World& w) { w.front->setVisible(false); }, [](World& w) { w.test->gesture(); },
         {"front began 0", "front moved 0", "front ended 0"}},
        // Once the claimer is off the touch is nobody's: the all-at-once listener never saw it begin.
        {"DisabledMidTouchGetsNothingMore", swallow, claim, nullptr,
         [](World& w) {
             w.test->press(0, 100, 100);
             // Switching the claimer off gives up the claim at once. The move and the release go
             // to nobody: not to the back, which was never asked, and not to the all-at-once
             // listener, which was kept out by the swallow.
             w.frontListener->setEnabled(false);
             w.test->move(0, 110, 110);
             w.frontListener->setEnabled(true);  // does not bring the old touch back
             w.test->release(0, 120, 120);
         },
         {"front began 0"}},
        {"AllAtOnceAddedAfterTheBeganGetsNothingOfIt", claim, pass,
         [](World& w) { w.test->dispatcher()->removeEventListener(w.all); },
         [](World& w) {
             w.test->press(0, 100, 100);
             // Without having seen the began, "late" is told of neither the move nor the release,
             // though finger 0 is still down when it is added.
             w.test->dispatcher()->addEventListenerWithSceneGraphPriority(loggingAllAtOnce(&w.log, "late"), w.front);
             w.test->move(0, 110, 110);
             w.test->release(0, 120, 120);
         },
         {"front began 0", "back began 0", "front moved 0", "front ended 0"}},
        // With its claimer gone the first finger counts for nothing: the next one is delivered.
        {"SecondFingerTakenOnceTheFirstOnesClaimerIsRemoved", swallow, pass, nullptr,
         [](World& w) {
             w.test->press(0, 100, 100);
             w.test->dispatcher()->removeEventListener(w.frontListener);
             // Multi-touch is off, yet finger 1 is taken: the removal left finger 0 without a
             // claimer. The later move and release of finger 0 log nothing, as the all-at-once
             // listener never saw it begin.
             w.test->press(1, 300, 300);
             w.test->move(0, 110, 110);
             w.test->release(1, 300, 300);
             w.test->release(0, 110, 110);
         },
         {"front began 0", "back began 1", "all began 1", "all ended 1"}},
        {"PausedNodeGetsNothing", swallow, claim, [](World& w) { w.front->pause(); },
         [](World& w) { w.test->gesture(); },
         {"back began 0", "all began 0", "back moved 0", "all moved 0", "back ended 0", "all ended 0"}},
        {"ResumedNodeIsAskedAgain", swallow, claim,
         [](World& w) {
             w.front->pause();
             w.front->resume();
         },
         [](World& w) { w.test->gesture(); }, {"front began 0", "front moved 0", "front ended 0"}},
        {"NodeOutOfTheRunningTreeGetsNothing", swallow, claim,
         [](World& w) {
             // Removing the layer may drop its last reference. The extra one keeps it alive for
             // the next lines, and autorelease gives it back later instead of at once.
             w.front->retain();
             w.front->removeFromParentAndCleanup(false);
             w.front->autorelease();
             // Even with its listener resumed by hand, a node outside the tree is not asked.
             w.test->dispatcher()->resumeEventListenersForTarget(w.front);
         },
         [](World& w) { w.test->gesture(); },
         {"back began 0", "all began 0", "back moved 0", "all moved 0", "back ended 0", "all ended 0"}},
        {"DispatcherOffDropsEverything", swallow, claim,
         [](World& w) { w.test->dispatcher()->setEnabled(false); }, [](World& w) { w.test->gesture(); }, {}},
        {"DispatcherOffMidTouchKeepsTheClaim", swallow, claim, nullptr,
         [](World& w) {
             w.test->press(0, 100, 100);
             w.test->dispatcher()->setEnabled(false);
             // Dropped, but unlike switching off a listener, switching off the dispatcher keeps
             // the claim, so the release below is delivered.
             w.test->move(0, 110, 110);
             w.test->dispatcher()->setEnabled(true);
             w.test->release(0, 120, 120);
         },
         {"front began 0", "front ended 0"}},
        {"ListenerAddedDuringDispatchWaitsForTheNextTouch", claim, swallow,
         [](World& w) {
             // The new layer is drawn over the others at z 5, but the round in progress keeps the
             // listeners it started with.
             w.duringFrontBegan = [&w] {
                 auto* top = Layer::create();
                 w.scene->addChild(top, 5);
                 w.oneByOne("late", swallow, top);
             };
         },
         [](World& w) {
             w.test->gesture();
             w.test->gesture();
         },
         {"front began 0", "back began 0", "front moved 0", "back moved 0", "front ended 0", "back ended 0",
          "late began 0", "late moved 0", "late ended 0"}},
        {"ListenerRemovedDuringDispatchIsSkippedAtOnce", claim, claim,
         [](World& w) {
             // The back is next in line when it is removed. It must be passed over in this same
             // round, while the all-at-once listener behind it is still served.
             w.duringFrontBegan = [&w] { w.test->dispatcher()->removeEventListener(w.backListener); };
         },
         [](World& w) { w.test->gesture(); },
         {"front began 0", "all began 0", "front moved 0", "all moved 0", "front ended 0", "all ended 0"}},
        {"NodeDestroyedDuringItsOwnHandler", claim, pass,
         [](World& w) { w.duringFrontBegan = [&w] { w.front->removeFromParent(); }; },
         [](World& w) { w.test->gesture(); },
         {"front began 0", "back began 0", "all began 0", "all moved 0", "all ended 0"}},
        {"SecondFingerDroppedWithoutMultiTouch", claim, pass, nullptr,
         [](World& w) {
             w.test->press(0, 100, 100);
             // Finger 0 is still down, so finger 1 is dropped together with its move and release;
             // the log holds no id 1.
             w.test->press(1, 300, 300);
             w.test->move(1, 310, 310);
             w.test->release(1, 320, 320);
             w.test->release(0, 100, 100);
         },
         {"front began 0", "back began 0", "all began 0", "front ended 0", "all ended 0"}},
        {"FingerAfterTheFirstLiftedIsTaken", claim, pass, nullptr,
         [](World& w) {
             w.test->press(0, 100, 100);
             w.test->release(0, 100, 100);
             w.test->press(1, 300, 300);
             w.test->release(1, 300, 300);
         },
         {"front began 0", "back began 0", "all began 0", "front ended 0", "all ended 0", "front began 1",
          "back began 1", "all began 1", "front ended 1", "all ended 1"}},
        {"SecondFingerDeliveredWithMultiTouch", swallow, pass,
         [](World& w) { w.test->dispatcher()->setMultiTouchEnabled(true); },
         [](World& w) {
             w.test->press(0, 100, 100);
             w.test->press(1, 300, 300);
             // Lifted in the other order than pressed: each finger has a claim of its own, and the
             // end of 1 leaves that of 0 alone.
             w.test->release(1, 320, 320);
             w.test->release(0, 100, 100);
         },
         {"front began 0", "front began 1", "front ended 1", "front ended 0"}},
        // A finger whose began reached nobody holds no first-finger place and gets nothing later.
        {"FingerDownWhileOffHoldsNoPlace", claim, pass, nullptr,
         [](World& w) {
             w.test->dispatcher()->setEnabled(false);
             w.test->press(0, 100, 100);
             w.test->dispatcher()->setEnabled(true);
             // Finger 1 counts as the first. Had finger 0 held the place although its began was
             // dropped, this one would be refused and the log would stay empty.
             w.test->press(1, 300, 300);
             w.test->move(0, 110, 110);
             w.test->release(1, 300, 300);
             w.test->release(0, 110, 110);
         },
         {"front began 1", "back began 1", "all began 1", "front ended 1", "all ended 1"}},
        {"FingerRefusedByEveryoneHoldsNoPlace", pass, claim,
         [](World& w) {
             w.test->dispatcher()->removeEventListener(w.all);
             w.backListener->setEnabled(false);
         },
         [](World& w) {
             w.test->press(0, 100, 100);
             // Back on before finger 1, whose log lines show the place was free. Finger 0 gains
             // nothing from a listener that was off when it began.
             w.backListener->setEnabled(true);
             w.test->press(1, 300, 300);
             w.test->move(0, 110, 110);
             w.test->release(1, 300, 300);
             w.test->release(0, 110, 110);
         },
         {"front began 0", "front began 1", "back began 1", "back ended 1"}},
        {"CancelReachesClaimersAndAllAtOnce", claim, pass, nullptr,
         [](World& w) {
             w.test->press(0, 100, 100);
             // The front and the all-at-once listener had the finger and hear the cancel; the back
             // refused it and does not.
             w.test->dispatcher()->cancelAllTouches();
             w.test->release(0, 100, 100);  // already gone
         },
         {"front began 0", "back began 0", "all began 0", "front cancelled 0", "all cancelled 0"}},
    };
}

TEST_P(Dispatch, Table) {
    const DispatchCase& c = GetParam();
    World w;
    // The order matters: the setup needs the nodes and listeners made here, and its changes must
    // be in before the first finger.
    build(w, c.front, c.back);
    if (c.setup) c.setup(w);
    c.input(w);
    EXPECT_EQ(w.log, c.expected);
    step(1);  // everything still in order after the frame ends
}

// The row names become part of the test names, so each must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Dispatch, ::testing::ValuesIn(dispatchCases()),
                         [](const ::testing::TestParamInfo<DispatchCase>& i) { return i.param.name; });

// --- a finger held down across a fade ---------------------------------------------------------

/// Two scenes, "old" running and "new" to come, each with a full-window layer whose one-by-one
/// listener plays its role and an all-at-once listener on the scene. Everything logs into `log`.
struct Stage {
    // These references keep both scenes alive around the transition; a case that wants the old one
    // destroyed has its reference dropped in fade().
    RefPtr<Scene> oldScene, newScene;
    std::vector<std::string> log;

    // Builds a scene with exactly two listeners, which is where the count of 2 in fade() comes
    // from. The all-at-once one adds " all" to the name, so "old all began 0" is a line of the old
    // scene's all-at-once listener.
    Scene* make(const std::string& who, Role role) {
        auto* scene = Scene::create();
        auto* layer = Layer::create();
        scene->addChild(layer);
        auto* one = EventListenerTouchOneByOne::create();
        one->setSwallowTouches(role.swallows);
        one->onTouchBegan = [this, who, role](Touch* t, Event*) {
            log.push_back(who + " began " + std::to_string(t->getID()));
            return role.claims;
        };
        logAfterBegan(one, &log, who);
        layer->getEventDispatcher()->addEventListenerWithSceneGraphPriority(one, layer);
        scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(loggingAllAtOnce(&log, who + " all"), scene);
        return scene;
    }
};

class HeldFinger;

struct HeldCase {
    std::string name;
    Role oldRole, newRole;
    bool multiTouch = false;
    std::function<void(HeldFinger&)> input;
    std::vector<std::string> expected;
    /// The test keeps the old scene alive (it leaves the running tree but is not destroyed).
    bool keepOldScene = false;
};

void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }

class HeldFinger : public Headless, public ::testing::WithParamInterface<HeldCase> {
public:
    using Headless::dispatcher;
    using Headless::move;
    using Headless::press;
    using Headless::release;

    /// A fade of one second from the old scene to the new one, stepped to its end; the old
    /// scene goes with its listeners unless the case keeps it.
    void fade() {
        director()->replaceScene(TransitionFade::create(1.0f, stage.newScene.get()));
        // Dropped after the replacement has been asked for and before it is stepped, so the end of
        // the fade can destroy the old scene together with its listeners.
        if (!GetParam().keepOldScene) stage.oldScene = nullptr;
        // The limit of 240 steps turns a transition that never ends into a failed check below
        // instead of an endless loop.
        for (int i = 0; i < 240 && director()->getRunningScene() != stage.newScene.get(); ++i) step(1);
        // An ASSERT returns from this helper and not from the test, so the case's remaining input
        // still runs after a failure.
        ASSERT_EQ(director()->getRunningScene(), stage.newScene.get());
        step(1);
        // Two ways to leave: kept, the scene is alive but out of the running tree; let go, its two
        // listeners are gone and the new scene's two remain.
        if (stage.oldScene) {
            ASSERT_FALSE(stage.oldScene->isRunning());
        } else {
            ASSERT_EQ(dispatcher()->getListenerCount(), 2u) << "the old scene's listeners are gone";
        }
    }

    /// The new scene pushed over the old one with a fade, then popped again.
    void pushFade() {
        director()->pushScene(TransitionFade::create(1.0f, stage.newScene.get()));
        for (int i = 0; i < 240 && director()->getRunningScene() != stage.newScene.get(); ++i) step(1);
        ASSERT_EQ(director()->getRunningScene(), stage.newScene.get());
    }
    void pop() {
        director()->popScene();
        for (int i = 0; i < 10 && director()->getRunningScene() != stage.oldScene.get(); ++i) step(1);
        ASSERT_EQ(director()->getRunningScene(), stage.oldScene.get());
    }

    Stage stage;
};

std::vector<HeldCase> heldCases() {
    return {
        {"ClaimedFingerEndsNowhere", swallow, claim, false,
         [](HeldFinger& f) {
             f.press(0, 100, 100);
             f.fade();
             // The finger is still down over the new scene's layer, which would claim a new touch,
             // but a move does not make it one: nothing is logged.
             f.move(0, 110, 110);
             f.release(0, 120, 120);
         },
         {"old began 0"}},
        {"FingerSeenByTheOldAllAtOnceEndsNowhere", pass, claim, false,
         [](HeldFinger& f) {
             f.press(0, 100, 100);
             f.fade();
             f.move(0, 110, 110);
             f.release(0, 120, 120);
         },
         {"old began 0", "old all began 0"}},
        {"CancelledFingerEndsNowhere", claim, claim, false,
         [](HeldFinger& f) {
             f.press(0, 100, 100);
             f.fade();
             // The cancel comes after the old scene is gone. It must neither reach the old
             // listeners nor tell the new ones of a finger they never saw.
             f.dispatcher()->cancelAllTouches();
         },
         {"old began 0", "old all began 0"}},
        {"SecondFingerIsDeliveredInTheNewScene", swallow, claim, false,
         [](HeldFinger& f) {
             f.press(0, 100, 100);
             f.fade();
             // Multi-touch is off and finger 0 is still down, but its claimer went with the old
             // scene, so finger 1 gets the place. The moves and releases are mixed to show that 0
             // stays silent beside 1.
             f.press(1, 300, 300);
             f.move(0, 110, 110);
             f.move(1, 310, 310);
             f.release(0, 120, 120);
             f.release(1, 320, 320);
         },
         {"old began 0", "new began 1", "new all began 1", "new moved 1", "new all moved 1", "new ended 1",
          "new all ended 1"}},
        {"SecondFingerIsDeliveredWhileTheOldSceneIsKept", swallow, claim, false,
         [](HeldFinger& f) {
             f.press(0, 100, 100);
             f.fade();
             // The same with the old scene alive: leaving the running tree, not being destroyed,
             // is what frees the finger's place.
             f.press(1, 300, 300);
             f.release(0, 120, 120);
             f.release(1, 320, 320);
         },
         {"old began 0", "new began 1", "new all began 1", "new ended 1", "new all ended 1"}, true},
        // The scene underneath keeps nothing of the finger for when it comes back.
        {"FingerHeldUnderAPushedSceneEndsNowhereAfterThePop", swallow, claim, false,
         [](HeldFinger& f) {
             f.press(0, 100, 100);
             f.pushFade();
             f.press(1, 300, 300);
             f.release(1, 320, 320);
             // Finger 0 is still down when its claimer is running again, and the release must not
             // be taken as the end of the old claim.
             f.pop();
             f.release(0, 120, 120);
         },
         {"old began 0", "new began 1", "new all began 1", "new ended 1", "new all ended 1"}, true},
        {"TwoFingersHeldWithMultiTouchEndNowhere", pass, claim, true,
         [](HeldFinger& f) {
             f.press(0, 100, 100);
             f.press(1, 300, 300);
             f.fade();
             f.move(0, 110, 110);
             f.move(1, 310, 310);
             // Fingers 0 and 1 belong to the old scene and stay silent; 2 is the first to begin
             // under the new one and logs there in full, though three are down.
             f.press(2, 500, 500);
             f.release(0, 120, 120);
             f.release(1, 320, 320);
             f.release(2, 500, 500);
         },
         {"old began 0", "old all began 0", "old began 1", "old all began 1", "new began 2", "new all began 2",
          "new ended 2", "new all ended 2"}},
    };
}

TEST_P(HeldFinger, Table) {
    const HeldCase& c = GetParam();
    stage.oldScene = stage.make("old", c.oldRole);
    stage.newScene = stage.make("new", c.newRole);
    dispatcher()->setMultiTouchEnabled(c.multiTouch);
    runScene(stage.oldScene.get());
    c.input(*this);
    EXPECT_EQ(stage.log, c.expected);
    // Silence is not enough: the fingers must also be forgotten, through their release or, in the
    // cancel case, without one.
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u);
    step(1);
    // Let go here in the test body, before the fixture is torn down, since the scenes' handlers
    // write into the log of the stage.
    stage.oldScene = nullptr;
    stage.newScene = nullptr;
}

INSTANTIATE_TEST_SUITE_P(AcrossAFade, HeldFinger, ::testing::ValuesIn(heldCases()),
                         [](const ::testing::TestParamInfo<HeldCase>& i) { return i.param.name; });

class Input : public Headless {};

TEST_F(Input, TouchCarriesItsLocations) {
    auto* scene = Scene::create();
    runScene(scene);
    std::vector<std::string> seen;
    auto* l = EventListenerTouchOneByOne::create();
    auto note = [&](const char* what, Touch* t) {
        std::ostringstream os;
        os << what << " " << t->getLocation().x << "," << t->getLocation().y << " prev " << t->getPreviousLocation().x
           << "," << t->getPreviousLocation().y << " start " << t->getStartLocation().x << ","
           << t->getStartLocation().y;
        seen.push_back(os.str());
    };
    l->onTouchBegan = [&](Touch* t, Event*) { note("began", t); return true; };
    l->onTouchMoved = [&](Touch* t, Event*) { note("moved", t); };
    l->onTouchEnded = [&](Touch* t, Event*) { note("ended", t); };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, scene);
    // Two steps cut the way into halves: from 10,20 over 25,50 to 40,80. Each move's previous
    // point is where the last event was; the release is at the final point again, so there both
    // are 40,80.
    drag(Vec2(10, 20), Vec2(40, 80), 2 * testsupport::kStep);
    EXPECT_EQ(seen, (std::vector<std::string>{"began 10,20 prev 10,20 start 10,20",
                                               "moved 25,50 prev 10,20 start 10,20",
                                               "moved 40,80 prev 25,50 start 10,20",
                                               "ended 40,80 prev 40,80 start 10,20"}));
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u);
}

TEST_F(Input, FixedPrioritiesSitAroundTheSceneGraph) {
    auto* scene = Scene::create();
    auto* layer = Layer::create();
    scene->addChild(layer);
    runScene(scene);
    std::vector<std::string> order;
    auto make = [&](const std::string& who) {
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [&order, who](Touch*, Event*) {
            order.push_back(who);
            return false;
        };
        return l;
    };
    // The registrations are shuffled, so the result can come from the priorities alone: negative
    // ones before the scene graph, lowest first, then the layer over its scene, then the positive
    // one. The handlers refuse, so one tap visits them all.
    dispatcher()->addEventListenerWithFixedPriority(make("fixed +5"), 5);
    dispatcher()->addEventListenerWithSceneGraphPriority(make("layer"), layer);
    auto* minusOne = make("fixed -1");
    dispatcher()->addEventListenerWithFixedPriority(minusOne, -1);
    dispatcher()->addEventListenerWithFixedPriority(make("fixed -7"), -7);
    dispatcher()->addEventListenerWithSceneGraphPriority(make("scene"), scene);
    auto* zero = make("fixed 0");
    dispatcher()->addEventListenerWithFixedPriority(zero, 0);  // refused: 0 is the scene graph's
    EXPECT_FALSE(zero->isRegistered());
    dispatcher()->setPriority(minusOne, 0);  // refused too, with its own line: -1 is kept
    EXPECT_EQ(minusOne->getFixedPriority(), -1);
    EXPECT_TRUE(logs.contains("EventDispatcher::setPriority: priority 0"));
    tap(1, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"fixed -7", "fixed -1", "layer", "scene", "fixed +5"}));
}

TEST_F(Input, NewFixedPriorityTakesEffectAtTheNextTouch) {
    auto* scene = Scene::create();
    runScene(scene);
    std::vector<std::string> order;
    auto make = [&](const std::string& who, int priority) {
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [&order, who](Touch*, Event*) {
            order.push_back(who);
            return false;
        };
        dispatcher()->addEventListenerWithFixedPriority(l, priority);
        return l;
    };
    make("a", -2);
    auto* b = make("b", -1);
    tap(1, 1);
    // From -1 to -3, past a's -2. The list is not cleared between the taps, so it reads a, b from
    // the first and b, a from the second.
    dispatcher()->setPriority(b, -3);
    tap(1, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "b", "a"}));
}

TEST_F(Input, ChildrenBelowZeroAreAskedAfterTheirParent) {
    // Drawn: below (z -1), parent, above (z 1); asked in reverse.
    auto* scene = Scene::create();
    auto* parent = Layer::create();
    auto* below = Node::create();
    auto* above = Node::create();
    // The upper child is added first, so the order of addition would give another result than the
    // z values do.
    parent->addChild(above, 1);
    parent->addChild(below, -1);
    scene->addChild(parent);
    runScene(scene);
    std::vector<std::string> order;
    for (auto [who, node] : {std::pair<std::string, Node*>{"below", below}, {"parent", parent}, {"above", above}}) {
        auto* l = EventListenerTouchOneByOne::create();
        // The capture makes a copy under the same name: C++17 does not let a lambda capture a
        // structured binding directly.
        l->onTouchBegan = [&order, who = who](Touch*, Event*) {
            order.push_back(who);
            return false;
        };
        dispatcher()->addEventListenerWithSceneGraphPriority(l, node);
    }
    tap(1, 1);
    EXPECT_EQ(order, (std::vector<std::string>{"above", "parent", "below"}));
}

TEST_F(Input, ListenerOnNodeNotYetRunningWaitsForItsEnter) {
    auto* scene = Scene::create();
    runScene(scene);
    auto* layer = Layer::create();
    int began = 0;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) { return ++began, true; };
    dispatcher()->addEventListenerWithSceneGraphPriority(l, layer);
    EXPECT_TRUE(l->isPaused());
    tap(1, 1);
    EXPECT_EQ(began, 0);
    // Joining a running scene makes the layer enter within this call, so the listener is awake at
    // once, without a step.
    scene->addChild(layer);
    EXPECT_FALSE(l->isPaused());
    tap(1, 1);
    EXPECT_EQ(began, 1);
}

TEST_F(Input, RemovedForTargetRecursivelyAndDestroyedNodesLeaveNothing) {
    auto* scene = Scene::create();
    auto* layer = Layer::create();
    auto* child = Node::create();
    layer->addChild(child);
    scene->addChild(layer);
    runScene(scene);
    auto add = [&](Node* n) {
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [](Touch*, Event*) { return true; };
        dispatcher()->addEventListenerWithSceneGraphPriority(l, n);
    };
    add(layer);
    add(child);
    add(scene);
    EXPECT_EQ(dispatcher()->getListenerCount(), 3u);
    // The true takes the children along: layer and child go, the scene's own listener stays, 3 - 2
    // = 1.
    dispatcher()->removeEventListenersForTarget(layer, true);
    EXPECT_EQ(dispatcher()->getListenerCount(), 1u);
    add(child);
    child->removeFromParent();  // its last reference: destroyed here, its listener with it
    step(1);
    EXPECT_EQ(dispatcher()->getListenerCount(), 1u);
    dispatcher()->removeAllEventListeners();
    EXPECT_EQ(dispatcher()->getListenerCount(), 0u);
}

TEST_F(Input, BackKeyArrivesAsReleaseAndStopPropagationEndsIt) {
    auto* scene = Scene::create();
    auto* layer = Layer::create();
    scene->addChild(layer);
    runScene(scene);
    std::vector<std::string> log;
    auto* top = EventListenerKeyboard::create();
    top->onKeyReleased = [&](EventKeyboard::KeyCode code, Event* e) {
        // KEY_BACK and KEY_ESCAPE are the same code: one back key is "top back" here and "under
        // escape" below.
        log.push_back(code == EventKeyboard::KeyCode::KEY_BACK ? "top back" : "top other");
        // Stopped for A alone, so the back key travels on to the lower listener and A does not.
        if (code == EventKeyboard::KeyCode::KEY_A) e->stopPropagation();
    };
    // The lower listener has no pressed handler, so the press sent by back() shows once.
    top->onKeyPressed = [&](EventKeyboard::KeyCode, Event*) { log.push_back("top pressed"); };
    auto* under = EventListenerKeyboard::create();
    under->onKeyReleased = [&](EventKeyboard::KeyCode code, Event*) {
        log.push_back(code == EventKeyboard::KeyCode::KEY_ESCAPE ? "under escape" : "under other");
    };
    dispatcher()->addEventListenerWithSceneGraphPriority(top, layer);
    dispatcher()->addEventListenerWithSceneGraphPriority(under, scene);
    back();
    dispatcher()->keyReleased(EventKeyboard::KeyCode::KEY_A);
    dispatcher()->setEnabled(false);
    back();
    EXPECT_EQ(log, (std::vector<std::string>{"top pressed", "top back", "under escape", "top other"}));
}

TEST_F(Input, MisuseIsRefused) {
    auto* scene = Scene::create();
    runScene(scene);
    auto* noBegan = EventListenerTouchOneByOne::create();
    dispatcher()->addEventListenerWithSceneGraphPriority(noBegan, scene);
    EXPECT_FALSE(noBegan->isRegistered());
    auto* ok = EventListenerTouchOneByOne::create();
    ok->onTouchBegan = [](Touch*, Event*) { return true; };
    dispatcher()->addEventListenerWithSceneGraphPriority(ok, scene);
    dispatcher()->addEventListenerWithSceneGraphPriority(ok, scene);  // twice
    dispatcher()->addEventListenerWithSceneGraphPriority(nullptr, scene);
    // A clone is not registered yet, so it is the missing node that gets it refused and not a
    // second registration.
    dispatcher()->addEventListenerWithSceneGraphPriority(ok->clone(), nullptr);
    EXPECT_EQ(dispatcher()->getListenerCount(), 1u);
    // A finger that begins again without having ended is cancelled first, then begins anew.
    std::vector<std::string> log;
    // Put in after the registration and used by the next press, so the handlers are read at
    // delivery.
    ok->onTouchBegan = [&](Touch*, Event*) { return log.push_back("began"), true; };
    ok->onTouchCancelled = [&](Touch*, Event*) { log.push_back("cancelled"); };
    press(3, 1, 1);
    press(3, 2, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"began", "cancelled", "began"}));
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 1u);
}

}  // namespace
