// Scene transitions: the order of life-cycle callbacks, the timing of the fade, input kept off,
// timers of both scenes, and scene switches asked for while a transition runs.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/director/TransitionFade.h"
#include "engine/input/EventDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Layer.h"
#include "tests/support/Headless.h"

using namespace engine;
using testsupport::Headless;
using testsupport::kStep;
using testsupport::Recorder;

namespace {

/// A scene that records its life cycle as "<name> enter", "... enterDone", "... exitStart",
/// "... exit", "... cleanup", with one full-window layer whose touch listener claims and records
/// "<name> touch".
class TracedScene : public Scene {
public:
    static TracedScene* make(const std::string& name, Recorder* rec) {
        auto* s = new TracedScene();
        s->_label = name;
        s->_rec = rec;
        s->init();
        s->autorelease();
        auto* layer = Layer::create();
        s->addChild(layer);
        auto* l = EventListenerTouchOneByOne::create();
        l->onTouchBegan = [rec, name](Touch*, Event*) {
            rec->mark(name + " touch");
            return true;
        };
        layer->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, layer);
        s->layer = layer;
        return s;
    }
    void onEnter() override { _rec->mark(_label + " enter"); Scene::onEnter(); }
    void onEnterTransitionDidFinish() override { _rec->mark(_label + " enterDone"); Scene::onEnterTransitionDidFinish(); }
    void onExitTransitionDidStart() override { _rec->mark(_label + " exitStart"); Scene::onExitTransitionDidStart(); }
    void onExit() override { _rec->mark(_label + " exit"); Scene::onExit(); }
    void cleanup() override { _rec->mark(_label + " cleanup"); Scene::cleanup(); }

    Layer* layer = nullptr;

private:
    std::string _label;
    Recorder* _rec = nullptr;
};

/// The plain fade, marking where it swaps and finishes.
class TracedFade : public TransitionFade {
public:
    static TracedFade* make(float duration, Scene* incoming, Recorder* rec) {
        auto* t = new TracedFade();
        t->_rec = rec;
        if (!t->initWithDuration(duration, incoming, Color3B::BLACK)) {
            delete t;
            return nullptr;
        }
        t->autorelease();
        return t;
    }
    void hideOutShowIn() override { _rec->mark("swap"); TransitionFade::hideOutShowIn(); }
    void finish() override { _rec->mark("finish"); TransitionFade::finish(); }

private:
    Recorder* _rec = nullptr;
};

/// Names recorded, without the per-frame ticks.
std::vector<std::string> lifeCycle(const Recorder& rec) {
    std::vector<std::string> v;
    for (auto& e : rec.entries())
        if (e.what.find("tick") == std::string::npos) v.push_back(e.what);
    return v;
}

/// Draws into a list of the colours of solid rectangles.
class ColourRecorder : public Renderer {
public:
    void renderScene(Scene* scene) override {
        frame.clear();
        scene->visit(this, AffineTransform::IDENTITY, 0);
    }
    void drawSolidRect(const AffineTransform&, const Size&, const Color4B& c, float) override {
        frame.push_back(c.r == 255 && c.g == 0 ? "red" : c.b == 255 && c.r == 0 ? "blue" : c.g == 255 ? "green" : "black");
    }
    std::vector<std::string> frame;
};

class Transition : public Headless {
protected:
    /// Steps until the scene runs (at most `limit` frames); false if it never did.
    bool stepUntilRunning(Scene* s, int limit = 240) {
        for (int i = 0; i < limit; ++i) {
            if (director()->getRunningScene() == s && !director()->getNextScene()) return true;
            step(1);
        }
        return director()->getRunningScene() == s;
    }
};

TEST_F(Transition, FadeOfOneSecondKeepsTheDocumentedOrderAndTimes) {
    auto* a = TracedScene::make("A", &rec);
    RefPtr<Scene> keepA(a);  // looked at after its exit
    runScene(a);
    a->schedule([this](float) { rec.mark("A tick"); }, "tick");
    auto* b = TracedScene::make("B", &rec);
    b->scheduleOnce([this](float) { rec.mark("B one-shot"); }, 1.0f, "story");
    rec.clear();

    auto* t = TracedFade::make(1.f, b, &rec);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getOutScene(), a);
    director()->replaceScene(t);
    EXPECT_TRUE(dispatcher()->isEnabled());
    int framesOff = 0;
    for (int i = 0; i < 120 && director()->getRunningScene() != b; ++i) {
        step(1);
        if (director()->getRunningScene() == t) {
            EXPECT_FALSE(dispatcher()->isEnabled()) << "frame " << i;
            ++framesOff;
            tap(384, 512);  // reaches nobody
        }
    }
    ASSERT_EQ(director()->getRunningScene(), b);
    EXPECT_TRUE(dispatcher()->isEnabled());
    EXPECT_EQ(lifeCycle(rec), (std::vector<std::string>{"A exitStart", "B enter", "swap", "finish", "B one-shot",
                                                         "A exit", "B enterDone", "A cleanup"}));
    const double enter = rec.timeOf("B enter");
    EXPECT_NEAR(rec.timeOf("swap") - enter, 0.5, 1e-4);
    EXPECT_NEAR(rec.timeOf("finish") - enter, 1.0, 1e-4);
    // The incoming scene's timer counts from the transition's enter (it runs after the
    // finish in that tick: actions come before timers).
    EXPECT_NEAR(rec.timeOf("B one-shot") - enter, 1.0, 1e-4);
    // Handed over on the tick after the finish.
    EXPECT_NEAR(rec.timeOf("A exit") - rec.timeOf("finish"), 2 * kStep, 1e-4);
    EXPECT_EQ(framesOff, 62);

    // The outgoing scene ticked on every frame of the transition, and never after its exit.
    double lastTick = -1;
    size_t ticksDuring = 0;
    for (auto& e : rec.entries())
        if (e.what == "A tick") {
            lastTick = e.time;
            if (e.time >= enter) ++ticksDuring;
        }
    EXPECT_NEAR(lastTick, rec.timeOf("A exit") - kStep, 1e-4);
    EXPECT_EQ(ticksDuring, 62u);
    size_t ticks = rec.count("A tick");
    step(5);
    EXPECT_EQ(rec.count("A tick"), ticks);

    EXPECT_EQ(rec.count("A touch") + rec.count("B touch"), 0u);
    tap(384, 512);
    EXPECT_EQ(rec.count("B touch"), 1u);
    // Both scenes were put back as they were.
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(b->isVisible());
}

