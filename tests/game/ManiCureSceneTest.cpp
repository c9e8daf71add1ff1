// Level 8, the manicure: the set-up, the story's end and skip, the own menu button, the bowl,
// the soak's timeline and what it leaves behind, the drops and the dryer, and the input locks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/skeleton/SkeletonNode.h"
#include "menus/ExitPopUp.h"
#include "tests/game/ManiCureFixture.h"

using namespace manicure;
using engine::Node;
using engine::Sprite;
using engine::Vec2;
using testsupport::kSlack;

namespace {

size_t childrenShowing(const Node* parent, const std::string& picture) {
    size_t n = 0;
    for (Node* child : parent->getChildren()) {
        auto* s = dynamic_cast<Sprite*>(child);
        if (s && s->getTexture() && s->getTexture()->getPath().find(picture) != std::string::npos) ++n;
    }
    return n;
}

}  // namespace

// Every node of the set-up with its picture, parent, z-order, place and state.
TEST_F(ManiCureTest, SetUpBuildsEveryNodeWhereAndHowTheLevelStartsIt) {
    ManiCure* level = startLevel<ManiCure>();
    ASSERT_NE(level, nullptr);
    Node* hand = level->getHandLayer();
    struct Case {
        const char* name;
        Sprite* node;
        const char* picture;
        Node* parent;
        int z;
        Vec2 at;
        bool visible;
        int opacity;  // -1: not checked
        float scale;
    };
    const std::vector<Case> cases = {
        {"background", level->getBackground(), "ManiCure_background.png", hand, 0, {384, 644}, true, 255, 1.f},
        {"hand", level->getHand(), "ManiCure_hand.png", hand, 52, {396, 418}, true, 255, 1.f},
        {"dryer area", level->getDryerArea(), "ManiCure_dryer_Dummy2.png", level, 0, {117, 917}, true, 255, 1.f},
        {"dryer", level->getDryer(), "ManiCure_dryer.png", level, 50, {75, 903}, true, 100, 1.f},
        {"dryer hint", level->getDryerHintHand(), "Indication Hand.png", level, 1001, {91, 878}, true, 0, 0.8f},
        {"dry skin", level->getHandScratch(), "ManiCure_hand_screch.png", hand, 52, {387, 350}, true, 255, 1.f},
        {"final nail 1", level->getFinalNail(0), "ManiCure_final_nail_1.png", hand, 52, {150, 611}, false, 255, 1.f},
        {"long nail 5", level->getBeforeCutNail(4), "ManiCure_beforeCut_nail_5.png", hand, 52, {655, 514}, true, 0, 1.f},
        {"bare nail 2", level->getYellowNail(1), "ManiCure_yellow_nail_2.png", hand, 52, {271, 765}, true, 1, 1.f},
        {"polish 3", level->getPinkNail(2), "ManiCure_pink_nail_3.png", hand, 52, {390, 820}, true, 255, 1.f},
        {"cut piece 5", level->getNailCutPiece(4), "ManiCureNailCut.png", hand, 52, {670, 542}, false, 255, 1.f},
        {"bowl", level->getBowl(), "ManiCure_bowl_thumb.png", level, 50, {680, 999}, true, 255, 1.f},
        {"bowl target", level->getBowlTarget(), "ManiCure_bowl_thumb.png", level, 50, {382, 368}, false, 255, 1.f},
        {"bowl arrow", level->getBowlArrow(), "Common_ArrowIndication.png", level, 1001, {390, 450}, true, 255, 0.f},
        {"bowl hint", level->getBowlHintHand(), "Indication Hand.png", level, 1001, {605, 782}, true, 0, 1.f},
        {"remover", level->getToolSprite(ManiCure::Remover), "ManiCure_remover_use.png", level->getToolLayer(), 51,
         {80, 106}, false, 255, 1.f},
        {"cutter", level->getToolSprite(ManiCure::Cutter), "ManiCure_naiCutter_Used_1.png", level->getToolLayer(), 51,
         {650, 106}, false, 255, 1.f},
        {"cream tip", level->getCreamTip(), "ManiCure_Dummy.png", level, 52, {334, 133}, false, 255, 1.f},
        {"cutter tip", level->getCutterTip(), "ManiCure_Dummy.png", level, 52, {613, 18}, false, 255, 1.f},
        {"cream spot 2", level->getCreamSpot(1), "ManiCure_Cream_Apply.png", hand, 52, {440, 359}, true, 255, 0.f},
        {"cream mark 3", level->getCreamMark(2), "ManiCure_Cream_Apply.png", hand, 52, {286, 395}, false, 255, 1.f},
        {"remover marker 1", level->getMarker(ManiCure::Remover, 0), "Common_ArrowIndication.png", hand, 52,
         {155, 665}, false, 255, 1.f},
        {"cream marker 3", level->getMarker(ManiCure::Cream, 2), "Common_ArrowIndication.png", hand, 52, {303, 461},
         false, 255, 1.f},
        {"shine marker 5", level->getMarker(ManiCure::Shine, 4), "Common_ArrowIndication.png", hand, 52, {657, 552},
         false, 255, 1.f},
        {"cutter marker 2", level->getMarker(ManiCure::Cutter, 1), "Common_ArrowIndication.png", hand, 52, {280, 870},
         false, 255, 1.f},
        {"own menu", level->getOwnMenuButton(), "Setting_menu.png", level, 100, {61, 1229}, false, 255, 1.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.node, nullptr);
        EXPECT_EQ(pictureOf(c.node), c.picture);
        EXPECT_EQ(c.node->getParent(), c.parent);
        EXPECT_EQ(c.node->getLocalZOrder(), c.z);
        EXPECT_EQ(c.node->getPosition(), c.at);
        EXPECT_EQ(c.node->isVisible(), c.visible);
        if (c.opacity >= 0) {
            EXPECT_EQ(c.node->getOpacity(), c.opacity);
        }
        EXPECT_FLOAT_EQ(c.node->getScaleX(), c.scale);
    }
    EXPECT_FLOAT_EQ(level->getBackground()->getScaleY(), 1.35f);
    EXPECT_EQ(level->getDryer()->getAnchorPoint(), Vec2(0.85f, 0.7f));
    EXPECT_EQ(level->getToolSprite(ManiCure::Shine)->getAnchorPoint(), Vec2(0.5f, 0.f));
    EXPECT_TRUE(level->getBowlHintHand()->isFlippedX());
    EXPECT_FALSE(level->getDryerHintHand()->isFlippedX());
    EXPECT_FALSE(level->getDryerParticle()->isVisible());
    EXPECT_EQ(level->getHandLayer()->getLocalZOrder(), 50);
    EXPECT_EQ(level->getToolLayer()->getLocalZOrder(), 1000);
    EXPECT_EQ(level->getVoiceGuard()->getParent(), level);

    // The layer stands lower by the tall-screen offset, squeezed; the panel above it all.
    EXPECT_EQ(level->getTallOffset(), 132);
    EXPECT_FLOAT_EQ(level->getPositionY(), -132.f);
    EXPECT_FLOAT_EQ(level->getScaleY(), 0.8f);
    SettingPanel* panel = level->getPanel();
    EXPECT_EQ(panel->getLocalZOrder(), 10000);
    EXPECT_TRUE(isParked(panel->getMenuButton()));
    EXPECT_EQ(panel->getDoneButton()->getPosition(), Vec2(170, 1228));
    EXPECT_FALSE(panel->getDoneButton()->isVisible());
    EXPECT_FLOAT_EQ(level->popupLift(), 132.f);
    EXPECT_EQ(audio->backgroundMusic(), "main music.mp3");
    EXPECT_EQ(level->getStoryCharacter()->getPosition(), Vec2(1700, -640));
}

