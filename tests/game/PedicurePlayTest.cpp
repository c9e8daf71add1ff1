// Level 6, the pedicure: the fish spa's timeline, the completion after all five tools, and the
// level played through from its level-selection tile to the done pulse (with the level's files
// and with stand-ins for all of them).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/input/EventDispatcher.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/skeleton/SkeletonNode.h"
#include "kit/HintAnimation.h"
#include "menus/ExitPopUp.h"
#include "menus/LevelScreen.h"
#include "tests/game/PedicureFixture.h"

using namespace pedicure;
using engine::Sprite;
using engine::Vec2;
using testsupport::kSlack;

namespace {

// Counts direct children that are particle systems at z order 10000. The z order matters because
// other particle systems added straight to the level would otherwise be counted as well.
size_t phaseParticlesOf(const engine::Node* level) {
    size_t n = 0;
    for (engine::Node* child : level->getChildren())
        if (dynamic_cast<engine::ParticleSystem*>(child) && child->getLocalZOrder() == 10000) ++n;
    return n;
}

}  // namespace

TEST_F(PedicureTest, FishSpaRunsItsTimelineOnceAndRefusesTouchesUntilItEnds) {
    PedicureView* level = startInPlay();
    ASSERT_NE(level, nullptr);
    startSpa(level);
    // The last move in startSpa starts the spa while the finger is still down. The clock is read
    // before another frame passes, so every later offset counts from that start, and the stepTo
    // calls below must stay in rising order.
    const double t0 = now();
    ASSERT_TRUE(level->isFishSpaRunning());
    EXPECT_TRUE(level->isTaskDone(PedicureView::FishSpa));
    EXPECT_EQ(level->getToolState(), PedicureView::kNoTool);
    EXPECT_EQ(plays("Wooo fish spa.mp3"), 1u);
    for (int k = 0; k < PedicureView::kToolCount; ++k)
        EXPECT_EQ(level->getIcon(k)->getOpacity(), PedicureView::kIconDimmed) << k;
    // The tool state is already back to none here, so this release must not disturb the running
    // spa.
    lift();
    step(1);

    // Bubbles: 101, placed just below the bottom edge between x 1 and 600, whole numbers.
    ASSERT_EQ(level->getBubbles().size(), size_t(PedicureView::kBubbleCount));
    // The extremes start far outside the range so that the first bubble replaces both. The lowest
    // ending up under the highest proves that the bubbles do not all share one x.
    float lowest = 1e9f, highest = -1e9f;
    for (const Sprite* b : level->getBubbles()) {
        const Vec2 p = b->getPosition();
        EXPECT_GE(p.x, 1.f);
        EXPECT_LE(p.x, 600.f);
        EXPECT_GE(p.y, -10.f);
        EXPECT_LE(p.y, -5.f);
        EXPECT_EQ(p.x, std::floor(p.x));
        lowest = std::min(lowest, p.x);
        highest = std::max(highest, p.x);
    }
    EXPECT_LT(lowest, highest);

    engine::ProgressTimer* water = level->getWater();
    // The clock stops just before and just after 0.5 s, which pins the start of the filling. It
    // then takes one second: empty at 0.5 s, full at 1.5 s, when the bowl sound is also due.
    stepTo(t0 + 0.5 - kSlack);
    EXPECT_FLOAT_EQ(water->getPercentage(), 0.f);
    stepTo(t0 + 0.5 + kSlack);
    EXPECT_EQ(level->getWaterTube()->getOpacity(), 255);
    const double filled = waitFor([water] { return water->getPercentage() >= 100.f; }, 2.0);
    EXPECT_NEAR(filled - t0, 1.5, 2 * kSlack);
    EXPECT_NEAR(playTime("ManiCure_water_in_bowl.mp3") - t0, 1.5, 2 * kSlack);
    stepTo(t0 + 2.0 + kSlack);
    EXPECT_NEAR(playTime("It's ticklish.mp3") - t0, 2.0, 2 * kSlack);
    EXPECT_EQ(level->getFish(0)->getPosition(), Vec2(174.f, 470.f));

    // Touches are refused until 9.5 s: no icon is picked.
    stepTo(t0 + 5.0);
    tapNode(level->getIcon(PedicureView::Filer));
    EXPECT_EQ(level->getToolState(), PedicureView::kNoTool);
    // A tenth of a second before the end at 9.5 s, a tap must still be refused.
    stepTo(t0 + 9.4);
    tapNode(level->getIcon(PedicureView::Filer));
    EXPECT_EQ(level->getToolState(), PedicureView::kNoTool);
    // Index 1 asks for the second time this sound played; the first was at 1.5 s.
    EXPECT_NEAR(playTime("ManiCure_water_in_bowl.mp3", 1) - t0, 9.0, 2 * kSlack);

    const double ended = waitFor([level] { return !level->isFishSpaRunning(); }, 2.0);
    EXPECT_NEAR(ended - t0, 9.5, 2 * kSlack);
    EXPECT_TRUE(level->getDoneMark(PedicureView::FishSpa)->isVisible());
    EXPECT_EQ(level->getIcon(PedicureView::Filer)->getOpacity(), PedicureView::kIconReady);
    EXPECT_FLOAT_EQ(water->getPercentage(), 0.f);
    step(2);  // a burst asked for without delay comes with the next frame
    const auto made = bursts(level->getParticleSetup());
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].at, PedicureView::kSpaPoint);
    EXPECT_EQ(made[1].at, Vec2(383.f, 400.f));
    // The icon shows again 0.3 s after the spa has ended, at 9.8 s.
    const double back =
        waitFor([level] { return level->getIcon(PedicureView::FishSpa)->isVisible(); }, 1.0);
    EXPECT_NEAR(back - t0, 9.8, 2 * kSlack);
    EXPECT_EQ(level->getSelectedTool(), PedicureView::kNoSelection);
    advance(2.0);
    EXPECT_EQ(level->getFish(3)->getPosition(), Vec2(1000.f, -400.f));
    EXPECT_EQ(level->getDirt(0)->getOpacity(), 0);

    // Once done, the spa does not start again: no arrow, no voice, no new bubbles.
    const size_t m = mark();
    startSpa(level);
    EXPECT_FALSE(level->isFishSpaRunning());
    EXPECT_EQ(level->getBubbles().size(), size_t(PedicureView::kBubbleCount));
    // The loop also passes if nothing was played; what matters is that no sound other than the tap
    // is heard.
    for (const std::string& f : playedSince(m)) EXPECT_EQ(f, "Tap Button.mp3");
    liftAndSettle();
    EXPECT_TRUE(level->getIcon(PedicureView::FishSpa)->isVisible());
}

