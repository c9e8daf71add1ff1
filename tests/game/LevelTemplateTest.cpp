// What the level template gives every level: the panel's owner interface driven by a small level
// of its own (own menu button, own overlay control, its own popup lift), the input locks, the
// completion tail, the voice channel; and the kit's helpers for names, parking, busy nodes and
// the round fade.
#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchAllAtOnce.h"
#include "engine_additions/TransitionRoundFade.h"
#include "kit/Helpers.h"
#include "kit/ParticleSetup.h"
#include "menus/TemplateLevel.h"
#include "tests/game/LevelFlowFixture.h"

using namespace levelflow;
using engine::AudioCall;

namespace {

/// A level with what levels 5 to 11 bring of their own: a menu button of its own in place of the
/// panel's, an overlay control the popup must hide, a popup lift that is not the row's, a start
/// lock, and an all-at-once listener beside the template's one-by-one listener.
class SmallLevel : public PhaseLayer {
public:
    static constexpr float kLift = 50.f;
    /// Seconds of the whole-input lock the level starts with (0: none).
    static inline float startLock = 0.f;

    ENGINE_CREATE_FUNC(SmallLevel)
    static engine::Scene* createScene() { return sceneWithLayer(create()); }

    float popupLift() const override { return kLift; }
    void hideOverlayControls() override {
        overlay->setVisible(false);
        ownMenu->setVisible(false);
    }
    bool onTouchBegan(engine::Touch*, engine::Event*) override {
        ++touchesBegan;
        if (ownMenuButtonHit(touchPoint)) openExitPopupFromOwnButton(ownMenu);
        return true;
    }

    engine::Sprite* ownMenu = nullptr;
    engine::Sprite* overlay = nullptr;
    int touchesBegan = 0;
    int touchesSeenAllAtOnce = 0;
    int ticks = 0;

protected:
    SmallLevel() : PhaseLayer(LevelSceneId::SpaView) {}
    bool buildLevel() override {
        ownMenu = addOwnMenuButton(engine::Vec2(61.f, 900.f), 100);
        ownMenu->setVisible(true);
        overlay = createSprite(this, "hue_slider.png", 600.f, 300.f, 100);
        schedule([this](float) { ++ticks; }, 0.1f, "smallTick");
        auto* all = engine::EventListenerTouchAllAtOnce::create();
        all->onTouchesBegan = [this](const std::vector<engine::Touch*>& t, engine::Event*) {
            touchesSeenAllAtOnce += static_cast<int>(t.size());
        };
        getEventDispatcher()->addEventListenerWithSceneGraphPriority(all, this);
        return true;
    }
    void afterSetUp() override {
        park(getPanel()->getMenuButton());
        if (startLock > 0.f) lockAllInput(startLock);
    }
};

class LevelTemplateTest : public LevelFlowTest {
protected:
    void SetUp() override {
        LevelFlowTest::SetUp();
        SmallLevel::startLock = 0.f;
        writePanelPictures();
        assets->writePicture("hue_slider.png", 80, 40);
    }

    SmallLevel* startSmallLevel() {
        SmallLevel* level = startLevel<SmallLevel>();
        if (level) skipStoryOnceStarted(level);
        return level;
    }
    bool inputOn() const { return dispatcher()->isEnabled(); }
};

// The level is its panel's owner; the panel's own menu button is parked, the level's own one
// opens the exit popup over the level: voice and effects stop, no input while the button shrinks
// and grows back, then the level is paused; no resumes it with its schedules (an own menu button
// cancels nothing).
TEST_F(LevelTemplateTest, OwnMenuButtonOpensTheExitPopupOverTheLevel) {
    SmallLevel* level = startSmallLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getPanel()->getOwner(), level);
    EXPECT_TRUE(isParked(level->getPanel()->getMenuButton()));
    audio->setDefaultDuration(-1);
    const unsigned voice = level->playVoice("a line.mp3");
    const unsigned loop = audio->playEffect("loop.mp3", true);

