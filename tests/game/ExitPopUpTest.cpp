// The exit popup opened from the panel's menu button: the level stands still under it, yes goes
// to level selection, no lets the level go on, and the popup itself keeps working meanwhile.
#include <algorithm>
#include <vector>

#include "bridge/MoreAppBTNCommon.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/director/TransitionFade.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Label.h"
#include "engine/scheduler/Scheduler.h"
#include "tests/game/GamePixelsFixture.h"
#include "tests/game/LevelFlowFixture.h"

using namespace levelflow;
using engine::AudioCall;

class ExitPopUpTest : public LevelFlowTest {
protected:
    /// A probe level after its story, with the exit popup opened from the panel's menu button.
    ExitPopUp* openFromMenu(ProbeLevel* level) {
        finishStory(level);
        SettingPanel* panel = level->getPanel();
        tapNode(panel->getMenuButton());
        EXPECT_FALSE(dispatcher()->isEnabled());
        EXPECT_EQ(exitPopupIn(panel), nullptr);
        advance(0.25);
        ExitPopUp* popup = exitPopupIn(panel);
        EXPECT_NE(popup, nullptr);
        if (popup) {
            EXPECT_EQ(popup->getLocalZOrder(), 100);
        }
        EXPECT_TRUE(dispatcher()->isEnabled());
        return popup;
    }
};

// The menu button cuts the effects, cancels the level's schedules and own actions, and opens the
// popup after its bounce; a sprite moving in the level stands still until no, and moves on after.
// The cancelled schedules stay lost after no.
TEST_F(ExitPopUpTest, NoResumesTheLevelWithoutWhatTheMenuCancelled) {
    ProbeLevel* level = runProbe(LevelSceneId::Phase3);
    level->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.f, 90.f)));
    ExitPopUp* popup = openFromMenu(level);
    ASSERT_NE(popup, nullptr);
    EXPECT_GE(audio->count(AudioCall::Kind::StopAllEffects), 1u);
    EXPECT_EQ(level->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(MoreBTNExit, popup->getPromotionButton());

    const float x = level->mover->getPositionX();
    const float rotation = level->getRotation();
    const int ticks = level->ticks;
    const int touches = level->touchesBegan;  // the menu tap reached the level too
    advance(1.0);
    EXPECT_FLOAT_EQ(level->mover->getPositionX(), x);
    EXPECT_EQ(level->ticks, ticks);
    tap(384, 600);  // a touch on the level under the popup
    EXPECT_EQ(level->touchesBegan, touches);

    tapNode(popup->getNoButton());
    advance(0.3);
    EXPECT_EQ(exitPopupIn(level->getPanel()), popup) << "no acts only after its 0.4 s delay";
    advance(0.2);
    EXPECT_EQ(exitPopupIn(level->getPanel()), nullptr);
    EXPECT_EQ(MoreBTNExit, nullptr);
    EXPECT_EQ(hostCalls("adshow"), 1u);

    advance(1.0);
    EXPECT_GT(level->mover->getPositionX(), x + 30.f);
    EXPECT_EQ(level->ticks, ticks) << "the menu button's cancelling stays";
    EXPECT_FLOAT_EQ(level->getRotation(), rotation) << "the level's own actions stay stopped";
    tap(384, 600);
    EXPECT_EQ(level->touchesBegan, touches + 1);
    EXPECT_TRUE(level->getPanel()->getMenuButton()->isVisible());
    EXPECT_EQ(hostCalls("showInterstitialAd"), 0u);
}

// In the gym the menu button leaves the workout's schedules running: the popup pauses them and no
// resumes them.
TEST_F(ExitPopUpTest, GymKeepsItsSchedules) {
    ProbeLevel* level = runProbe(LevelSceneId::Phase19_GymView);
    ExitPopUp* popup = openFromMenu(level);
    ASSERT_NE(popup, nullptr);
    const int ticks = level->ticks;
    advance(1.0);
    EXPECT_EQ(level->ticks, ticks);
    tapNode(popup->getNoButton());
    advance(0.5);
    ASSERT_EQ(exitPopupIn(level->getPanel()), nullptr);
    advance(1.0);
    EXPECT_GE(level->ticks, ticks + 9);
}