TEST_F(Transition, FadeLayerRisesToOpaqueAtTheSwapAndIsGoneAfter) {
    auto* a = TracedScene::make("A", &rec);
    runScene(a);
    auto* b = TracedScene::make("B", &rec);
    auto* t = TransitionFade::create(1.f, b, Color3B(10, 20, 30));
    RefPtr<Scene> keep(t);  // looked at after the hand-over
    director()->replaceScene(t);
    step(1);
    auto* layer = t->getChildByTag(TransitionFade::kSceneFadeTag);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getColor(), Color3B(10, 20, 30));
    EXPECT_FALSE(b->isVisible());
    std::vector<int> opacity;
    for (int i = 0; i < 61; ++i) {
        step(1);
        opacity.push_back(layer->getOpacity());
    }
    // Steps 1..61 after the enter: opaque at the 31st (0.5 s), where the fade-out starts in the
    // same step, back to 0 at the 61st.
    EXPECT_EQ(std::max_element(opacity.begin(), opacity.end()) - opacity.begin(), 30);
    EXPECT_GE(opacity[30], 254);
    EXPECT_EQ(opacity[60], 0);
    EXPECT_NEAR(opacity[15], 127, 5);
    for (int i = 1; i <= 30; ++i) EXPECT_GE(opacity[i], opacity[i - 1]);
    for (int i = 31; i < 61; ++i) EXPECT_LE(opacity[i], opacity[i - 1]);
    EXPECT_TRUE(b->isVisible());
    ASSERT_TRUE(stepUntilRunning(b));
    EXPECT_EQ(t->getChildByTag(TransitionFade::kSceneFadeTag), nullptr);
}

struct DuringCase {
    const char* name;
    bool withTransition;  // the scene asked for during the fade comes in through a fade itself
    std::vector<std::string> expected;
};

void PrintTo(const DuringCase& c, std::ostream* os) { *os << c.name; }

class SwitchDuringTransition : public Transition, public ::testing::WithParamInterface<DuringCase> {};

