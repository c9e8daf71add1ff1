// The scene-scale rule on every scene switch, and the round-fade transition.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchAllAtOnce.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "engine_additions/SceneAnchor.h"
#include "engine_additions/TransitionRoundFade.h"
#include "tests/support/GameFixture.h"

using engine::RefPtr;
using engine::Scene;
using testsupport::GameFixture;

namespace {

// A game scene with one layer; both run a long action, and the layer counts the touches it
// is offered.
struct TestScene {
    RefPtr<Scene> scene;
    RefPtr<engine::Layer> layer;
    engine::Action* sceneAction = nullptr;
    engine::Action* layerAction = nullptr;
    int touches = 0;

    TestScene() {
        scene = SceneAnchor::createScene();
        layer = engine::Layer::create();
        scene->addChild(layer);
        auto* l = engine::EventListenerTouchOneByOne::create();
        // The handler keeps `this`, so a TestScene has to stay at one address while its layer can
        // still be offered touches; the tests hold it as a local variable. Returning true claims
        // the touch, and the count goes up once per finger put down, not for moves or lifts.
        l->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++touches;
            return true;
        };
        layer->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, layer);
    }
    // The delays last 100 seconds, far longer than any test here runs, so a count that falls to 0
    // means the action was stopped and not that it finished.
    void runActions() {
        sceneAction = scene->runAction(engine::DelayTime::create(100));
        layerAction = layer->runAction(engine::DelayTime::create(100));
    }
    size_t sceneActions() const { return scene->getNumberOfRunningActions(); }
    size_t layerActions() const { return layer->getNumberOfRunningActions(); }
};

}  // namespace

class SceneScale : public GameFixture {
protected:
    // The base set-up comes first because it provides the settings. The stored 0.91 differs from
    // the fallback of 1, so a scene the rule has squeezed can be told from one it left alone or
    // restored.
    void SetUp() override {
        GameFixture::SetUp();
        settings()->setFloatForKey("Scale_Ratio", 0.91f);
        settings()->flush();
    }
};

TEST_F(SceneScale, EverySwitchSqueezesTheIncomingSceneAndRestoresTheOutgoingOne) {
    enum class Kind { Push, Replace, Pop };
    for (Kind kind : {Kind::Push, Kind::Replace, Kind::Pop}) {
        SCOPED_TRACE(kind == Kind::Push ? "push" : kind == Kind::Replace ? "replace" : "pop");
        // Each kind starts from a reset director so that no scene of the previous round is left on
        // the stack. The rule and the view are set up again before the first scene runs.
        engine::Director::reset();
        SceneScaleRule::install();
        director()->setOpenGLView(engine::GLView::createHeadless(engine::Size(768, 1024)));

        TestScene bottom, top;
        runScene(bottom.scene);
        EXPECT_FLOAT_EQ(bottom.scene->getScaleY(), 0.91f);  // the first scene counts as a push
        // A pop needs a scene underneath to return to. The step makes the pushed scene the running
        // one, since a switch only takes effect with the next frame.
        if (kind == Kind::Pop) {
            director()->pushScene(top.scene);
            step(1);
        }
        // For a pop, `top` leaves and `bottom` comes back; for a push or a replace, `bottom`
        // leaves and `fresh` comes in. The checks below can then be the same for all three kinds.
        TestScene& out = kind == Kind::Pop ? top : bottom;
        TestScene fresh;
        TestScene& in = kind == Kind::Pop ? bottom : fresh;
        // Both values differ from 1 and from 0.91, so the checks can tell that the rule overwrites
        // the vertical scale of 0.5 and leaves the horizontal 0.7 untouched.
        in.scene->setScaleX(0.7f);
        in.scene->setScaleY(0.5f);
        out.runActions();
        ASSERT_EQ(out.sceneActions(), 1u);

        switch (kind) {
            case Kind::Push: director()->pushScene(in.scene); break;
            case Kind::Replace: director()->replaceScene(in.scene); break;
            case Kind::Pop: director()->popScene(); break;
        }

        // These checks run before any frame is stepped: the rule acts inside the director call
        // itself, while the running scene changes later.
        EXPECT_FLOAT_EQ(out.scene->getScaleY(), 1.0f);
        EXPECT_EQ(out.sceneActions(), 0u);  // actions on the scene node stop ...
        EXPECT_EQ(out.layerActions(), 1u);  // ... those on its layers do not
        EXPECT_FLOAT_EQ(in.scene->getScaleY(), 0.91f);
        EXPECT_FLOAT_EQ(in.scene->getScaleX(), 0.7f);

        // The frame that completes the switch must not squeeze again: the scale is set to 0.91,
        // not multiplied, which a second time would give about 0.83.
        step(1);
        EXPECT_EQ(director()->getRunningScene(), in.scene.get());
        EXPECT_FLOAT_EQ(in.scene->getScaleY(), 0.91f);
    }
}

