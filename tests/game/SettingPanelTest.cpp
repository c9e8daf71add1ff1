// The in-level panel: the done button and the level-complete popup, the touch guard of levels,
// replay through the level table, and home to level selection.
#include <vector>

#include "engine/audio/RecordingAudioEngine.h"
#include "engine/director/TransitionFade.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/base/Random.h"
#include "engine_additions/TransitionRoundFade.h"
#include "levels/chores/Phase20_JushView.h"
#include "menus/TemplateLevel.h"
#include "tests/game/LevelFlowFixture.h"

using namespace levelflow;
using engine::AudioCall;

class SettingPanelTest : public LevelFlowTest {};

// Done opens the popup right after the story, before the level did anything; opening it stops
// every effect, cancels the level's schedules, hides menu and done, starts the popup's particles
// and asks the level to hide its overlay controls. While it scales in it is not yet open.
TEST_F(SettingPanelTest, DoneOpensThePopupAtAnyTime) {
    ProbeLevel* level = runProbe(LevelSceneId::Phase5_MakeupView);
    SettingPanel* panel = level->getPanel();
    finishStory(level);
    ASSERT_TRUE(panel->getDoneButton()->isVisible());
    audio->setDefaultDuration(-1);
    audio->playEffect("level loop.mp3", true);
    EXPECT_FALSE(panel->getPopupParticles()->isActive());

    tapNode(panel->getDoneButton());
    tapNode(panel->getDoneButton());  // a second quick tap counts for nothing
    EXPECT_EQ(panel->getDoneButton()->getTag(), SettingPanel::kUsedTag);
    EXPECT_EQ(audio->playCount("Other button.mp3"), 1u);
    advance(0.25);  // the bounce is over: the popup scales in
    EXPECT_FALSE(panel->isPopupOpen());
    EXPECT_TRUE(audio->playingEffects().empty());
    EXPECT_FALSE(panel->getMenuButton()->isVisible());
    EXPECT_FALSE(panel->getDoneButton()->isVisible());
    EXPECT_TRUE(panel->getPopupParticles()->isActive());
    EXPECT_EQ(level->overlayHidden, 1);
    const int ticks = level->ticks;

    ASSERT_GE(waitFor([&] { return panel->isPopupOpen(); }, 1.0), 0.0);
    advance(1.0);
    EXPECT_EQ(level->ticks, ticks) << "the level's schedules must be cancelled";
    EXPECT_EQ(level->overlayHidden, 1);
    EXPECT_FLOAT_EQ(panel->getPopupLayer()->getScaleX(), 1.f);
}

// The popup's character idles from the first check after the popup is fully open: "Idle" then
// "Idle_EB", and no new pair before twice "Idle" has passed.
TEST_F(SettingPanelTest, PopupCharacterIdlesOnceOpen) {
    assets->writeSkeleton("pose_7_popup", {{"Idle", 0.6f}, {"Idle_EB", 0.2f}});
    ProbeLevel* level = runProbe(LevelSceneId::Phase3);
    SettingPanel* panel = level->getPanel();
    engine::SkeletonNode* character = panel->getPopupCharacter();
    ASSERT_FALSE(character->isPlaceholder());
    advance(1.0);
    EXPECT_EQ(character->getCurrent(1), nullptr);
    panel->call_WellDone_Popup();
    ASSERT_GE(waitFor([&] { return panel->isPopupOpen(); }, 1.0), 0.0);
    const double started = waitFor([&] { return character->getCurrent(1) != nullptr; }, 1.0);
    ASSERT_GE(started, 0.0);
    const engine::TrackEntry* entry = character->getCurrent(1);
    EXPECT_EQ(entry->getAnimation()->getName(), "Idle");
    ASSERT_NE(entry->getNext(), nullptr);
    EXPECT_EQ(entry->getNext()->getAnimation()->getName(), "Idle_EB");
    EXPECT_EQ(character->getNumberOfRunningActions(), 1u);
    const double busyUntil = waitFor([&] { return character->getNumberOfRunningActions() == 0; }, 3.0);
    EXPECT_NEAR(busyUntil - started, 1.2, 0.3 + kFrameSlack);
}