// The story's end and its skip both show the own menu button and the panel's done button and
// start the bowl hint; a skip parks the character at (1700, -772), the natural end at -540.
TEST_F(ManiCureTest, StoryEndAndSkipShowTheButtonsAndStartTheBowlHint) {
    for (bool skip : {false, true}) {
        SCOPED_TRACE(skip ? "skip" : "end");
        ManiCure* level = startLevel<ManiCure>();
        ASSERT_NE(level, nullptr);
        ASSERT_GE(waitFor([level] { return level->isStoryRunning(); }, 3.0), 0.0);
        const double t0 = now();
        EXPECT_FALSE(isBusy(level->getBowlHintHand())) << "no hint during the story";
        if (skip) {
            advance(0.2);
            level->skipStory();
            EXPECT_EQ(level->getStoryCharacter()->getPosition(), Vec2(1700, -772));
            EXPECT_EQ(level->getStoryBubble()->getOpacity(), 0);
        } else {
            stepTo(t0 + kIdle / 2 + 0.5 + 2 * kSlack);
            EXPECT_NEAR(playTime("Oh no, my hands are bit dry i need a manicure treatment.mp3") - t0, kIdle / 2 + 0.5,
                        2 * kSlack);
            const double ended = waitFor([level] { return !level->isStoryRunning(); }, 10.0);
            EXPECT_NEAR(ended - t0, kIdle + 3 * kLipsing + 2, 2 * kSlack);
            EXPECT_EQ(level->getStoryCharacter()->getPosition(), Vec2(1700, -540));
        }
        EXPECT_FALSE(Is_Story_Popup);
        EXPECT_TRUE(level->getOwnMenuButton()->isVisible());
        EXPECT_TRUE(level->getPanel()->getDoneButton()->isVisible());
        EXPECT_TRUE(isBusy(level->getBowlHintHand()));
        advance(0.3);
        EXPECT_GT(level->getBowlHintHand()->getOpacity(), 0) << "the hint fades in";
    }
}