TEST_F(SceneScale, ReplacingWithThePendingSceneDoesNothingAtAll) {
    TestScene a, b;
    runScene(a.scene);
    director()->replaceScene(b.scene);
    ASSERT_EQ(director()->getNextScene(), b.scene.get());

    // The first replace has already applied the rule, so the scales are moved off its results. Had
    // the second call applied it again, `a` would go from 0.7 to 1 and lose its action, and `b`
    // would go from 0.5 to 0.91.
    a.scene->setScaleY(0.7f);
    a.runActions();
    b.scene->setScaleY(0.5f);
    director()->replaceScene(b.scene);

    EXPECT_FLOAT_EQ(a.scene->getScaleY(), 0.7f);
    EXPECT_EQ(a.sceneActions(), 1u);
    EXPECT_FLOAT_EQ(b.scene->getScaleY(), 0.5f);
}

// With a single scene on the stack the pop has no incoming scene, and then the outgoing one is not
// restored either: it keeps both its 0.7 and its running action.
TEST_F(SceneScale, APopThatEmptiesTheStackScalesNothing) {
    TestScene a;
    runScene(a.scene);
    a.scene->setScaleY(0.7f);
    a.runActions();
    director()->popScene();
    EXPECT_FLOAT_EQ(a.scene->getScaleY(), 0.7f);
    EXPECT_EQ(a.sceneActions(), 1u);
}

TEST_F(SceneScale, AStoredScaleThatIsNoScaleGivesOne) {
    // Zero, a negative number, values that are not finite and an absurdly large one all fall back
    // to 1, as does a missing key below. The log check only asks that the message appeared at some
    // point, not once per value.
    for (float bad : {0.0f, -0.91f, NAN, INFINITY, 1e6f}) {
        settings()->setFloatForKey("Scale_Ratio", bad);
        EXPECT_FLOAT_EQ(SceneScaleRule::storedScale(), 1.0f) << bad;
    }
    settings()->deleteValueForKey("Scale_Ratio");
    EXPECT_FLOAT_EQ(SceneScaleRule::storedScale(), 1.0f);
    EXPECT_TRUE(logs.contains("not a usable scale"));
}

// --- the round fade --------------------------------------------------------------------------

class RoundFade : public SceneScale {};

