// The hair-and-teeth scene: its input locks, the four hair strokes, the tools in their turn, the
// toothpaste timeline, brushing with its throttled loop, its voice, its foam, and the done pulse.
#include <gtest/gtest.h>

#include "engine/actions/ActionInterval.h"
#include "engine_additions/TransitionRoundFade.h"
#include "kit/Helpers.h"
#include "kit/ParticleSetup.h"
#include "tests/game/Level1Fixture.h"

using namespace level1;

namespace {

constexpr const char* kLoop = "tooth brush.mp3";
constexpr const char* kBrushVoice = "Brush it properly.mp3";
constexpr const char* kWellDone = "Well done you did a great job.mp3";
constexpr const char* kBrushLine = "It's time to brush the teeth.mp3";
// These strings are the keys by which the fixture finds a sound's plays, so they must match the
// file names to the letter, here with no space after the comma.
constexpr const char* kHairLine = "Hair looks bit messy,Let's straighten it.mp3";

// start(false) hands the scene over while its clock is still near 0, so the opening lines can be
// timed below as plain seconds: 1.0 and 4.0.
TEST_F(TeethBrushTest, LayoutFollowsTheTallScreenOffsets) {
    P2_TeethBrush* level = start(false);
    EXPECT_FLOAT_EQ(level->getScaleY(), 0.8f);
    EXPECT_FLOAT_EQ(level->getBackground()->getScaleY(), 1.3f);
    EXPECT_EQ(level->getPanel()->getLocalZOrder(), 100);
    EXPECT_TRUE(level->getPanel()->getDoneButton()->isVisible());
    EXPECT_EQ(level->getHeroine()->getPosition(), engine::Vec2(336, -130));
    EXPECT_EQ(level->getMouthArea()->getPosition(), engine::Vec2(365, 456));
    EXPECT_EQ(level->getMouthArea()->getOpacity(), 0);
    EXPECT_EQ(level->getPanelTool(1)->getPosition(), engine::Vec2(598, 97));
    EXPECT_EQ(level->getPanelTool(2)->getOpacity(), P2_TeethBrush::kToolWaiting);
    EXPECT_FLOAT_EQ(level->getInUseStraightener()->getScaleX(), -1.f);
    EXPECT_EQ(level->getStartMarker()->getPosition(), engine::Vec2(172, 485));
    EXPECT_FLOAT_EQ(slotAlpha(level->getHeroine(), "bubble"), 0.f);
    EXPECT_FLOAT_EQ(slotAlpha(level->getHeroine(), "Cut_Hair"), 0.f);
    EXPECT_FLOAT_EQ(slotAlpha(level->getHeroine(), "Hair/1"), 1.f);
    // The in-use tools stand above the burst layer.
    const auto& children = level->getChildren();
    // The lambda gives a node's place in the children list, which sortAllChildren puts in order
    // before the two places are compared. A node that is not a direct child gets the list's size.
    auto index = [&](engine::Node* n) { return std::find(children.begin(), children.end(), n) - children.begin(); };
    level->sortAllChildren();
    EXPECT_LT(index(level->getParticleSetup()), index(level->getInUseStraightener()));

    // The two opening lines: at 1 s, and the straightening line 3 s later as the tracked sound.
    advance(4.1);
    EXPECT_NEAR(playTime("Time to start my special day.mp3"), 1.0, 2 * kSlack);
    // The second wait begins when the first has ended, 1 + 3 = 4 s, so its frame rounding can add
    // up and the tolerance is one slack wider.
    EXPECT_NEAR(playTime(kHairLine), 4.0, 3 * kSlack);
    EXPECT_EQ(level->getTrackedSound(), playId(kHairLine));
}

TEST_F(TeethBrushTest, AnyTouchThatEndsCutsTheTrackedLineAndOnlyThat) {
    // The lengths keep both lines playing at the tap, near 4.2 s: the opening runs from 1 to 11 s,
    // the hair line from 4 to 9 s. They are set before start() because the opening line already
    // plays while start() waits.
    audio->setDuration("Time to start my special day.mp3", 10.0);
    audio->setDuration(kHairLine, 5.0);
    P2_TeethBrush* level = start();
    advance(1.2);  // the straightening line started at 4 s
    const unsigned opening = playId("Time to start my special day.mp3");
    const unsigned hair = playId(kHairLine);
    ASSERT_NE(hair, 0u);
    ASSERT_TRUE(audio->isEffectPlaying(hair));
    tap(384, 900);
    EXPECT_FALSE(audio->isEffectPlaying(hair));
    EXPECT_TRUE(audio->isEffectPlaying(opening));
    // The section is still 1, so the silence came from the end of the touch and not from a stroke
    // that began.
    EXPECT_EQ(level->getSection(), 1);
}

TEST_F(TeethBrushTest, NoTapCountsInTheFirstThreeSecondsEvenThroughTheRoundFade) {
    struct Case {
        const char* name;
        bool throughWakeUp;
    };
    // Both cases run in one test on one clock that is not set back. Times are therefore measured
    // from `entered`, and the second case replaces the scene the first one left running.
    for (const Case& c : {Case{"run directly", false}, Case{"from the wake-up scene", true}}) {
        SCOPED_TRACE(c.name);
        double entered = 0;
        if (c.throughWakeUp) {
            director()->getRunningScene() ? director()->replaceScene(Wakeup::createScene())
                                          : director()->runWithScene(Wakeup::createScene());
            step(1);
            Wakeup* wakeup = running<Wakeup>();
            ASSERT_NE(wakeup, nullptr);
            ASSERT_GE(waitFor([wakeup] { return wakeup->isStoryRunning(); }, 2.0), 0.0);
            wakeup->skipStory();
            // The second scene enters when the round fade starts.
            entered = waitFor([this] { return director()->getRunningScene()->isTransition(); }, 15.0);
            ASSERT_GE(entered, 0.0);
            const double faded = waitFor([this] { return running<P2_TeethBrush>() != nullptr; }, 2.0);
            // waitFor returns the clock time at which its condition held, or a negative number on
            // timeout, so this difference is the length of the fade.
            EXPECT_NEAR(faded - entered, 1.0, 3 * kSlack);
        } else {
            entered = now();
            if (director()->getRunningScene()) {
                director()->replaceScene(P2_TeethBrush::createScene());
                step(1);
            } else {
                runScene(P2_TeethBrush::createScene());
            }
        }
        P2_TeethBrush* level = running<P2_TeethBrush>();
        ASSERT_NE(level, nullptr);

        // Neither the scene nor the panel hears a tap until 3 s after the scene entered.
        for (double at : {1.2, 2.0, 2.9}) {
            // The first probe comes at 1.2 s because on the wake-up path the level is found as the
            // running scene only when the 1 s fade is over. The last one, at 2.9 s, is just inside
            // the lock.
            stepTo(entered + at);
            EXPECT_FALSE(inputOn()) << at;
            tapNode(level->getPanelTool(1));
            tapNode(level->getPanel()->getDoneButton());
            EXPECT_TRUE(level->getPanelTool(1)->isVisible()) << at;
            EXPECT_NE(level->getPanel()->getDoneButton()->getTag(), SettingPanel::kUsedTag) << at;
        }
        // The lock counts from the moment the scene entered, not from the end of the fade. Counted
        // from the fade's end, it would open about 4 s after `entered` on the wake-up path and
        // this check would fail.
        stepTo(entered + P2_TeethBrush::kStartLock + kSlack);
        EXPECT_TRUE(inputOn());
        const engine::Vec2 at = centre(level->getPanelTool(1));
        press(0, at.x, at.y);
        EXPECT_TRUE(level->isStraightenerHeld());
        release(0, at.x, at.y);
    }
}

TEST_F(TeethBrushTest, OneContactFinishesASectionAndItsHairFadesOut) {
    P2_TeethBrush* level = start();
    const auto sections = P2_TeethBrush::hairSections();
    double lastContact = 0;
    for (int k = 1; k <= P2_TeethBrush::kSectionCount; ++k) {
        SCOPED_TRACE(k);
        // k counts sections from 1 as the log lines and slot names do, while the array counts from
        // 0: section 1 is sections[0] and slot "Hair/1".
        const engine::Vec2 marker = sections[k - 1].start;
        EXPECT_EQ(level->getStartMarker()->getPosition(), marker);

        // Taking the straightener shows where the section begins.
        const engine::Vec2 from = centre(level->getPanelTool(1));
        press(0, from.x, from.y);
        EXPECT_FALSE(level->getPanelTool(1)->isVisible());
        EXPECT_TRUE(level->getIndicator()->isVisible());
        EXPECT_EQ(level->getIndicator()->getPosition(), sections[k - 1].indicator);
        step(1);

        // Touching the marker with the hit box's edge is a contact.
        const engine::Vec2 edge = marker + engine::Vec2(0.f, kDots / 2 + kDots * 0.5f / 2);
        // The touch is worked out backwards from where the hit box should be. With boxes 20 and 10
        // high, `edge` lies 10 + 5 = 15 above the marker's centre, the largest distance that still
        // touches.
        const engine::Vec2 p = screen(level, straightenerTouchFor(edge));
        lastContact = now();
        move(0, p.x, p.y);
        // No frame is stepped between the move and these checks: the count, the input lock, the
        // logs, the animation and the snap to the stroke's start all happen inside the touch call.
        // The count is raised before it is logged, so section 1 logs "Hair Hair_1" and then
        // "HairCount2".
        EXPECT_EQ(level->getSection(), k + 1);
        EXPECT_FALSE(inputOn());
        EXPECT_TRUE(logs.hasLine("Hair Hair_" + std::to_string(k)));
        EXPECT_TRUE(logs.hasLine("HairCount" + std::to_string(k + 1)));
        EXPECT_EQ(currentAnimation(level->getHeroine(), 1), "L_Straighter");
        EXPECT_EQ(level->getInUseStraightener()->getPosition(), marker + engine::Vec2(20, 50));
        release(0, p.x, p.y);  // lifted while the stroke runs: not heard

        const std::string slot = "Hair/" + std::to_string(k);
        const double t0 = now();
        stepTo(t0 + 0.5);
        EXPECT_NEAR(slotAlpha(level->getHeroine(), slot), 0.5f, 0.05f);
        // The tool has sunk 75 after half of the 1 s stroke. For section 1, whose marker is at y
        // 485, it starts at 535 and is near 460 here.
        EXPECT_NEAR(level->getInUseStraightener()->getPositionY(), marker.y + 50 - 75, 5.f);
        // No tap counts during the stroke, on the scene or on the panel.
        tapNode(level->getPanel()->getDoneButton());
        EXPECT_NE(level->getPanel()->getDoneButton()->getTag(), SettingPanel::kUsedTag);

        stepTo(t0 + 1.0 + kSlack);
        EXPECT_FLOAT_EQ(slotAlpha(level->getHeroine(), slot), 0.f);
        EXPECT_TRUE(inputOn());
        // The release was not heard, so it is the end of the stroke that must put the tool back,
        // clear the held state and park the in-use tool and the hit box. If it relied on a
        // release, the straightener would stay in hand.
        EXPECT_TRUE(level->getPanelTool(1)->isVisible());
        EXPECT_FALSE(level->isStraightenerHeld());
        EXPECT_EQ(level->getPanelTool(1)->getNumberOfRunningActions(), 0u);
        EXPECT_FLOAT_EQ(level->getPanelTool(1)->getScale(), 1.f);
        EXPECT_FALSE(level->getIndicator()->isVisible());
        EXPECT_FLOAT_EQ(level->getInUseStraightener()->getPositionX(), kParkedCoordinate);
        EXPECT_FLOAT_EQ(level->getHitBox()->getPositionX(), kParkedCoordinate);
        // Counted from 0, sections[k] is already the next section. After the fourth stroke there
        // is none, hence the guard.
        if (k < P2_TeethBrush::kSectionCount) {
            EXPECT_EQ(level->getIndicator()->getPosition(), sections[k].indicator);
            EXPECT_FLOAT_EQ(slotAlpha(level->getHeroine(), "Hair/" + std::to_string(k + 1)), 1.f);
        }
    }

    // The hair is done: no fifth section, the brush's turn, its lines and the tool burst.
    const double done = lastContact;
    // The marker has no fifth place to go to, so it stays at the start of the fourth section.
    EXPECT_EQ(level->getStartMarker()->getPosition(), sections[3].start);
    EXPECT_EQ(level->getPanelTool(1)->getOpacity(), P2_TeethBrush::kToolUsed);
    EXPECT_EQ(level->getPanelTool(2)->getOpacity(), P2_TeethBrush::kToolEnabled);
    EXPECT_GT(level->getPanelTool(2)->getNumberOfRunningActions(), 0u);
    EXPECT_NEAR(playTime("particle 1.mp3"), done + 0.5, 2 * kSlack);
    EXPECT_NEAR(playTime(kWellDone), done, kSlack);
    // The loop ended about 1 s after the last contact, so 2.2 s more reaches 3.2 s, just past the
    // brush line at 3.0 s.
    advance(2.2);
    EXPECT_NEAR(playTime(kBrushLine), done + 3.0, 2 * kSlack);
    EXPECT_EQ(level->getTrackedSound(), playId(kBrushLine));
}

TEST_F(TeethBrushTest, ReleasingBeforeTheMarkerChangesNothing) {
    P2_TeethBrush* level = start();
    const engine::Vec2 marker = level->getStartMarker()->getPosition();
    // Just beyond touching: the boxes are 20 + 10 high together, so 15.5 apart they miss.
    takeStraightenerTo(level, marker + engine::Vec2(0.f, 15.5f));
    ASSERT_TRUE(level->isStraightenerHeld());
    EXPECT_FALSE(level->getPanel()->getDoneButton()->isVisible());
    // The release is sent from the very point the finger is at, so it brings no further move that
    // could make the contact after all.
    const engine::Vec2 p = screen(level, straightenerTouchFor(marker + engine::Vec2(0.f, 15.5f)));
    release(0, p.x, p.y);

    EXPECT_EQ(level->getSection(), 1);
    EXPECT_TRUE(inputOn());
    EXPECT_FALSE(level->isStraightenerHeld());
    EXPECT_TRUE(level->getPanelTool(1)->isVisible());
    EXPECT_TRUE(level->getPanel()->getDoneButton()->isVisible());
    EXPECT_FLOAT_EQ(level->getInUseStraightener()->getPositionX(), kParkedCoordinate);
    EXPECT_FLOAT_EQ(level->getHitBox()->getPositionX(), kParkedCoordinate);
    EXPECT_TRUE(level->getIndicator()->isVisible());
    EXPECT_EQ(level->getIndicator()->getPosition(), engine::Vec2(171, 560));
    // A stroke fades its hair out within 1 s, so after 1.5 s a stroke started by mistake would
    // show in the slot.
    advance(1.5);
    EXPECT_FLOAT_EQ(slotAlpha(level->getHeroine(), "Hair/1"), 1.f);
}

TEST_F(TeethBrushTest, EachToolOnlyInItsTurn) {
    P2_TeethBrush* level = start();
    // The brush before the fourth stroke.
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        tapNode(level->getPanelTool(2));
        EXPECT_TRUE(level->getPanelTool(2)->isVisible());
        EXPECT_FALSE(level->getBrushForPasting()->isVisible());
        // A refused tool makes no tap sound and a stroke makes one: before stroke k the count is k
        // - 1, after it k. A sound from the refused tap on the brush would break the first number.
        EXPECT_EQ(plays("Tap Button.mp3"), static_cast<size_t>(k - 1));
        strokeSection(level);
        ASSERT_EQ(plays("Tap Button.mp3"), static_cast<size_t>(k));
    }
    // Three strokes are done here, so this is the last moment at which the brush must still
    // refuse. The stroke after it completes the four.
    tapNode(level->getPanelTool(2));
    EXPECT_FALSE(level->getBrushForPasting()->isVisible());
    strokeSection(level);

