// Level 1 played through as a player plays it: opened from the level table, the story skipped,
// the wake-up sequence watched, then in the second scene four strokes and 250 brushing moves,
// the done pulse, done, the level-complete popup and home back to level selection.
#include <gtest/gtest.h>

#include "menus/LevelTable.h"
#include "tests/game/Level1Fixture.h"

using namespace level1;

namespace {

using Level1PlayThroughTest = TeethBrushTest;

TEST_F(Level1PlayThroughTest, FromTheLevelTableToTheDonePopupAndHome) {
    WhichLevel = 1;
    runScene(createLevelScene(1));
    Wakeup* wakeup = running<Wakeup>();
    ASSERT_NE(wakeup, nullptr);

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

    // The pulse, then done opens the popup; home goes to level selection after an interstitial.
    SettingPanel* panel = level->getPanel();
    ASSERT_GE(waitFor([panel] { return panel->getDoneButton()->getNumberOfRunningActions() > 0; }, 3.0), 0.0);
    tapNode(panel->getDoneButton());
    ASSERT_GE(waitFor([panel] { return panel->isPopupOpen(); }, 1.0), 0.0);
    tapNode(panel->getHomeButton());
    ASSERT_GE(waitFor([this] {
                  engine::Scene* s = director()->getRunningScene();
                  return s && !s->isTransition() && running<P2_TeethBrush>() == nullptr;
              }, 2.0),
              0.0);
    EXPECT_EQ(host->count("showInterstitialAd"), 1u);
    engine::Scene* selection = director()->getRunningScene();
    ASSERT_FALSE(selection->getChildren().empty());
    EXPECT_EQ(selection->getChildren().front()->getName(), "LevelScreen");
}

}  // namespace