TEST_F(RoundFade, OneSecondIrisClosesSwapsAtHalfTimeOpensAndHandsOver) {
    TestScene a, b;
    runScene(a.scene);
    a.layer->runAction(engine::DelayTime::create(100));

    // The fade takes the running scene as its outgoing one when it is created, so `a` must be
    // running by now. The reference held here keeps the fade alive for the checks made after the
    // hand-over.
    RefPtr<TransitionRoundFade> fade = TransitionRoundFade::create(1.0f, b.scene);
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->getOutScene(), a.scene.get());
    // Scaling works about the anchor, here the middle of the bottom edge, so the squeeze pulls the
    // picture down: at 0.91 the top edge at 1024 shows at about 932.
    EXPECT_EQ(fade->getAnchorPoint(), engine::Vec2(0.5f, 0.0f));
    director()->replaceScene(fade);
    // The rule: the transition takes the stored scale, the outgoing scene goes back to 1.
    EXPECT_FLOAT_EQ(fade->getScaleY(), 0.91f);
    EXPECT_FLOAT_EQ(a.scene->getScaleY(), 1.0f);

    step(1);
    ASSERT_EQ(director()->getRunningScene(), fade.get());
    // Times are measured from the first frame in which the fade is the running scene. The iris is
    // held by reference because its parent is still asked for after the fade has removed it.
    const double start = now();
    RefPtr<engine::Sprite> iris = fade->getIris();
    ASSERT_TRUE(iris);
    EXPECT_EQ(iris->getParent(), fade.get());
    EXPECT_EQ(iris->getLocalZOrder(), 2);
    EXPECT_EQ(iris->getPosition(), engine::Vec2(384, 512));
    EXPECT_FLOAT_EQ(iris->getScaleX(), 17.0f);
    EXPECT_FLOAT_EQ(iris->getScaleY(), 17.0f);
    EXPECT_FALSE(b.scene->isVisible());
    EXPECT_TRUE(a.scene->isVisible());

    // A value of -1 means not seen yet, and each moment is recorded once. The loop stops after 90
    // frames, or 1.5 seconds, so a fade that never finishes fails the checks below instead of
    // hanging the test.
    double swapAt = -1, openAt = -1, handedOverAt = -1;
    float scaleAtSwap = 0;
    for (int frame = 0; frame < 90 && handedOverAt < 0; ++frame) {
        // Nothing reaches either scene while the transition runs.
        tap(384, 300);
        step(1);
        // The swap counts only when both scenes have changed visibility in the same frame.
        if (swapAt < 0 && b.scene->isVisible() && !a.scene->isVisible()) {
            swapAt = now() - start;
            scaleAtSwap = iris->getScaleX();
        }
        // The iris also begins at 17, so full size means opened again only once the swap has been
        // seen.
        if (openAt < 0 && swapAt >= 0 && iris->getScaleX() == 17.0f) openAt = now() - start;
        if (director()->getRunningScene() == b.scene.get()) handedOverAt = now() - start;
    }
    EXPECT_EQ(a.touches, 0);
    EXPECT_EQ(b.touches, 0);

    const double frame = 1.0 / 60;
    // One and a half frames are 0.025 seconds, so the swap may fall between 0.475 and 0.525. The
    // scale of 1 at that moment shows the iris was fully closed when the scenes changed.
    EXPECT_NEAR(swapAt, 0.5, 1.5 * frame);
    EXPECT_NEAR(scaleAtSwap, 1.0f, 1e-4f);
    EXPECT_NEAR(openAt, 1.0, 2.5 * frame);
    EXPECT_GE(handedOverAt, openAt);
    EXPECT_LE(handedOverAt - openAt, 2 * frame);

    // Handed over: the iris is gone, input is back, the incoming scene has the stored scale
    // and the transition is back at 1.
    EXPECT_EQ(iris->getParent(), nullptr);
    EXPECT_EQ(fade->getChildByTag(TransitionRoundFade::kIrisTag), nullptr);
    EXPECT_FLOAT_EQ(b.scene->getScaleY(), 0.91f);
    EXPECT_FLOAT_EQ(fade->getScaleY(), 1.0f);
    EXPECT_FALSE(a.scene->isRunning());
    tap(384, 300);
    // Exactly one touch: the taps made during the fade were dropped, not kept for later delivery.
    EXPECT_EQ(b.touches, 1);
}