    // The straightener after it.
    const size_t taps = plays("Tap Button.mp3");
    const engine::Vec2 at = centre(level->getPanelTool(1));
    press(0, at.x, at.y);
    EXPECT_FALSE(level->isStraightenerHeld());
    EXPECT_TRUE(level->getPanelTool(1)->isVisible());
    EXPECT_FLOAT_EQ(level->getInUseStraightener()->getPositionX(), kParkedCoordinate);
    release(0, at.x, at.y);
    EXPECT_EQ(plays("Tap Button.mp3"), taps);
}

TEST_F(TeethBrushTest, ToothpasteGoesOnBeforeTheBrushCanBeTaken) {
    P2_TeethBrush* level = start();
    allStrokes(level);
    const double t = now();
    // One tap takes both the brush and the third panel tool off the panel, since the paste
    // timeline shows its own copies of the brush and the tube.
    tapNode(level->getPanelTool(2));
    EXPECT_FALSE(level->getPanelTool(2)->isVisible());
    EXPECT_FALSE(level->getPanelTool(3)->isVisible());
    EXPECT_TRUE(level->getBrushForPasting()->isVisible());
    EXPECT_TRUE(level->getOpenTube()->isVisible());

    stepTo(t + 1.0 + kSlack);
    EXPECT_EQ(level->getBrushForPasting()->getPosition(), engine::Vec2(529, 267));
    EXPECT_EQ(level->getOpenTube()->getPosition(), engine::Vec2(355, 351));
    EXPECT_FLOAT_EQ(level->getOpenTube()->getRotation(), 45.f);
    EXPECT_FLOAT_EQ(level->getPaste()->getScaleX(), 0.f);

    // The paste grows between 2.0 and 2.3 s, so 2.25 s catches it part of the way, with the sound
    // started and the brush for the mouth not yet shown.
    stepTo(t + 2.25);
    EXPECT_NEAR(playTime("tooth paste apply.mp3"), t + 2.0, kSlack);
    EXPECT_GT(level->getPaste()->getScaleX(), 0.f);
    EXPECT_FALSE(level->getInUseBrush()->isVisible());
    const engine::Vec2 rest = screen(level, P2_TeethBrush::kBrushRest);
    press(0, rest.x, rest.y);
    EXPECT_FALSE(level->isBrushHeld());
    // The finger is lifted after the refused press so that the press at 2.3 s, at the same point,
    // is a new touch.
    release(0, rest.x, rest.y);

    stepTo(t + 2.3 + kSlack);
    EXPECT_FLOAT_EQ(level->getPaste()->getScaleX(), 1.f);
    EXPECT_FALSE(level->getBrushForPasting()->isVisible());
    EXPECT_FALSE(level->getOpenTube()->isVisible());
    // While the paste went on, the tube moved from x 355 to 295, 60 to the left, before it was
    // hidden.
    EXPECT_EQ(level->getOpenTube()->getPosition(), engine::Vec2(295, 351));
    EXPECT_TRUE(level->getInUseBrush()->isVisible());
    EXPECT_EQ(level->getInUseBrush()->getPosition(), P2_TeethBrush::kBrushRest);
    press(0, rest.x, rest.y);
    EXPECT_TRUE(level->isBrushHeld());
}