TEST_F(PedicureTest, DroppedAwayFromTheFootTheFishSpaGoesBackAndCanBeTriedAgain) {
    PedicureView* level = startInPlay();
    ASSERT_NE(level, nullptr);
    pick(level, PedicureView::FishSpa);
    // This point of the level layer misses the foot, so letting go here must leave the task open
    // and the arrow parked.
    moveTo(level, {600.f, 900.f});
    liftAndSettle();
    EXPECT_FALSE(level->isTaskDone(PedicureView::FishSpa));
    EXPECT_TRUE(level->getIcon(PedicureView::FishSpa)->isVisible());
    EXPECT_EQ(level->getHint(PedicureView::kFishHint)->getArrow()->getPositionX(), HintAnimation::kParkX);
    startSpa(level);
    EXPECT_TRUE(level->isFishSpaRunning());
}

TEST_F(PedicureTest, OwnMenuButtonStillAnswersDuringTheFishSpa) {
    assets->writePicture("Exit_PopupBtn.png", 120, 60);
    PedicureView* level = startInPlay();
    ASSERT_NE(level, nullptr);
    startSpa(level);
    lift();
    // One second falls well inside the 9.5 s spa, so the button is tapped while the tool icons
    // refuse touches.
    advance(1.0);
    tapNode(level->getOwnMenuButton());
    ASSERT_GE(waitFor(
                  [level] {
                      for (engine::Node* c : level->getChildren())
                          if (dynamic_cast<ExitPopUp*>(c)) return true;
                      return false;
                  },
                  1.0),
              0.0);
}