// The timer and the fade both last one second. If the timer started only at the hand-over it would
// fire near two seconds, and `firedAt` would still be -1 after the 1.2 seconds played here.
TEST_F(RoundFade, TheIncomingScenesTimersStartWhenTheTransitionEnters) {
    TestScene a, b;
    runScene(a.scene);
    double firedAt = -1;
    b.scene->scheduleOnce([&](float) { firedAt = now(); }, 1.0f, "story");
    director()->replaceScene(TransitionRoundFade::create(1.0f, b.scene));
    step(1);
    const double start = now();
    advance(1.2);
    EXPECT_NEAR(firedAt - start, 1.0, 2.0 / 60);
}

TEST_F(RoundFade, WithoutARunningSceneTheOutgoingSceneIsAnEmptyOne) {
    TestScene b;
    auto* fade = TransitionRoundFade::create(0.5f, b.scene);
    ASSERT_NE(fade, nullptr);
    ASSERT_NE(fade->getOutScene(), nullptr);
    EXPECT_EQ(fade->getOutScene()->getChildrenCount(), 0u);
    director()->runWithScene(fade);
    // The fade takes 0.5 seconds, which leaves 0.2 for the hand-over.
    advance(0.7);
    EXPECT_EQ(director()->getRunningScene(), b.scene.get());
}

TEST_F(RoundFade, EndingTheDirectorMidwayLeavesNothingBehind) {
    TestScene a, b;
    runScene(a.scene);
    director()->replaceScene(TransitionRoundFade::create(1.0f, b.scene));
    // At 0.3 of 1 second the iris is still closing and the swap at half time has not happened, so
    // both scenes and the transition are in use when the director goes.
    advance(0.3);
    // Reset ends the transition while its iris still runs; the sanitizers watch the rest.
    engine::Director::reset();
    // `a` and `b` still hold their scenes here and release them after the director has been reset,
    // so that order of destruction is exercised too.
    SUCCEED();
}

// --- fingers held across the round fade ---------------------------------------------------------

namespace {

// Joins the ids with commas, so touches 0 and 1 delivered in one call read "0,1" and a call per
// finger gives separate log lines.
std::string touchIds(const std::vector<engine::Touch*>& touches) {
    std::string s;
    for (engine::Touch* t : touches) s += (s.empty() ? "" : ",") + std::to_string(t->getID());
    return s;
}

/// The incoming scene: a one-by-one listener that claims every touch without swallowing it and
/// an all-at-once listener, both logging.
struct LoggingScene {
    RefPtr<Scene> scene;
    std::vector<std::string> log;

    LoggingScene() {
        scene = SceneAnchor::createScene();
        auto* layer = engine::Layer::create();
        scene->addChild(layer);
        auto* one = engine::EventListenerTouchOneByOne::create();
        // Only a claimed touch has its moves and end sent to this listener, so returning true is
        // what makes the later "one moved" and "one ended" lines possible.
        one->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
            log.push_back("one began " + std::to_string(t->getID()));
            return true;
        };
        one->onTouchMoved = [this](engine::Touch* t, engine::Event*) {
            log.push_back("one moved " + std::to_string(t->getID()));
        };
        one->onTouchEnded = [this](engine::Touch* t, engine::Event*) {
            log.push_back("one ended " + std::to_string(t->getID()));
        };
        layer->getEventDispatcher()->addEventListenerWithSceneGraphPriority(one, layer);
        auto* all = engine::EventListenerTouchAllAtOnce::create();
        all->onTouchesBegan = [this](const std::vector<engine::Touch*>& t, engine::Event*) {
            log.push_back("all began " + touchIds(t));
        };
        all->onTouchesMoved = [this](const std::vector<engine::Touch*>& t, engine::Event*) {
            log.push_back("all moved " + touchIds(t));
        };
        all->onTouchesEnded = [this](const std::vector<engine::Touch*>& t, engine::Event*) {
            log.push_back("all ended " + touchIds(t));
        };
        scene->getEventDispatcher()->addEventListenerWithSceneGraphPriority(all, scene.get());
    }
};