TEST_F(TeethBrushTest, BrushingLoopIsThrottledAndStopsOffTheMouthWhileTheBrushingGoesOn) {
    P2_TeethBrush* level = start();
    allStrokes(level);
    takeBrush(level);
    engine::SkeletonNode* heroine = level->getHeroine();

    // One brushing move every 3 frames for 11 s: the loop starts at once and afresh every 5.25 s,
    // each time stopping the one before by its id.
    const double t = now();
    int i = 0;
    // A move every 3 frames at 60 frames a second makes about 220 moves in 11 s. That must stay
    // below kDoneMove, or the brushing would finish and end the loop. Restarts fall near 5.25 and
    // 10.5 s, which with the first play makes three.
    while (now() < t + 11.0) {
        brushOnMouth(level, i++);
        step(3);
    }
    ASSERT_LT(level->getBrushMoves(), P2_TeethBrush::kDoneMove);
    ASSERT_EQ(plays(kLoop), 3u);
    for (size_t n = 0; n < 3; ++n) {
        EXPECT_TRUE(audio->playCallFor(playId(kLoop, n))->loop);
        if (n == 0) {
            EXPECT_NEAR(playTime(kLoop, n), t, 1e-9);
            continue;
        }
        // The first brushing move once 5.25 s have passed (a move comes every 3 frames).
        const double gap = playTime(kLoop, n) - playTime(kLoop, n - 1);
        EXPECT_GE(gap, P2_TeethBrush::kBrushLoopSpan - kSlack) << n;
        EXPECT_LE(gap, P2_TeethBrush::kBrushLoopSpan + 3 / 60.0 + kSlack) << n;
        EXPECT_NEAR(stopTime(playId(kLoop, n - 1)), playTime(kLoop, n), 1e-9);
    }
    EXPECT_EQ(currentAnimation(heroine, 0), "Brush");
    // Her opacity doubles as a state here: it equals kBrushingRuns while the brushing loop sounds
    // and is 255 again once the brush has left the mouth, although the animation goes on.
    EXPECT_EQ(heroine->getOpacity(), P2_TeethBrush::kBrushingRuns);

    // Off the mouth: the sound stops, she goes on brushing, and nothing is counted.
    const unsigned loop = level->getTrackedSound();
    const int moves = level->getBrushMoves();
    for (int n = 0; n < 5; ++n) {
        brushAway(level);
        step(1);
    }
    EXPECT_FALSE(audio->isEffectPlaying(loop));
    EXPECT_EQ(level->getBrushMoves(), moves);
    EXPECT_EQ(currentAnimation(heroine, 0), "Brush");
    // Twelve frames are 0.2 s, longer than the 0.1 s in which the idle loop would take over after
    // a release, so it has had its chance to replace the animation.
    step(12);  // the idle loop does not cut it
    EXPECT_EQ(currentAnimation(heroine, 0), "Brush");
    EXPECT_EQ(heroine->getOpacity(), 255);

    // Back on the mouth: the loop starts again at once.
    brushOnMouth(level, 0);
    // The last start was about 1 s ago, well inside the 5.25 s span. Leaving the mouth therefore
    // has to clear the throttle as well as stop the sound.
    EXPECT_EQ(plays(kLoop), 4u);
    EXPECT_EQ(level->getBrushMoves(), moves + 1);

    // Letting go puts the brush back; the idle loop takes over within 0.1 s.
    const engine::Vec2 up = screen(level, P2_TeethBrush::kBrushRest);
    release(0, up.x, up.y);
    EXPECT_FALSE(level->isBrushHeld());
    EXPECT_EQ(level->getInUseBrush()->getPosition(), P2_TeethBrush::kBrushRest);
    EXPECT_FALSE(audio->isEffectPlaying(level->getTrackedSound()));
    advance(0.15);
    // Brushing plays on track 0 and the idle animations on track 1, so the takeover must empty
    // track 0 besides starting something on track 1.
    EXPECT_EQ(heroine->getCurrent(0), nullptr);
    EXPECT_NE(currentAnimation(heroine, 1), "");
}