// The own menu button bounces with all input off and opens the exit popup over the paused
// level; a hidden one does not answer, however the touch lands on it.
TEST_F(ManiCureTest, OwnMenuButtonOpensTheExitPopupOnlyWhileItShows) {
    ManiCure* level = startInPlay();
    ASSERT_NE(level, nullptr);
    Sprite* button = level->getOwnMenuButton();
    button->setVisible(false);
    tapNode(button);
    advance(0.8);
    EXPECT_EQ(testsupport::exitPopupIn(level), nullptr) << "a hidden button does not answer";

    button->setVisible(true);
    tapNode(button);
    EXPECT_FALSE(dispatcher()->isEnabled());
    advance(0.5);
    EXPECT_EQ(testsupport::exitPopupIn(level), nullptr);
    ASSERT_GE(waitFor([level] { return testsupport::exitPopupIn(level) != nullptr; }, 0.5), 0.0);
    EXPECT_TRUE(dispatcher()->isEnabled());
    EXPECT_EQ(plays("Other button.mp3"), 1u);

    level->getPanel()->call_WellDone_Popup();
    EXPECT_FALSE(button->isVisible()) << "the level-complete popup hides it";
}

// The bowl follows the finger in the squeezed, lowered layer: dragged so that it shows on its
// target, it is placed at once; within exactly 110 of the target it is placed, farther not.
TEST_F(ManiCureTest, BowlIsPlacedWithinItsReachOfTheTarget) {
    struct Case {
        float off;
        bool placed;
    };
    for (const Case& c : {Case{110.f, true}, Case{110.5f, false}, Case{0.f, true}}) {
        SCOPED_TRACE(c.off);
        ManiCure* level = startInPlay();
        ASSERT_NE(level, nullptr);
        pressAt(level, level->getBowl()->getPosition());
        ASSERT_EQ(level->getToolState(), ManiCure::kBowlState);
        EXPECT_EQ(pictureOf(level->getBowl()), "ManiCure_bowl_thumb_Used.png");
        const Vec2 current = ManiCure::kBowlTargetAt + Vec2(c.off, 0.f) - ManiCure::kBowlLift;
        level->moveBowl(current, current + Vec2(0.5f, 0.f));
        EXPECT_EQ(level->getToolState(), c.placed ? ManiCure::kNoTool : ManiCure::kBowlState);
        EXPECT_EQ(level->getBowl()->isVisible(), !c.placed);
        lift();
    }
    // Through real touches on screen: the bowl lands where the finger puts it.
    ManiCure* level = startInPlay();
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(placeBowl(level));
    EXPECT_TRUE(level->getBowlTarget()->isVisible());
    EXPECT_TRUE(level->isInputHeld());
    EXPECT_TRUE(level->getOwnMenuButton()->isVisible());
    EXPECT_FLOAT_EQ(level->getBowlHintHand()->getScaleX(), 0.99f);
}