TEST_F(PedicureTest, LevelEndsOnlyWithAllFiveToolsDoneThenThanksAndPulses) {
    PedicureView* level = startInPlay();
    ASSERT_NE(level, nullptr);
    SettingPanel* panel = level->getPanel();
    fileAll(level);
    EXPECT_TRUE(level->isTaskDone(PedicureView::Filer));
    EXPECT_EQ(plays("Perfect.mp3"), 1u);
    wipeAll(level);
    EXPECT_TRUE(level->isTaskDone(PedicureView::Remover));
    EXPECT_EQ(plays("So clean.mp3"), 1u);
    creamAll(level);
    startSpa(level);
    lift();
    // The wait has to outlast the 9.8 s the spa icon needs to return. The wax cream cannot be
    // picked earlier, because touches are refused and the icons are dimmed until the spa ends.
    ASSERT_GE(waitFor([level] { return level->getIcon(PedicureView::FishSpa)->isVisible(); }, 11.0), 0.0);
    EXPECT_FALSE(level->isCompleted());
    EXPECT_FALSE(logs.contains("view done"));

    // The wax task has several stages, and these helpers must run in this order: the patches bring
    // up the strip panel, the confirmed design brings back the tool panel, and the strip can then
    // be peeled.
    spreadWax(level);
    waitForStripPanel(level);
    EXPECT_FALSE(level->isCompleted());
    chooseAndConfirm(level, 2);
    peelOntoPlate(level);
    // Read straight after the release inside peelOntoPlate, so the 1.3 s to completion is measured
    // from the drop itself.
    const double dropped = now();
    const double done = waitFor([level] { return level->isCompleted(); }, 3.0);
    EXPECT_NEAR(done - dropped, 1.3, 2 * kSlack);
    EXPECT_TRUE(logs.contains("view done"));
    // Completion switches touches off; they are found on again once the done button pulses, 5 s
    // later.
    EXPECT_FALSE(level->getTouchListener()->isEnabled());

    stepTo(done + 1.0 + kSlack);
    EXPECT_NEAR(playTime("Feeling much better thank you so.mp3") - done, 1.0, 2 * kSlack);
    EXPECT_NEAR(playTime("PARTICLE.mp3") - done, 1.0, 2 * kSlack);
    EXPECT_EQ(phaseParticlesOf(level), 1u);
    EXPECT_FALSE(donePulses(panel));
    // The wait begins about one second after completion, so its limit of 6 s reaches past the
    // pulse due at 5 s.
    const double pulse = waitFor([panel] { return donePulses(panel); }, 6.0);
    EXPECT_NEAR(pulse - done, 5.0, 2 * kSlack);
    EXPECT_TRUE(level->getTouchListener()->isEnabled());

    // Every tool can still be dragged, without effect.
    pick(level, PedicureView::Filer);
    EXPECT_EQ(level->getToolState(), PedicureView::kFilerState);
    liftAndSettle();
    // Still one particle system: playing with a finished tool must not set off the completion a
    // second time.
    EXPECT_EQ(phaseParticlesOf(level), 1u);
}

// --- played through ----------------------------------------------------------------------------------

class PedicurePlayThroughTest : public PedicureTest, public ::testing::WithParamInterface<bool> {
protected:
    // The parameter chooses the variant: true keeps the pictures written by the base set-up, false
    // replaces them with a fresh set holding just the panel pictures.
    void SetUp() override {
        PedicureTest::SetUp();
        if (!GetParam()) {
            // Nothing of the level's own, nor the story character: stand-ins everywhere.
            assets.reset();
            // The old assets are released before this line. A plain assignment would build the new
            // object first and destroy the old one after it.
            assets = std::make_unique<testsupport::FixtureAssets>();
            writePanelPictures();
        }
        // Written after the possible swap, so that both variants have the level-selection tiles in
        // the assets they end up using.
        for (int n = 1; n <= 20; ++n) assets->writePicture("Levle_No" + std::to_string(n) + ".png", 60, 60);
    }
};

TEST_P(PedicurePlayThroughTest, FromItsTileThroughFiveToolsToTheDonePopup) {
    WhichLevel = 6;
    PedicureView* level = openFromLevelSelection<PedicureView>(6);
    ASSERT_NE(level, nullptr);
    SettingPanel* panel = level->getPanel();
    skipStoryOnceStarted(level);
    ASSERT_GE(waitFor([level] { return level->getToolPanel()->getNumberOfRunningActions() == 0; }, 3.0), 0.0);
    step(1);

    fileAll(level);
    wipeAll(level);
    creamAll(level);
    spreadWax(level);
    waitForStripPanel(level);
    // The first page shows designs 0 to 2, so design 3 can be tapped only after paging forward
    // once.
    tapButton(level->getNextButton());
    advance(0.5);
    chooseAndConfirm(level, 3);
    peelOntoPlate(level);
    advance(0.5);
    startSpa(level);
    lift();
    // The spa marks its task done when it starts, so all five can be checked here without waiting
    // for it to end.
    for (int k = 0; k < PedicureView::kToolCount; ++k)
        EXPECT_TRUE(level->isTaskDone(static_cast<PedicureView::Tool>(k))) << k;

    // The limit leaves room for the 9.5 s spa and the 5 s between completion and the pulse.
    ASSERT_GE(waitFor([panel] { return donePulses(panel); }, 20.0), 0.0);
    EXPECT_TRUE(level->isCompleted());
    openPopupWithDone(panel);
    EXPECT_FALSE(level->getOwnMenuButton()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutItsFiles, PedicurePlayThroughTest, ::testing::Bool());