TEST_F(TeethBrushTest, BrushingVoiceFoamDoneAndThePulse) {
    P2_TeethBrush* level = start();
    allStrokes(level);
    takeBrush(level);
    engine::SkeletonNode* heroine = level->getHeroine();
    SettingPanel* panel = level->getPanel();

    double done = -1;
    for (int n = 1; n <= P2_TeethBrush::kDoneMove; ++n) {
        brushOnMouth(level, n);
        // The finishing move is left out because it clears the foam and the mouth's opacity within
        // the same call, so neither follows n any more.
        if (n < P2_TeethBrush::kDoneMove) {
            ASSERT_EQ(level->getBrushMoves(), n);
            EXPECT_EQ(level->getMouthArea()->getOpacity(), n);
            // The foam gains 0.01 of alpha with each counted move and stops at 1: move 40 gives
            // 0.4, and from move 100 on it stays full. The mouth area's opacity has no such limit
            // here and equals the count.
            EXPECT_FLOAT_EQ(slotAlpha(heroine, "bubble"), std::min(1.f, n / 100.f)) << n;
            ASSERT_TRUE(logs.hasLine("BubbleOpacity== " + std::to_string(n)));
        } else {
            done = now();
        }
        // The move before and the move itself are both checked, so the voice must start at exactly
        // kVoiceMove. The count after the loop shows that it is not repeated.
        if (n == P2_TeethBrush::kVoiceMove - 1) {
            EXPECT_EQ(plays(kBrushVoice), 0u);
        }
        if (n == P2_TeethBrush::kVoiceMove) {
            EXPECT_EQ(plays(kBrushVoice), 1u);
            EXPECT_NEAR(playTime(kBrushVoice), now(), 1e-9);
        }
        step(1);
    }

    // Done: brush and foam away, the buttons back, the bursts and 2.5 s later the pulse.
    EXPECT_EQ(plays(kBrushVoice), 1u);
    EXPECT_EQ(level->getBrushMoves(), P2_TeethBrush::kDoneMove);
    EXPECT_FLOAT_EQ(slotAlpha(heroine, "bubble"), 0.f);
    EXPECT_EQ(level->getMouthArea()->getOpacity(), 0);
    EXPECT_FALSE(level->isBrushHeld());
    EXPECT_FLOAT_EQ(level->getInUseBrush()->getPositionX(), kParkedCoordinate);
    EXPECT_FLOAT_EQ(level->getHitBox()->getPositionX(), kParkedCoordinate);
    EXPECT_EQ(heroine->getOpacity(), 255);
    EXPECT_TRUE(panel->getDoneButton()->isVisible());
    const engine::AudioCall* stopAll = audio->lastCall(engine::AudioCall::Kind::StopAllEffects);
    ASSERT_NE(stopAll, nullptr);
    // The stop falls in the finishing move itself, ahead of the burst sounds at 0.2 and 2.5 s,
    // which it would otherwise cut off.
    EXPECT_NEAR(stopAll->time, done, 1e-9);

    // Moves after it count nothing.
    for (int n = 0; n < 5; ++n) {
        brushOnMouth(level, n);
        step(1);
    }
    EXPECT_EQ(level->getBrushMoves(), P2_TeethBrush::kDoneMove);

    stepTo(done + 2.4);
    EXPECT_EQ(panel->getDoneButton()->getNumberOfRunningActions(), 0u);
    stepTo(done + 2.5 + kSlack);
    EXPECT_GT(panel->getDoneButton()->getNumberOfRunningActions(), 0u);
    // Index 1 asks for the second play of this sound. The first, index 0, belonged to the tool
    // burst at the end of the hair strokes.
    EXPECT_NEAR(playTime("particle 1.mp3", 1), done + 0.2, 2 * kSlack);
    EXPECT_NEAR(playTime("PARTICLE.mp3"), done + 2.5, 2 * kSlack);
}

}  // namespace