    tapNode(level->ownMenu);
    EXPECT_FALSE(audio->isEffectPlaying(voice));
    EXPECT_FALSE(audio->isEffectPlaying(loop));
    EXPECT_EQ(plays("Other button.mp3"), 1u);
    EXPECT_FALSE(inputOn());
    advance(0.5);
    EXPECT_EQ(exitPopupIn(level), nullptr) << "the popup comes after the 0.6 s bounce";
    EXPECT_FALSE(inputOn());
    ExitPopUp* popup = nullptr;
    ASSERT_GE(waitFor([&] { return (popup = exitPopupIn(level)) != nullptr; }, 0.5), 0.0);
    EXPECT_TRUE(inputOn());
    EXPECT_FLOAT_EQ(level->ownMenu->getScaleX(), 1.f);
    const int ticks = level->ticks;
    advance(0.5);
    EXPECT_EQ(level->ticks, ticks) << "paused under the popup";

    tapNode(popup->getNoButton());
    advance(0.5);
    ASSERT_EQ(exitPopupIn(level), nullptr);
    advance(0.5);
    EXPECT_GE(level->ticks, ticks + 4) << "an own menu button cancels no schedule";
}

// The own menu button answers a point on it only while it shows and stands in the level; a
// level without one answers nothing.
TEST_F(LevelTemplateTest, OwnMenuButtonHitOnlyWhileItShows) {
    SmallLevel* level = startSmallLevel();
    ASSERT_NE(level, nullptr);
    engine::Sprite* button = level->getOwnMenuButton();
    ASSERT_EQ(button, level->ownMenu);
    EXPECT_EQ(pictureOf(button), "Setting_menu.png");
    const engine::Vec2 home = button->getPosition();
    struct Case {
        const char* name;
        bool visible;
        bool parked;
        engine::Vec2 offset;
        bool hit;
    };
    const Case cases[] = {
        {"shown, on it", true, false, {0.f, 0.f}, true},
        {"shown, beside it", true, false, {400.f, 0.f}, false},
        {"hidden", false, false, {0.f, 0.f}, false},
        {"parked", true, true, {0.f, 0.f}, false},
    };
    for (const Case& c : cases) {
        button->setVisible(c.visible);
        if (c.parked) park(button); else unpark(button, home);
        const engine::Vec2 at = c.parked ? button->getPosition() + c.offset : home + c.offset;
        EXPECT_EQ(level->ownMenuButtonHit(at), c.hit) << c.name;
    }

    runScene(TemplateLevel::createScene(LevelSceneId::SpaView));
    TemplateLevel* plain = running<TemplateLevel>();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->getOwnMenuButton(), nullptr);
    EXPECT_FALSE(plain->ownMenuButtonHit(home));
}

// The popup asks the owner for its lift and to hide the level's own controls; from the moment it
// is asked to open no touch reaches the level, neither its one-by-one nor its all-at-once listener.
TEST_F(LevelTemplateTest, PopupLiftsByTheOwnersOffsetHidesItsControlsAndTakesEveryTouch) {
    SmallLevel* level = startSmallLevel();
    ASSERT_NE(level, nullptr);
    SettingPanel* panel = level->getPanel();
    tap(384, 600);
    EXPECT_EQ(level->touchesBegan, 1);
    EXPECT_EQ(level->touchesSeenAllAtOnce, 1);
    const float homeY = panel->getHomeButton()->getPositionY();
    const float titleY = panel->getPopupTitle()->getPositionY();

    panel->call_WellDone_Popup();
    EXPECT_FALSE(level->overlay->isVisible());
    EXPECT_FALSE(level->ownMenu->isVisible());
    EXPECT_FLOAT_EQ(panel->getHomeButton()->getPositionY(), homeY + SmallLevel::kLift);
    EXPECT_FLOAT_EQ(panel->getPopupTitle()->getPositionY(), titleY + SmallLevel::kLift);
    for (double t : {0.05, 0.15, 0.5}) {  // scaling in, then open
        SCOPED_TRACE(t);
        advance(t);
        tap(384, 600);
        EXPECT_EQ(level->touchesBegan, 1);
        EXPECT_EQ(level->touchesSeenAllAtOnce, 1);
    }
    EXPECT_TRUE(panel->isPopupOpen());
}

