// Level 1 played through as a player plays it: tile 1 tapped on level selection, the story
// skipped, the wake-up sequence watched, then in the second scene four strokes and 250 brushing
// moves, the done pulse, done, the level-complete popup and home back to level selection.
#include <gtest/gtest.h>

#include "menus/LevelScreen.h"
#include "tests/game/Level1Fixture.h"

using namespace level1;

namespace {

using Level1PlayThroughTest = TeethBrushTest;

TEST_F(Level1PlayThroughTest, FromLevelSelectionToTheDonePopupAndHomeAgain) {
    // Level selection opens on the page of the level played last (7: the second page); the
    // player turns back to the first page and taps tile 1.
    WhichLevel = 7;
    runScene(LevelScreen::createScene());
    LevelScreen* selection = running<LevelScreen>();
    ASSERT_NE(selection, nullptr);
    ASSERT_EQ(selection->getPage(), 1);
    advance(LevelScreen::kBlindSeconds + 0.1);
    tapNode(selection->prevArrow);
    ASSERT_GE(waitFor([selection] { return selection->getPage() == 0; }, 2.0), 0.0);
    advance(1.0);
    tapNode(selection->tiles[0]);
    ASSERT_TRUE(selection->isLeaving());

    Wakeup* wakeup = nullptr;
    ASSERT_GE(waitFor([&] { return (wakeup = running<Wakeup>()) != nullptr; }, 3.0), 0.0);
    EXPECT_EQ(WhichLevel, 1);

    // The story, skipped with the panel's skip button.
    ASSERT_GE(waitFor([&] { return wakeup->getPanel()->getSkipButton()->isVisible(); }, 2.0), 0.0);
    tapNode(wakeup->getPanel()->getSkipButton());
    ASSERT_GE(waitFor([&] { return wakeup->hasWakeUpStarted(); }, 1.0), 0.0);

    // The wake-up sequence hands over to the second scene by itself.
    ASSERT_GE(waitFor([this] { return running<P2_TeethBrush>() != nullptr; }, 15.0), 0.0);
    EXPECT_EQ(plays("sleep.mp3"), 1u);
    EXPECT_EQ(plays("Clock Alarm.mp3"), 1u);
    P2_TeethBrush* level = running<P2_TeethBrush>();
    EXPECT_EQ(WhichLevel, 1);
    EXPECT_FALSE(level->getPanel()->getSkipButton()->isVisible());
    ASSERT_GE(waitFor([this] { return inputOn(); }, 4.0), 0.0);

    allStrokes(level);
    takeBrush(level);
    for (int n = 1; n <= P2_TeethBrush::kDoneMove; ++n) {
        brushOnMouth(level, n);
        step(1);
    }
    const engine::Vec2 up = screen(level, P2_TeethBrush::kBrushRest);
    release(0, up.x, up.y);
    ASSERT_EQ(level->getBrushMoves(), P2_TeethBrush::kDoneMove);

    // The pulse, then done opens the popup; home goes to level selection after an interstitial,
    // on the page of level 1.
    SettingPanel* panel = level->getPanel();
    ASSERT_GE(waitFor([panel] { return panel->getDoneButton()->getNumberOfRunningActions() > 0; }, 3.0), 0.0);
    tapNode(panel->getDoneButton());
    ASSERT_GE(waitFor([panel] { return panel->isPopupOpen(); }, 1.0), 0.0);
    tapNode(panel->getHomeButton());
    LevelScreen* back = nullptr;
    ASSERT_GE(waitFor([&] {
                  engine::Scene* s = director()->getRunningScene();
                  return s && !s->isTransition() && (back = running<LevelScreen>()) != nullptr;
              }, 2.0),
              0.0);
    EXPECT_EQ(host->count("showInterstitialAd"), 1u);
    EXPECT_EQ(back->getPage(), 0);
}

}  // namespace