/// One finger event after the hand-over: 'd' down, 'm' move, 'u' up.
struct FingerStep {
    char what;
    int id;
    float x, y;
};

struct HeldCase {
    // Also becomes the last part of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
    const char* name;
    bool multiTouch;
    std::vector<int> held;  // fingers put down while the fade runs and kept down
    /// After the hand-over: the held fingers' further moves and ends, and new fingers.
    std::vector<FingerStep> after;
    // The complete log of the incoming scene, in order. The ids of held fingers do not occur in
    // it.
    std::vector<std::string> expected;
};

// googletest finds this through the type's namespace, so it must stay beside HeldCase; failures
// then show the case's name instead of its raw bytes.
void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }

class HeldFinger : public SceneScale, public ::testing::WithParamInterface<HeldCase> {};

// In the second case finger 0 is held from the fade and multi-touch is off. Finger 1 must still be
// accepted as if it were the only one, so its down, move and lift are logged by both listeners,
// while the move and lift of finger 0 leave no line.
const HeldCase kHeldCases[] = {
    {"OneFingerLiftedAfterwardsThenATap", false, {0},
     {{'m', 0, 300, 300}, {'u', 0, 300, 300}, {'d', 1, 200, 200}, {'u', 1, 200, 200}},
     {"one began 1", "all began 1", "one ended 1", "all ended 1"}},
    {"OneFingerStillDownWhileASecondTaps", false, {0},
     {{'d', 1, 200, 200}, {'m', 0, 300, 300}, {'m', 1, 210, 210}, {'u', 1, 210, 210}, {'u', 0, 300, 300}},
     {"one began 1", "all began 1", "one moved 1", "all moved 1", "one ended 1", "all ended 1"}},
    {"TwoFingersWithMultiTouchThenAThird", true, {0, 1},
     {{'d', 2, 200, 200}, {'m', 0, 300, 300}, {'m', 1, 310, 310}, {'u', 0, 300, 300}, {'u', 1, 310, 310},
      {'u', 2, 200, 200}},
     {"one began 2", "all began 2", "one ended 2", "all ended 2"}},
    {"TwoFingersWithoutMultiTouchThenATap", false, {0, 1},
     {{'d', 2, 200, 200}, {'u', 0, 300, 300}, {'u', 1, 310, 310}, {'u', 2, 200, 200}},
     {"one began 2", "all began 2", "one ended 2", "all ended 2"}},
};

TEST_P(HeldFinger, WhoseBeganWasDroppedCountsForNothing) {
    const HeldCase& c = GetParam();
    TestScene a;
    LoggingScene b;
    runScene(a.scene);
    dispatcher()->setMultiTouchEnabled(c.multiTouch);
    director()->replaceScene(TransitionRoundFade::create(0.5f, b.scene));
    step(2);
    // Makes sure the fingers really go down during the fade; otherwise their touches would be
    // delivered and the case would prove nothing.
    ASSERT_TRUE(director()->getRunningScene()->isTransition());
    float x = 100;
    // The first finger lands at x 120 and the second at 140.
    for (int id : c.held) press(id, x += 20, 100);
    ASSERT_GE(waitFor([&] { return director()->getRunningScene() == b.scene.get(); }, 2.0), 0.0);
    EXPECT_EQ(dispatcher()->getActiveTouchCount(), 0u) << "the held fingers are not followed";
    for (const FingerStep& f : c.after) {
        if (f.what == 'd') press(f.id, f.x, f.y);
        if (f.what == 'm') move(f.id, f.x, f.y);
        if (f.what == 'u') release(f.id, f.x, f.y);
    }
    // Whole lists are compared, so an extra line, a missing one or a changed order fails the case.
    EXPECT_EQ(b.log, c.expected);
    EXPECT_EQ(a.touches, 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldFinger, ::testing::ValuesIn(kHeldCases),
                         [](const ::testing::TestParamInfo<HeldCase>& i) { return std::string(i.param.name); });

}  // namespace