TEST_P(SwitchDuringTransition, IsCarriedOutAfterIt) {
    auto* a = TracedScene::make("A", &rec);
    runScene(a);
    auto* b = TracedScene::make("B", &rec);
    rec.clear();
    director()->replaceScene(TransitionFade::create(1.f, b));
    advance(0.5);
    auto* c = TracedScene::make("C", &rec);
    Scene* asked = c;
    if (GetParam().withTransition) {
        auto* second = TransitionFade::create(0.5f, c);
        ASSERT_NE(second, nullptr);
        // It can only start once the first has handed over, so B is what it takes away.
        EXPECT_EQ(second->getOutScene(), b);
        asked = second;
    }
    director()->replaceScene(asked);
    EXPECT_NE(director()->getRunningScene(), asked);
    ASSERT_TRUE(stepUntilRunning(c));
    step(2);
    EXPECT_EQ(director()->getRunningScene(), c);
    EXPECT_EQ(director()->sceneStackSize(), 1u);
    EXPECT_TRUE(dispatcher()->isEnabled());
    EXPECT_EQ(lifeCycle(rec), GetParam().expected);
    tap(1, 1);
    EXPECT_EQ(rec.count("C touch"), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SwitchDuringTransition,
    ::testing::Values(
        DuringCase{"PlainReplace", false,
                   {"A exitStart", "B enter", "A exit", "B enterDone", "A cleanup", "B exitStart", "B exit",
                    "B cleanup", "C enter", "C enterDone"}},
        DuringCase{"ReplaceByAnotherFade", true,
                   {"A exitStart", "B enter", "A exit", "B enterDone", "A cleanup", "B exitStart", "C enter",
                    "B exit", "C enterDone", "B cleanup"}}),
    [](const ::testing::TestParamInfo<DuringCase>& i) { return std::string(i.param.name); });

TEST_F(Transition, PushedFadeKeepsTheOutgoingSceneForThePop) {
    auto* a = TracedScene::make("A", &rec);
    runScene(a);
    a->schedule([this](float) { rec.mark("A tick"); }, "tick");
    auto* b = TracedScene::make("B", &rec);
    rec.clear();
    director()->pushScene(TransitionFade::create(0.2f, b));
    ASSERT_TRUE(stepUntilRunning(b));
    EXPECT_EQ(director()->sceneStackSize(), 2u);
    EXPECT_EQ(lifeCycle(rec), (std::vector<std::string>{"A exitStart", "B enter", "A exit", "B enterDone"}));
    size_t ticks = rec.count("A tick");
    step(3);
    EXPECT_EQ(rec.count("A tick"), ticks);
    director()->popScene();
    step(2);
    EXPECT_EQ(director()->getRunningScene(), a);
    EXPECT_GT(rec.count("A tick"), ticks);  // its timer survived: it was not cleaned up
}

TEST_F(Transition, DrawsOutgoingThenIncomingThenItsChildren) {
    auto* a = Scene::create();
    a->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
    runScene(a);
    auto* b = Scene::create();
    b->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    auto* renderer = make<ColourRecorder>();
    director()->setRenderer(renderer);
    auto* t = TransitionFade::create(1.f, b);
    t->addChild(LayerColor::create(Color4B(0, 255, 0, 255)), 5);
    director()->replaceScene(t);
    step(1);
    EXPECT_EQ(renderer->frame, (std::vector<std::string>{"red", "black", "green"}));
    step(31);  // the swap
    EXPECT_EQ(renderer->frame, (std::vector<std::string>{"blue", "black", "green"}));
    b->setVisible(true);
    a->setVisible(true);
    step(1);
    EXPECT_EQ(renderer->frame, (std::vector<std::string>{"red", "blue", "black", "green"}));
}

TEST_F(Transition, ScenesInsideATransitionAreAskedInDrawOrder) {
    auto* a = TracedScene::make("A", &rec);
    runScene(a);
    auto* b = TracedScene::make("B", &rec);
    director()->replaceScene(TransitionFade::create(1.f, b));
    step(2);
    dispatcher()->setEnabled(true);  // a scene may switch input on by itself
    tap(1, 1);
    EXPECT_EQ(rec.count("B touch"), 1u);  // B is drawn on top and claims first (no swallow)
    EXPECT_EQ(rec.count("A touch"), 1u);
    auto names = rec.names();
    auto posB = std::find(names.begin(), names.end(), "B touch");
    auto posA = std::find(names.begin(), names.end(), "A touch");
    EXPECT_LT(posB, posA);
}

TEST_F(Transition, FirstSceneMayBeATransition) {
    auto* b = TracedScene::make("B", &rec);
    auto* t = TransitionFade::create(0.1f, b);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->getOutScene(), nullptr);  // an empty scene stands in
    director()->runWithScene(t);
    ASSERT_TRUE(stepUntilRunning(b));
    EXPECT_EQ(lifeCycle(rec), (std::vector<std::string>{"B enter", "B enterDone"}));
}

TEST_F(Transition, RefusesScenesItCannotHandOver) {
    auto* a = TracedScene::make("A", &rec);
    runScene(a);
    EXPECT_EQ(TransitionFade::create(1.f, nullptr), nullptr);
    EXPECT_EQ(TransitionFade::create(1.f, a), nullptr);  // the running scene itself
    auto* b = TracedScene::make("B", &rec);
    EXPECT_EQ(TransitionFade::create(1.f, TransitionFade::create(1.f, b)), nullptr);
    EXPECT_TRUE(logs.contains("TransitionScene:"));
}

TEST_F(Transition, EndingTheDirectorMidwayExitsAndCleansBothScenes) {
    auto* a = TracedScene::make("A", &rec);
    runScene(a);
    auto* b = TracedScene::make("B", &rec);
    b->schedule([this](float) { rec.mark("B tick"); }, "tick");
    director()->replaceScene(TransitionFade::create(1.f, b));
    advance(0.3);
    rec.clear();
    Director::reset();
    auto names = lifeCycle(rec);
    for (const char* n : {"A exit", "A cleanup", "B exit", "B cleanup"})
        EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
    EXPECT_TRUE(director()->getEventDispatcher()->isEnabled());
}

TEST_F(Transition, PopAskedForDuringAFadeIsDroppedCleanlyWhenTheDirectorEnds) {
    auto* a = TracedScene::make("A", &rec);
    runScene(a);
    auto* b = TracedScene::make("B", &rec);
    director()->pushScene(TransitionFade::create(1.f, b));
    advance(0.3);
    director()->popScene();  // waits for the fade to hand over
    rec.clear();
    Director::reset();
    auto names = lifeCycle(rec);
    for (const char* n : {"B exit", "B cleanup"})
        EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
    EXPECT_EQ(director()->getRunningScene(), nullptr);
}

}  // namespace