// A bowl let go away from its target glides home in 0.3 s, gets its first picture back 1 s
// later, and the short hint starts 1 s after the release only while the bowl was never placed.
TEST_F(ManiCureTest, BowlReleasedAwayGoesHomeAndRestartsTheHintOnlyBeforeItsFirstPlacement) {
    ManiCure* level = startInPlay();
    ASSERT_NE(level, nullptr);
    pressAt(level, level->getBowl()->getPosition());
    moveTo(level, {500, 900});
    moveTo(level, {501, 900});
    EXPECT_EQ(level->getBowl()->getLocalZOrder(), 1000);
    // It rides above the finger as the squeezed, lowered layer shows the finger.
    EXPECT_LT(level->getBowl()->getPosition().distance(Vec2(501, 900) + ManiCure::kBowlLift), 1.01f);
    lift();
    EXPECT_EQ(level->getToolState(), ManiCure::kNoTool);
    EXPECT_TRUE(level->isInputHeld());
    EXPECT_TRUE(level->getOwnMenuButton()->isVisible()) << "the buttons come back with the bowl";
    EXPECT_TRUE(level->getPanel()->getDoneButton()->isVisible());
    advance(0.3 + kSlack);
    EXPECT_EQ(level->getBowl()->getPosition(), ManiCure::kBowlHome);
    EXPECT_EQ(pictureOf(level->getBowl()), "ManiCure_bowl_thumb_Used.png");
    advance(0.8);
    EXPECT_EQ(pictureOf(level->getBowl()), "ManiCure_bowl_thumb.png");
    EXPECT_TRUE(isBusy(level->getBowlHintHand()));
}