// From the moment the popup is asked to open the level is asked about no touch, even while the
// popup scales in; a touch that began before may still end in the level, and the level's showUI
// then must not bring the buttons back.
TEST_F(SettingPanelTest, LevelTouchesWhileThePopupIsOpen) {
    ProbeLevel* level = runProbe(LevelSceneId::Phase3);
    SettingPanel* panel = level->getPanel();
    finishStory(level);
    tap(384, 600);
    EXPECT_EQ(level->touchesBegan, 1);
    EXPECT_EQ(level->touchesEnded, 1);

    press(0, 384, 600);  // held while the popup starts to open
    EXPECT_EQ(level->touchesBegan, 2);
    panel->call_WellDone_Popup();  // what the done button does after its bounce
    advance(0.1);                  // scaling in
    ASSERT_FALSE(panel->isPopupOpen());
    release(0, 384, 600);
    EXPECT_EQ(level->touchesEnded, 2);
    EXPECT_FALSE(panel->getMenuButton()->isVisible());
    EXPECT_FALSE(panel->getDoneButton()->isVisible());
    tap(384, 600);  // still scaling in: the panel takes it
    EXPECT_EQ(level->touchesBegan, 2);
    ASSERT_GE(waitFor([&] { return panel->isPopupOpen(); }, 1.0), 0.0);

    for (const engine::Vec2 p : {engine::Vec2(384, 600), centre(panel->getMenuButton()), engine::Vec2(10, 10)}) {
        tap(p);
        step(1);
    }
    EXPECT_EQ(level->touchesBegan, 2);
    EXPECT_EQ(exitPopupIn(panel), nullptr);
}

// In level 8 the popup's box, title, buttons and character stand higher by the tall-screen
// offset; elsewhere they stay where they were built.
TEST_F(SettingPanelTest, PopupIsLiftedInTheManicureLevelOnly) {
    for (const int which : {8, 3}) {
        SCOPED_TRACE(which);
        TearDown();
        SetUp();
        WhichLevel = which;
        ProbeLevel* level = runProbe(which == 8 ? LevelSceneId::ManiCure : LevelSceneId::Phase3);
        SettingPanel* panel = level->getPanel();
        panel->call_WellDone_Popup();
        panel->call_WellDone_Popup();  // asked twice, lifted once
        const float lift = which == 8 ? 132.f : 0.f;
        EXPECT_FLOAT_EQ(panel->getPopupBox()->getPositionY(), 512.f + lift);
        EXPECT_FLOAT_EQ(panel->getPopupBoxFront()->getPositionY(), 512.f + lift);
        EXPECT_FLOAT_EQ(panel->getPopupTitle()->getPositionY(), 765.f + lift);
        EXPECT_FLOAT_EQ(panel->getHomeButton()->getPositionY(), 245.f + lift);
        EXPECT_FLOAT_EQ(panel->getReplayButton()->getPositionY(), 245.f + lift);
        EXPECT_FLOAT_EQ(panel->getPopupCharacter()->getPositionY(), 42.f + lift);
        EXPECT_FLOAT_EQ(panel->getPopupBackdrop()->getPositionY(), 600.f);
        EXPECT_EQ(level->overlayHidden, 1);
    }
}