// Yes: the level is resumed, the banner shown, and 0.1 s later the interstitial, then level
// selection through a 0.1 s fade.
TEST_F(ExitPopUpTest, YesGoesToLevelSelectionAfterTheInterstitial) {
    ProbeLevel* level = runProbe(LevelSceneId::Phase11_PhotoShoot);
    ExitPopUp* popup = openFromMenu(level);
    ASSERT_NE(popup, nullptr);
    tapNode(popup->getYesButton());
    EXPECT_EQ(audio->playCount("Other button.mp3"), 2u);  // menu and yes
    advance(0.43);
    EXPECT_EQ(hostCalls("adshow"), 1u);
    EXPECT_EQ(hostCalls("showInterstitialAd"), 0u);
    tapNode(popup->getYesButton());  // once chosen, yes does not count again
    ASSERT_GE(waitFor([&] { return hostCalls("showInterstitialAd") == 1; }, 0.5), 0.0);
    step(1);
    EXPECT_NE(dynamic_cast<engine::TransitionFade*>(director()->getRunningScene()), nullptr);
    ASSERT_GE(waitFor([&] { return !director()->getRunningScene()->isTransition(); }, 1.0), 0.0);
    EXPECT_EQ(director()->getRunningScene()->getChildren()[0]->getName(), "LevelScreen");
    advance(1.0);
    EXPECT_EQ(hostCalls("showInterstitialAd"), 1u);
}

// After a tap the popup's input is off for its 0.4 s delay: a second tap, on either button, does
// nothing. The popup's own bounce runs meanwhile although the level around it is paused.
TEST_F(ExitPopUpTest, SecondTapWithinTheDelayDoesNothing) {
    ProbeLevel* level = runProbe(LevelSceneId::Phase3);
    ExitPopUp* popup = openFromMenu(level);
    ASSERT_NE(popup, nullptr);
    tapNode(popup->getNoButton());
    advance(0.1);
    EXPECT_GT(popup->getNoButton()->getScaleX(), 1.02f) << "the popup's bounce must run";
    tapNode(popup->getYesButton());
    EXPECT_EQ(popup->getYesButton()->getNumberOfRunningActions(), 0u);
    advance(1.0);
    EXPECT_EQ(exitPopupIn(level->getPanel()), nullptr);
    EXPECT_EQ(hostCalls("showInterstitialAd"), 0u);
    EXPECT_EQ(runningLevel(), level);
}

// While the popup is open the level, its panel and every node in them stand paused, except the
// popup and everything inside it (an action or timer started there later runs too).
TEST_F(ExitPopUpTest, OnlyThePopupTreeKeepsRunning) {
    ProbeLevel* level = runProbe(LevelSceneId::Phase3);
    ExitPopUp* popup = openFromMenu(level);
    ASSERT_NE(popup, nullptr);
    engine::Scheduler* scheduler = director()->getScheduler();
    std::function<void(engine::Node*, bool)> expectTree = [&](engine::Node* node, bool paused) {
        EXPECT_EQ(scheduler->isTargetPaused(node), paused) << node->getName();
        for (engine::Node* child : node->getChildren())
            if (child != popup) expectTree(child, paused);
    };
    expectTree(level, true);
    expectTree(popup, false);

    tapNode(popup->getNoButton());
    advance(0.5);
    ASSERT_EQ(exitPopupIn(level->getPanel()), nullptr);
    expectTree(level, false);
}