// One soak on the fixed-step clock: the water level, the voice lines and their cuts, the flowers,
// the bowl, the drops and the dryer, each at its time.
TEST_F(ManiCureTest, SoakRunsItsTimeline) {
    ManiCure* level = startInPlay();
    ASSERT_NE(level, nullptr);
    audio->setDefaultDuration(-1);  // every sound plays until it is stopped
    ASSERT_TRUE(placeBowl(level));
    ASSERT_GE(waitFor([this] { return plays("ManiCure_water_in_bowl.mp3") > 0; }, 1.5), 0.0);
    const double t0 = now();
    engine::ProgressTimer* water = level->getWater();
    ASSERT_NE(water, nullptr);
    EXPECT_NEAR(water->getPercentage(), 0.f, 1.f);
    EXPECT_EQ(level->getDryer()->getLocalZOrder(), 0);
    EXPECT_EQ(level->getBowl()->getLocalZOrder(), 0);
    EXPECT_TRUE(level->getBowl()->isVisible());
    EXPECT_FLOAT_EQ(level->getWaterTube()->getScaleY(), 1.35f);
    const unsigned waterSound = playId("ManiCure_water_in_bowl.mp3");

    struct Mark {
        double at;
        float percent;
    };
    stepTo(t0 + 4.0 - 2 * kSlack);
    EXPECT_TRUE(audio->isEffectPlaying(waterSound));
    stepTo(t0 + 4.0 + 2 * kSlack);
    EXPECT_FALSE(audio->isEffectPlaying(waterSound)) << "the flower line stops every effect";
    for (const Mark& m : {Mark{5.0, 100.f}, Mark{11.9, 100.f}, Mark{14.0, 100.f / 3.f}, Mark{16.5, 100.f / 18.f}}) {
        stepTo(t0 + m.at + kSlack);
        EXPECT_NEAR(water->getPercentage(), m.percent, 1.5f) << m.at;
    }
    EXPECT_NEAR(playTime("Put some flower petals into it.mp3") - t0, 4.0, 2 * kSlack);
    const unsigned cool = playId("Cool water.mp3");
    EXPECT_NEAR(playTime("Cool water.mp3") - t0, 10.0, 2 * kSlack);
    EXPECT_NEAR(stopTime(cool) - t0, 11.15, 2 * kSlack);
    EXPECT_NEAR(playTime("ManiCure_water_in_bowl.mp3", 1) - t0, 12.0, 2 * kSlack);
    EXPECT_NEAR(playTime("Dry the hands with the help of dryer.mp3") - t0, 15.0, 2 * kSlack);
    EXPECT_NEAR(stopTime(playId("Put some flower petals into it.mp3")) - t0, 15.0, 2 * kSlack);

    // The flowers gather and vanish by 13 s; the bowl is free at 15 s; the drops come at 15 s.
    SCOPED_TRACE("second pass");
    ManiCure* again = startInPlay();
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(placeBowl(again));
    ASSERT_GE(waitFor([this] { return plays("ManiCure_water_in_bowl.mp3") > 2; }, 1.5), 0.0);
    const double t1 = now();
    stepTo(t1 + 5.5);
    for (int f = 0; f < ManiCure::kFlowerCount; ++f) EXPECT_FLOAT_EQ(again->getFlower(f)->getScaleX(), 1.f) << f;
    stepTo(t1 + 13.0 + kSlack);
    for (int f = 0; f < ManiCure::kFlowerCount; ++f) {
        EXPECT_FLOAT_EQ(again->getFlower(f)->getScaleX(), 0.f) << f;
    }
    stepTo(t1 + 15.0 - 2 * kSlack);
    EXPECT_TRUE(isBusy(again->getBowl()));
    EXPECT_FALSE(again->areDropsReady());
    stepTo(t1 + 15.0 + 2 * kSlack);
    EXPECT_FALSE(isBusy(again->getBowl()));
    EXPECT_TRUE(again->areDropsReady());
    EXPECT_TRUE(again->isDryerPending());
    EXPECT_FALSE(isParked(again->getDrop(0)));
    stepTo(t1 + 16.0 - 2 * kSlack);
    EXPECT_EQ(again->getDryer()->getOpacity(), 100);
    EXPECT_EQ(again->getDryer()->getLocalZOrder(), 0);
    stepTo(t1 + 16.0 + 2 * kSlack);
    EXPECT_EQ(again->getDryer()->getOpacity(), 255);
    EXPECT_EQ(again->getDryer()->getLocalZOrder(), 50);
    EXPECT_TRUE(isBusy(again->getDryerHintHand()));

    // The dryer cannot be taken until the tube has faded (16.3 s).
    tapNode(again->getDryerArea());
    EXPECT_EQ(again->getToolState(), ManiCure::kNoTool);
    stepTo(t1 + 16.3 + 2 * kSlack);
    pressAt(again, again->getDryerArea()->getPosition());
    EXPECT_EQ(again->getToolState(), ManiCure::kDryerState);
    EXPECT_TRUE(again->getDryerParticle()->isVisible());
    EXPECT_EQ(plays("ManiCure_dryer.mp3"), 1u);
    lift();
}