// A whole-input lock made at set-up holds through the 1 s round fade that brings the level in (the
// transition's end switches input on) and opens at its time.
TEST_F(LevelTemplateTest, WholeInputLockHoldsThroughTheRoundFadeAndOpensAtItsTime) {
    struct Case {
        float lock;
        float fade;
    };
    for (const Case c : {Case{1.5f, 1.0f}, Case{0.6f, 1.0f}, Case{2.0f, 0.5f}}) {
        SCOPED_TRACE(testing::Message() << "lock " << c.lock << " fade " << c.fade);
        TearDown();
        SetUp();
        runScene(engine::Scene::create());
        SmallLevel::startLock = c.lock;
        const double made = now();
        replaceWithRoundFade(SmallLevel::createScene(), c.fade);
        step(1);
        ASSERT_TRUE(director()->getRunningScene()->isTransition());
        const double opened = waitFor([this] { return inputOn() && !director()->getRunningScene()->isTransition(); },
                                      c.lock + c.fade + 1.0);
        ASSERT_GE(opened, 0.0);
        EXPECT_NEAR(opened - made, std::max(c.lock, c.fade), 2 * kFrameSlack);
        SmallLevel* level = running<SmallLevel>();
        ASSERT_NE(level, nullptr);
        EXPECT_FALSE(level->isAllInputLocked());
    }
}

// The completion tail runs on the level timer: what the popup and the menu cancel of the layer
// (its schedules, its own actions) does not swallow it.
TEST_F(LevelTemplateTest, CompletionSurvivesTheCancellingOfTheLevelsWork) {
    ProbeLevel* level = runProbe(LevelSceneId::Phase3);  // a level with a particle layer
    finishStory(level);
    assets->writeText("PhaseCompleteParticle.plist", testsupport::emitterPlist(-1));
    level->completeLevel(1.0f, nullptr, 0.f, 0.5f);
    advance(0.2);
    level->cancelLevelWork(true);
    EXPECT_FALSE(donePulses(level->getPanel()));
    const double burst = waitFor([&] { return phaseBursts(level->getParticleSetup()) == 1; }, 2.0);
    ASSERT_GE(burst, 0.0);
    const double pulse = waitFor([&] { return donePulses(level->getPanel()); }, 2.0);
    ASSERT_GE(pulse, 0.0);
    EXPECT_NEAR(pulse - burst, 0.5, 2 * kFrameSlack);
}

// The voice channel stops only the line it played last; other effects play on.
TEST_F(LevelTemplateTest, VoiceChannelStopsOnlyItsOwnLastLine) {
    ProbeLevel* level = runProbe(LevelSceneId::Phase3);
    audio->setDefaultDuration(-1);
    const unsigned other = audio->playEffect("other.mp3");
    const unsigned first = level->playVoice("first.mp3");
    const unsigned second = level->playVoice("second.mp3");
    EXPECT_FALSE(audio->isEffectPlaying(first));
    EXPECT_TRUE(audio->isEffectPlaying(second));
    EXPECT_TRUE(audio->isEffectPlaying(other));
    EXPECT_EQ(level->getVoiceId(), second);
    level->stopVoice();
    EXPECT_FALSE(audio->isEffectPlaying(second));
    EXPECT_TRUE(audio->isEffectPlaying(other));
    // Praise under the stop-previous rule goes through the same channel.
    level->appriciation();
    const unsigned praise = level->getVoiceId();
    EXPECT_NE(praise, second);
    level->playVoice("third.mp3");
    EXPECT_FALSE(audio->isEffectPlaying(praise));
}