// The question and the two button texts, outlined, drawn at the popup's global z-order.
TEST_F(ExitPopUpTest, ButtonsCarryTheirTexts) {
    ProbeLevel* level = runProbe(LevelSceneId::Phase3);
    ExitPopUp* popup = openFromMenu(level);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->getQuestion()->getString(), "Are You Sure You Want To Exit?");
    EXPECT_FLOAT_EQ(popup->getQuestion()->getGlobalZOrder(), ExitPopUp::kGlobalZ);
    for (const auto& [button, text] : {std::pair{popup->getYesButton(), "Yes"}, std::pair{popup->getNoButton(), "No"}}) {
        ASSERT_EQ(button->getChildrenCount(), 1u);
        auto* label = dynamic_cast<engine::Label*>(button->getChildren()[0]);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->getString(), text);
        EXPECT_EQ(label->getOutlineSize(), 2);
        EXPECT_FLOAT_EQ(label->getGlobalZOrder(), ExitPopUp::kGlobalZ);
        const engine::Size s = button->getContentSize();
        EXPECT_EQ(label->getPosition(), engine::Vec2(s.width / 2, s.height / 2 + 10));
    }
}

// The no button stands beside the promotion button while the host shows one, and in its place
// when there is none.
TEST_F(ExitPopUpTest, NoButtonFollowsThePromotionButton) {
    for (const bool promotion : {false, true}) {
        SCOPED_TRACE(promotion ? "with promotion" : "without promotion");
        TearDown();
        SetUp();
        if (promotion) {
            MoreAppPath = assets->writePicture("more_app.png", 80, 80);
            isMoreAppShowFromService = true;
        }
        ProbeLevel* level = runProbe(LevelSceneId::Phase3);
        ExitPopUp* popup = openFromMenu(level);
        ASSERT_NE(popup, nullptr);
        step(3);
        MoreAppBTNCommon* more = popup->getPromotionButton();
        ASSERT_NE(more, nullptr);
        EXPECT_EQ(more->imgMoreAppBTN->isVisible(), promotion);
        EXPECT_EQ(popup->getYesButton()->getPosition(), ExitPopUp::kYesPosition);
        EXPECT_EQ(popup->getNoButton()->getPosition(),
                  promotion ? ExitPopUp::kNoBesidePromotion : ExitPopUp::kNoAlone);
        if (promotion) {
            EXPECT_EQ(more->imgMoreAppBTN->getPosition(), ExitPopUp::kPromotionPosition);
            EXPECT_FLOAT_EQ(more->imgMoreAppBTN->getGlobalZOrder(), ExitPopUp::kGlobalZ);
        }
    }
}

// Opened by a level's own menu button, the popup is added to the level at z-order 100 while the
// panel stands at z-order 10000; it still draws over the panel: its box covers the done button.
class ExitPopUpPixels : public testsupport::GamePixels {};

TEST_F(ExitPopUpPixels, DrawsAboveAPanelAtZ10000) {
    const engine::Color4B red{255, 0, 0, 255}, green{0, 255, 0, 255}, clear{0, 0, 0, 0};
    pictures.write("Setting_Done.png", 100, 100, red);
    pictures.write("Exit_Popup.png", 800, 1600, green);
    pictures.write("PopUp_Bg.png", 8, 8, clear);
    pictures.write("Exit_PopupBtn.png", 8, 8, clear);
    ProbeLevel* level = ProbeLevel::create(LevelSceneId::ManiCure);
    ASSERT_NE(level, nullptr);
    runScene(PhaseLayer::sceneWithLayer(level));
    SettingPanel* panel = level->getPanel();
    ASSERT_EQ(panel->getLocalZOrder(), 10000);
    panel->showUI();

    const engine::Size s = panel->getDoneButton()->getContentSize();
    const engine::Vec2 done = panel->getDoneButton()->convertToWorldSpace(engine::Vec2(s.width / 2, s.height / 2));
    drawFrame();
    ASSERT_TRUE(testsupport::near(pixel(int(done.x), int(done.y)), red)) << testsupport::str(pixel(int(done.x), int(done.y)));

    ExitPopUp* popup = ExitPopUp::create();
    ASSERT_NE(popup, nullptr);
    level->addChild(popup, 100);
    popup->PauseMethod();
    drawFrame();
    EXPECT_TRUE(testsupport::near(pixel(int(done.x), int(done.y)), green)) << testsupport::str(pixel(int(done.x), int(done.y)));
}
