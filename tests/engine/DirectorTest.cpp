// Director: scene switches at the switch step of a frame, the scene-switch hook, the end of the
// director, pause, and the main-thread task queue.
#include <atomic>
#include <mutex>
#include <thread>

#include "engine/actions/Actions.h"
#include "engine/platform/GLView.h"
#include "tests/engine/Probes.h"
#include "tests/support/Headless.h"

using namespace engine;
using probes::WatchedNode;
using probes::WatchedScene;

namespace {

// Drives the director frame by frame and compares what happened with what was asked. A test
// requests a scene change, pauses or posts a task, then calls step(), since switches and tasks
// take effect inside a frame. Two logs show the result: rec, which the watched scenes and the test
// callbacks write to in order, and hookCalls, filled by the scene-switch hook. runScene() leaves
// its scene running on return, so tests that care about a later switch install the hook after it.
class DirectorTest : public testsupport::Headless {
protected:
    std::vector<std::string> hookCalls;
    // Call it after runScene() to keep the start of the first scene out of hookCalls. The hook
    // writes into this fixture, so it must not be called once the fixture is gone.
    void installHook() {
        director()->setSceneSwitchHook([this](SceneSwitch kind, Scene* out, Scene* in) {
            const char* k = kind == SceneSwitch::Push ? "push" : kind == SceneSwitch::Replace ? "replace" : "pop";
            hookCalls.push_back(std::string(k) + " " + nameOf(out) + " -> " + nameOf(in));
        });
    }
    std::string nameOf(Scene* s) const { return s ? s->getName() : "none"; }
    /// A recording scene, kept alive by the fixture unless `hold` is false (a scene made before a
    /// frame and not yet handed to the director would be released at the end of that frame).
    WatchedScene* makeScene(const std::string& name, int* destroyed = nullptr, bool hold = true) {
        auto* s = WatchedScene::create(&rec, name, destroyed);
        s->setName(name);
        if (hold) held.emplace_back(s);
        return s;
    }
    // These references let a test still query a scene the director has let go, such as A after a
    // replace. A test that counts destruction must pass hold as false, or the count stays at 0.
    std::vector<RefPtr<Scene>> held;
};

TEST_F(DirectorTest, FirstSceneRunsThroughAPush) {
    installHook();
    auto* a = makeScene("A");
    director()->runWithScene(a);
    EXPECT_EQ(hookCalls, (std::vector<std::string>{"push none -> A"}));
    EXPECT_EQ(director()->getRunningScene(), nullptr) << "nothing runs before the frame";
    step(1);
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_EQ(rec.names(), (std::vector<std::string>{"A enter", "A enter-finished"}));
}

// Both nodes have a timer, so the record shows on which side of the switch timers run: A's still
// fires in the frame that replaces it, before the exit, and B's does not fire until a later frame.
TEST_F(DirectorTest, ReplaceLandsAtTheNextFramesSwitchStep) {
    auto* a = makeScene("A");
    auto* b = makeScene("B");
    auto* inA = Node::create();
    a->addChild(inA);
    auto* inB = Node::create();
    b->addChild(inB);
    inA->schedule([&](float) { rec.mark("A timer"); }, "t");
    inB->schedule([&](float) { rec.mark("B timer"); }, "t");
    runScene(a);
    step(1);
    installHook();
    rec.clear();
    director()->replaceScene(b);
    // The hook has already been called when replaceScene() returns, though A keeps running until
    // the frame.
    EXPECT_EQ(hookCalls, (std::vector<std::string>{"replace A -> B"}));
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_TRUE(rec.names().empty());
    step(1);
    EXPECT_EQ(rec.names(), (std::vector<std::string>{"A timer", "A exit-started", "A exit", "A cleanup", "B enter",
                                                     "B enter-finished"}));
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_FALSE(a->isRunning());
    EXPECT_TRUE(b->isRunning());
    step(2);
    EXPECT_EQ(rec.count("A timer"), 1u) << "the old scene's timers were cleaned up";
    EXPECT_EQ(rec.count("B timer"), 1u) << "the new scene's timers count from its enter";
}

TEST_F(DirectorTest, RunningSceneDuringTheOldScenesExitIsStillTheOldOne) {
    auto* a = makeScene("A");
    auto* b = makeScene("B");
    runScene(a);
    // Both pointers start as null, so an event that never came would fail the checks as well.
    Scene* seenInExit = nullptr;
    Scene* seenInEnter = nullptr;
    a->onEvent = [&](const std::string& what) {
        if (what == "exit") seenInExit = director()->getRunningScene();
    };
    b->onEvent = [&](const std::string& what) {
        if (what == "enter") seenInEnter = director()->getRunningScene();
    };
    director()->replaceScene(b);
    step(1);
    EXPECT_EQ(seenInExit, a);
    EXPECT_EQ(seenInEnter, b);
}

TEST_F(DirectorTest, ReplacingWithThePendingSceneDoesNothing) {
    auto* a = makeScene("A");
    auto* b = makeScene("B");
    runScene(a);
    installHook();
    director()->replaceScene(b);
    director()->replaceScene(b);
    EXPECT_EQ(hookCalls, (std::vector<std::string>{"replace A -> B"})) << "the hook is not called again";
    // Three frames leave room for a second switch to show, had the repeated request been queued.
    step(3);
    EXPECT_EQ(rec.count("B enter"), 1u);
    EXPECT_EQ(rec.count("A exit"), 1u);
    EXPECT_EQ(director()->sceneStackSize(), 1u);
}

TEST_F(DirectorTest, PushKeepsTheSceneBelowAndPopReturnsToIt) {
    auto* a = makeScene("A");
    auto* b = makeScene("B");
    auto* inA = Node::create();
    a->addChild(inA);
    inA->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    runScene(a);
    installHook();
    step(10);
    director()->pushScene(b);
    step(1);
    EXPECT_EQ(director()->getRunningScene(), b);
    EXPECT_EQ(rec.count("A cleanup"), 0u) << "a pushed-over scene is not cleaned up";
    // Read after the frame of the push, as the action may still move the node in that frame before
    // the switch.
    const float x = inA->getPositionX();
    step(20);
    EXPECT_EQ(inA->getPositionX(), x) << "the scene below is paused";
    director()->popScene();
    step(1);
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_EQ(rec.count("B cleanup"), 1u);
    EXPECT_EQ(inA->getNumberOfRunningActions(), 1u);
    step(5);
    EXPECT_GT(inA->getPositionX(), x) << "its actions go on";
    EXPECT_EQ(hookCalls, (std::vector<std::string>{"push A -> B", "pop B -> A"}));
}

TEST_F(DirectorTest, PoppingTheLastSceneEndsTheDirector) {
    int destroyed = 0;
    {
        // The fixture holds no reference to this scene, so destroyed reaches 1 once the director
        // lets it go in the step below.
        auto* a = makeScene("A", &destroyed, false);
        runScene(a);
    }
    installHook();
    director()->popScene();
    // popScene() only makes the request: exit, cleanup and the end of the director come with the
    // frame.
    EXPECT_FALSE(director()->isEnded());
    step(1);
    EXPECT_TRUE(director()->isEnded());
    EXPECT_EQ(director()->getRunningScene(), nullptr);
    EXPECT_EQ(director()->sceneStackSize(), 0u);
    EXPECT_EQ(rec.names(), (std::vector<std::string>{"A enter", "A enter-finished", "A exit-started", "A exit",
                                                     "A cleanup"}));
    EXPECT_TRUE(hookCalls.empty()) << "no scene gets the hook when the stack empties";
    EXPECT_EQ(destroyed, 1);
    director()->replaceScene(makeScene("late"));
    step(3);
    EXPECT_EQ(director()->getRunningScene(), nullptr) << "an ended director runs no scene";
}

TEST_F(DirectorTest, PauseStopsActionsAndTimersButNotPostedTasks) {
    runScene(Scene::create());
    auto* node = Node::create();
    director()->getRunningScene()->addChild(node);
    node->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    node->schedule([&](float) { rec.mark("timer"); }, "t");
    step(2);
    const float x = node->getPositionX();
    const double t = now();
    const size_t timerCalls = rec.count("timer");
    director()->pause();
    int tasks = 0;
    director()->runOnMainThread([&] { ++tasks; });
    step(10);
    EXPECT_EQ(tasks, 1);
    EXPECT_EQ(node->getPositionX(), x);
    EXPECT_EQ(rec.count("timer"), timerCalls);
    EXPECT_EQ(now(), t) << "game time stands still";
    director()->resume();
    step(1);
    EXPECT_GT(node->getPositionX(), x);
    // One frame after the resume brings one call; none are made up for the ten paused frames.
    EXPECT_EQ(rec.count("timer"), timerCalls + 1);
}

TEST_F(DirectorTest, TasksPostedFromFourThreadsRunInOrderOnTheMainThread) {
    runScene(Scene::create());
    constexpr int kThreads = 4, kPerThread = 500;
    std::mutex order;  // makes the ticket order the posting order
    int next = 0;
    std::vector<int> ran;
    std::vector<int> lastSeq(kThreads, -1);
    bool inOrderPerThread = true, allOnMain = true;
    const auto mainId = std::this_thread::get_id();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                std::lock_guard<std::mutex> lock(order);
                // The ticket is drawn and the task posted under one lock. Otherwise a thread could
                // draw ticket 5, be overtaken by the one with ticket 6 and post second, and the
                // order check would fail even with a correct queue.
                int ticket = next++;
                // t, i and ticket are copied because they are gone when the task runs; what is
                // captured by reference lives until the step below. ran and lastSeq have no lock
                // of their own, as the tasks are expected to run one after another on the main
                // thread.
                director()->runOnMainThread([&, t, i, ticket] {
                    ran.push_back(ticket);
                    if (i <= lastSeq[t]) inOrderPerThread = false;
                    lastSeq[t] = i;
                    if (std::this_thread::get_id() != mainId) allOnMain = false;
                });
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_TRUE(ran.empty()) << "tasks wait for the frame";
    step(1);
    // One frame must run all 4 * 500 = 2000 tasks, with the tickets coming back as 0, 1, 2 and so
    // on.
    ASSERT_EQ(ran.size(), static_cast<size_t>(kThreads * kPerThread));
    for (size_t i = 0; i < ran.size(); ++i) ASSERT_EQ(ran[i], static_cast<int>(i));
    EXPECT_TRUE(inOrderPerThread);
    EXPECT_TRUE(allOnMain);
}

// A task that posts itself again therefore runs once a frame and does not hold the frame up.
TEST_F(DirectorTest, TaskPostedByATaskWaitsForTheNextFrame) {
    runScene(Scene::create());
    director()->runOnMainThread([&] {
        rec.mark("outer");
        director()->runOnMainThread([&] { rec.mark("inner"); });
    });
    step(1);
    EXPECT_EQ(rec.names(), (std::vector<std::string>{"outer"}));
    step(1);
    EXPECT_EQ(rec.names(), (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(DirectorTest, WindowSizeIsTheFrameSizeUntilADesignResolutionIsSet) {
    auto* view = GLView::createHeadless(Size(1536, 2048));
    director()->setOpenGLView(view);
    EXPECT_EQ(director()->getWinSize(), Size(1536, 2048));
    view->setDesignResolutionSize(768, 1024, ResolutionPolicy::EXACT_FIT);
    EXPECT_EQ(director()->getWinSize(), Size(768, 1024));
    // The scale is frame size over design size on each axis: 1536 / 768 and 2048 / 1024 both give
    // 2.
    EXPECT_FLOAT_EQ(view->getScaleX(), 2.f);
    EXPECT_FLOAT_EQ(view->getScaleY(), 2.f);
    EXPECT_EQ(Layer::create()->getContentSize(), Size(768, 1024));
}

TEST_F(DirectorTest, FixedStepAdvancesByTheAnimationInterval) {
    runScene(Scene::create());
    const double t = now();
    director()->setAnimationInterval(1.0 / 30.0);
    director()->mainLoop();
    director()->mainLoop();
    EXPECT_NEAR(now() - t, 2.0 / 30.0, 1e-6);
    EXPECT_NEAR(director()->getDeltaTime(), 1.0 / 30.0, 1e-6);
}

// The three nodes differ in who keeps them: the running scene, nobody, and a RefPtr. The count
// goes 0, 1, 2, 3: the end of the frame takes the unowned one, and the other two go at once when
// their last owner lets go.
TEST_F(DirectorTest, UnownedObjectsAreReleasedAtTheEndOfTheFrame) {
    int destroyed = 0;
    runScene(Scene::create());
    auto* kept = probes::WatchedNode::create(nullptr, "kept", &destroyed);
    director()->getRunningScene()->addChild(kept);
    probes::WatchedNode::create(nullptr, "dropped", &destroyed);
    RefPtr<Node> held = probes::WatchedNode::create(nullptr, "held", &destroyed);
    EXPECT_EQ(destroyed, 0);
    step(1);
    EXPECT_EQ(destroyed, 1);
    held = nullptr;
    EXPECT_EQ(destroyed, 2);
    kept->removeFromParent();
    EXPECT_EQ(destroyed, 3);
}

}  // namespace