// Each soak's 108 nodes (tube, water, five flowers, 101 splashes) go once their actions have
// ended, so soak after soak the level holds no more nodes than before.
TEST_F(ManiCureTest, SoakNodesGoOnceSpent) {
    ManiCure* level = startInPlay();
    ASSERT_NE(level, nullptr);
    const size_t before = level->getChildrenCount();
    const size_t handBefore = level->getHandLayer()->getChildrenCount();
    for (int soakNo = 0; soakNo < 2; ++soakNo) {
        SCOPED_TRACE(soakNo);
        ASSERT_TRUE(placeBowl(level));
        advance(0.8 + 2 * kSlack);
        EXPECT_EQ(childrenShowing(level, "ManiCure_water_drop_2.png"), size_t(ManiCure::kSplashCount));
        EXPECT_EQ(level->getChildrenCount(), before + 1 + 5 + 101);  // water, flowers, splashes
        advance(21.0);
        EXPECT_EQ(childrenShowing(level, "ManiCure_water_drop_2.png"), 0u);
        EXPECT_EQ(level->getWaterTube(), nullptr);
        EXPECT_EQ(level->getWater(), nullptr);
        for (int f = 0; f < ManiCure::kFlowerCount; ++f) EXPECT_EQ(level->getFlower(f), nullptr);
        EXPECT_EQ(level->getChildrenCount(), before);
        EXPECT_EQ(level->getHandLayer()->getChildrenCount(), handBefore + ManiCure::kDropCount);
        settle(level);
    }
}

// The dryer dries every drop nearer than 100 to its blower (exactly 100 stays); drops dried in
// an earlier drag count; the 30th completes the dryer in the middle of a pass and every drop
// goes at once.
TEST_F(ManiCureTest, DryerDriesDropsWithinItsReachAndCompletesOnTheThirtieth) {
    ManiCure* level = startInPlay();
    ASSERT_NE(level, nullptr);
    soak(level);
    // Distances from the blower, the finger put 150 left of and 120 below it.
    pressAt(level, level->getDryerArea()->getPosition());
    ASSERT_EQ(level->getToolState(), ManiCure::kDryerState);
    Sprite* drop = level->getDrop(0);
    drop->stopAllActions();
    const Vec2 at = level->handToLevel(drop->getPosition());
    const Vec2 fromFinger = {150, 120};
    level->moveDryer(at + Vec2(100.f, 0.f) - fromFinger);
    EXPECT_FALSE(isParked(drop)) << "exactly 100 away stays";
    level->moveDryer(at + Vec2(99.9f, 0.f) - fromFinger);
    EXPECT_TRUE(isParked(drop));
    level->moveDryer(Vec2(700.f, 1100.f));
    EXPECT_FLOAT_EQ(level->getDryer()->getPositionX(), ManiCure::kDryerMaxX) << "the dryer stops at x 650";
    EXPECT_FLOAT_EQ(level->getDryerParticle()->getPositionX(), 850.f) << "the blower goes on";
    const int first = level->getDropsCleared();
    EXPECT_GE(first, 1);
    lift();
    EXPECT_EQ(level->getDropsCleared(), first) << "a release keeps the count";
    EXPECT_TRUE(level->getOwnMenuButton()->isVisible());
    settle(level);

    blowDrops(level, ManiCure::kDropsToDry);
    EXPECT_TRUE(level->isDryerDone());
    EXPECT_EQ(level->getDropsCleared(), 0);
    EXPECT_FALSE(level->isDryerPending());
    for (int i = 0; i < ManiCure::kDropCount; ++i) EXPECT_TRUE(isParked(level->getDrop(i))) << i;
    EXPECT_EQ(level->getToolState(), ManiCure::kNoTool);
    EXPECT_EQ(plays("particle 1.mp3"), 1u);
    lift();
}