// A touch lock of the level's listener survives the panel's menu and its no: after the lock's
// time the level answers again (a lock timed by a schedule of the layer would be lost to the menu
// and leave the level deaf).
TEST_F(LevelTemplateTest, TouchLockSurvivesTheMenuAndNo) {
    ProbeLevel* level = runProbe(LevelSceneId::Phase5_MakeupView);
    finishStory(level);
    level->lockTouch(1.0f);
    tap(384, 600);
    const int before = level->touchesBegan;
    tapNode(level->getPanel()->getMenuButton());
    ExitPopUp* popup = nullptr;
    ASSERT_GE(waitFor([&] { return (popup = exitPopupIn(level->getPanel())) != nullptr; }, 1.0), 0.0);
    tapNode(popup->getNoButton());
    ASSERT_GE(waitFor([&] { return exitPopupIn(level->getPanel()) == nullptr; }, 1.0), 0.0);
    advance(1.0);
    tap(384, 600);
    EXPECT_EQ(level->touchesBegan, before + 1);
}

// --- kit ------------------------------------------------------------------------------------------

TEST(KitNames, FormatNameFillsExactlyTwoIntegers) {
    struct Case {
        const char* pattern;
        int a, b;
        const char* expected;
    };
    const Case cases[] = {
        {"P2_Button%d_Food%d.png", 1, 3, "P2_Button1_Food3.png"},
        {"phase3_Object%d_%d.png", 6, 5, "phase3_Object6_5.png"},
        {"%02d-%d%%.png", 7, 0, "07-0%.png"},
        {"one%d.png", 1, 2, "one%d.png"},              // one conversion: unchanged
        {"three%d_%d_%d.png", 1, 2, "three%d_%d_%d.png"},  // three
        {"text%s_%d.png", 1, 2, "text%s_%d.png"},      // not an integer
    };
    for (const Case& c : cases) EXPECT_EQ(formatName(c.pattern, c.a, c.b), c.expected) << c.pattern;
}

TEST_F(LevelTemplateTest, ParkHoldAndRoundFade) {
    runScene(engine::Scene::create());
    engine::Sprite* node = engine::Sprite::create();
    director()->getRunningScene()->addChild(node);
    node->setPosition(10.f, 20.f);
    park(node);
    EXPECT_TRUE(isParked(node));
    EXPECT_EQ(node->getPosition(), engine::Vec2(kParkedCoordinate, kParkedCoordinate));
    unpark(node, engine::Vec2(30.f, 40.f));
    EXPECT_FALSE(isParked(node));
    EXPECT_EQ(node->getPosition(), engine::Vec2(30.f, 40.f));

    EXPECT_FALSE(isBusy(node));
    EXPECT_FALSE(isBusy(nullptr));
    const double held = now();
    holdFor(node, 0.5f);
    EXPECT_TRUE(isBusy(node));
    const double freed = waitFor([&] { return !isBusy(node); }, 1.0);
    ASSERT_GE(freed, 0.0);
    EXPECT_NEAR(freed - held, 0.5, 2 * kFrameSlack);

    replaceWithRoundFade(nullptr, 1.f);  // nothing to go to: nothing happens
    step(1);
    EXPECT_FALSE(director()->getRunningScene()->isTransition());
    replaceWithRoundFade(engine::Scene::create(), 0.75f);
    step(1);
    auto* fade = dynamic_cast<TransitionRoundFade*>(director()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 0.75f);
}

TEST_F(LevelTemplateTest, PlaySoundUsesTheUsualSettings) {
    runScene(engine::Scene::create());
    const unsigned id = playSound("loop.mp3", true);
    const AudioCall* call = audio->lastCall(AudioCall::Kind::PlayEffect);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->id, id);
    EXPECT_EQ(call->file, "loop.mp3");
    EXPECT_TRUE(call->loop);
    EXPECT_FLOAT_EQ(call->pitch, 1.f);
    EXPECT_FLOAT_EQ(call->pan, 0.f);
    EXPECT_FLOAT_EQ(call->gain, 1.f);
}

}  // namespace