// Replay builds the level in WhichLevel again through a 0.5 s round fade: level 16 always at its
// first scene with the second-scene flag cleared, level 19 with its first request a juice again.
TEST_F(SettingPanelTest, ReplayBuildsTheSameLevel) {
    struct Case {
        int level;
        LevelSceneId playing;
        LevelSceneId expected;
    };
    const Case cases[] = {
        {16, LevelSceneId::Phase16_ShootingView, LevelSceneId::Phase16_ShootingItems},
        {19, LevelSceneId::Phase20_JushView, LevelSceneId::Phase20_JushView},
        {3, LevelSceneId::Phase3, LevelSceneId::Phase3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        TearDown();
        SetUp();
        WhichLevel = c.level;
        IsPhoto_Repair_Part2 = c.playing == LevelSceneId::Phase16_ShootingView;
        Phase20_Juice_Starting_Popup = false;
        ProbeLevel* level = runProbe(c.playing);
        if (level->getRecord().story != StoryKind::None) finishStory(level);
        openPopupWithDone(level);
        const int ticks = level->ticks;

        tapNode(level->getPanel()->getReplayButton());
        // Without the flag the juice bar's first draw (even) would ask for a fruit; enough even
        // draws for whatever else draws until it is built.
        engine::scriptRandom32(std::vector<uint32_t>(4000, 0));
        EXPECT_EQ(level->getPanel()->getReplayButton()->getTag(), SettingPanel::kUsedTag);
        EXPECT_EQ(audio->playCount("Other button.mp3"), 2u);
        step(2);
        EXPECT_EQ(level->ticks, ticks);
        ASSERT_GE(waitFor([&] { return dynamic_cast<TransitionRoundFade*>(director()->getRunningScene()) != nullptr; },
                          1.0),
                  0.0);
        EXPECT_EQ(IsPhoto_Repair_Part2, false);
        ASSERT_GE(waitFor([&] { return !director()->getRunningScene()->isTransition(); }, 2.0), 0.0);
        PhaseLayer* replayed = runningLevel();
        ASSERT_NE(replayed, nullptr);
        EXPECT_EQ(replayed->getSceneId(), c.expected);
        engine::scriptRandom32({});
        // The juice bar takes the flag the replay set for its first request.
        if (auto* juice = dynamic_cast<Phase20_JushView*>(replayed)) {
            EXPECT_EQ(juice->getRequestKind(), Phase20_JushView::kJuice);
            EXPECT_FALSE(Phase20_Juice_Starting_Popup);
        }
        EXPECT_EQ(c.level == 19, dynamic_cast<Phase20_JushView*>(replayed) != nullptr);
        EXPECT_EQ(WhichLevel, c.level);
        EXPECT_EQ(hostCalls("showInterstitialAd"), 0u);
    }
}

// Home: the interstitial first, then level selection through a 0.1 s fade; WhichLevel, which
// chooses the page of level selection, is still the level just played.
TEST_F(SettingPanelTest, HomeGoesToLevelSelectionAfterTheInterstitial) {
    WhichLevel = 14;
    ProbeLevel* level = runProbe(LevelSceneId::phase14_carRepairView);
    finishStory(level);
    openPopupWithDone(level);
    tapNode(level->getPanel()->getHomeButton());
    EXPECT_EQ(hostCalls("showInterstitialAd"), 0u);
    ASSERT_GE(waitFor([&] { return hostCalls("showInterstitialAd") == 1; }, 1.0), 0.0);
    step(1);
    EXPECT_NE(dynamic_cast<engine::TransitionFade*>(director()->getRunningScene()), nullptr);
    ASSERT_GE(waitFor([&] { return !director()->getRunningScene()->isTransition(); }, 1.0), 0.0);
    engine::Scene* scene = director()->getRunningScene();
    ASSERT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(scene->getChildren()[0]->getName(), "LevelScreen");
    EXPECT_EQ(WhichLevel, 14);
}

// Home and replay each start a scene switch; once one of them is tapped, the other no longer
// answers, also within the 0.2 s before the first one acts.
TEST_F(SettingPanelTest, OnlyTheFirstOfHomeAndReplayCounts) {
    for (const bool homeFirst : {true, false}) {
        SCOPED_TRACE(homeFirst ? "home, then replay" : "replay, then home");
        TearDown();
        SetUp();
        WhichLevel = 3;
        ProbeLevel* level = runProbe(LevelSceneId::Phase3);
        finishStory(level);
        openPopupWithDone(level);
        SettingPanel* panel = level->getPanel();
        engine::Sprite* first = homeFirst ? panel->getHomeButton() : panel->getReplayButton();
        engine::Sprite* second = homeFirst ? panel->getReplayButton() : panel->getHomeButton();
        tapNode(first);
        step(3);
        tapNode(second);
        EXPECT_NE(second->getTag(), SettingPanel::kUsedTag);
        EXPECT_EQ(audio->playCount("Other button.mp3"), 2u);  // done and the first
        advance(2.0);
        EXPECT_EQ(hostCalls("showInterstitialAd"), homeFirst ? 1u : 0u);
        engine::Scene* scene = director()->getRunningScene();
        ASSERT_FALSE(scene->isTransition());
        EXPECT_EQ(runningLevel() != nullptr, !homeFirst);
    }
}

// A second scene shows the panel's buttons from its first frame and never its skip button.
TEST_F(SettingPanelTest, SecondScenesStartInPlay) {
    runScene(TemplateLevel::createScene(LevelSceneId::P2_TeethBrush));
    PhaseLayer* level = runningLevel();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getPanel()->getLocalZOrder(), 100);
    EXPECT_TRUE(level->getPanel()->getMenuButton()->isVisible());
    EXPECT_TRUE(level->getPanel()->getDoneButton()->isVisible());
    for (int i = 0; i < 180; ++i) {
        step(1);
        ASSERT_FALSE(level->getPanel()->getSkipButton()->isVisible());
    }
    level->skipStory();  // nothing to skip
    EXPECT_TRUE(level->getPanel()->getMenuButton()->isVisible());
}

// The completion signal: the done button pulses between 0.9 and 1 until it is tapped, and the
// popup opens from it as from a still button.
TEST_F(SettingPanelTest, CompletionSignalPulsesTheDoneButton) {
    ProbeLevel* level = runProbe(LevelSceneId::Phase2_BreakFast);
    finishStory(level);
    SettingPanel* panel = level->getPanel();
    panel->levelScaleInOut();
    float lowest = 1.f;
    for (int i = 0; i < 60; ++i) {
        step(1);
        lowest = std::min(lowest, panel->getDoneButton()->getScaleX());
        ASSERT_LE(panel->getDoneButton()->getScaleX(), 1.f + 1e-5f);
    }
    EXPECT_NEAR(lowest, 0.9f, 0.01f);
    openPopupWithDone(level);
    EXPECT_EQ(level->overlayHidden, 1);
}