// The level layer's delays hold all input: 3 s after the bowl is placed, 0.5 s after a release,
// 1 s after the dryer completes (and the first completion switches the listener off for 3 s
// while the tool panel comes in 2 s later).
TEST_F(ManiCureTest, LocksHoldInputForTheirTimes) {
    ManiCure* level = startInPlay();
    ASSERT_NE(level, nullptr);
    auto heldFor = [&](double limit) {
        const double t = now();
        return waitFor([level] { return !level->isInputHeld(); }, limit) - t;
    };
    // A bowl release
    pressAt(level, level->getBowl()->getPosition());
    moveTo(level, {500, 900});
    lift();
    EXPECT_NEAR(heldFor(2.0), 0.5, 2 * kSlack);
    // The placement
    advance(0.5);
    ASSERT_TRUE(placeBowl(level));
    const double placed = now();
    const double freed = waitFor([level] { return !level->isInputHeld(); }, 4.0);
    EXPECT_NEAR(freed - placed, 3.0, 2 * kSlack);
    ASSERT_GE(waitFor([level] { return level->areDropsReady() && level->getWaterTube() == nullptr; }, 20.0), 0.0);
    // The dryer's completion
    blowDrops(level, ManiCure::kDropsToDry);
    ASSERT_TRUE(level->isDryerDone());
    const double done = now();
    EXPECT_NEAR(heldFor(2.0), 1.0, 2 * kSlack);
    lift();
    EXPECT_FALSE(level->getTouchListener()->isEnabled());
    ASSERT_GE(waitFor([level] { return level->isPanelCreated(); }, 3.0), 0.0);
    EXPECT_NEAR(now() - done, 2.0, 2 * kSlack);
    const double on = waitFor([level] { return level->getTouchListener()->isEnabled(); }, 3.0);
    EXPECT_NEAR(on - done, 3.0, 2 * kSlack);
}

// A repeat soak after the tools have come dims the thumbnails and blocks them until 14 s in;
// the same drops come back and need 30 more dried; no second panel is built.
TEST_F(ManiCureTest, RepeatSoakDimsThePanelUntilFourteenSecondsAndBringsTheDropsBack) {
    ManiCure* level = startWithTools();
    ASSERT_NE(level, nullptr);
    engine::Layer* panel = level->getPanelLayer();
    ASSERT_TRUE(placeBowl(level));
    ASSERT_GE(waitFor([this] { return plays("ManiCure_water_in_bowl.mp3") > 2; }, 1.5), 0.0);
    const double t0 = now();
    EXPECT_TRUE(level->isPanelDisabled());
    for (int t = 0; t < ManiCure::kToolCount; ++t) EXPECT_EQ(level->getToolThumb(t)->getOpacity(), 100) << t;
    stepTo(t0 + 5.0);
    pick(level, ManiCure::Remover);
    EXPECT_EQ(level->getToolState(), ManiCure::kNoTool) << "blocked";
    lift();
    stepTo(t0 + 14.0 - 2 * kSlack);
    EXPECT_TRUE(level->isPanelDisabled());
    stepTo(t0 + 14.0 + 2 * kSlack);
    EXPECT_FALSE(level->isPanelDisabled());
    for (int t = 0; t < ManiCure::kToolCount; ++t) EXPECT_EQ(level->getToolThumb(t)->getOpacity(), 255) << t;
    stepTo(t0 + 15.0 + 2 * kSlack);
    EXPECT_FALSE(level->isDryerDone());
    EXPECT_TRUE(level->isDryerPending());
    for (int i = 0; i < ManiCure::kDropCount; ++i) EXPECT_FALSE(isParked(level->getDrop(i))) << i;
    ASSERT_GE(waitFor([level] { return level->getWaterTube() == nullptr; }, 3.0), 0.0);
    settle(level);
    blowDrops(level, ManiCure::kDropsToDry);
    lift();
    EXPECT_TRUE(level->isDryerDone());
    EXPECT_EQ(level->getPanelLayer(), panel) << "no second panel";
    EXPECT_TRUE(level->getTouchListener()->isEnabled()) << "a later completion does not block touches";
}
