// Levels 2 and 3 played through as a player plays them: the tile tapped on level selection, the
// story (watched to its end in one, skipped in the other), every button used, the phase burst
// and the done pulse, done, and the level-complete popup; then home and replay from the popup.
#include <gtest/gtest.h>

#include "levels/morning/Phase2_BreakFast.h"
#include "levels/morning/Phase3.h"
#include "menus/LevelScreen.h"
#include "tests/game/MorningLevelsFixture.h"

using namespace morning;

namespace {

class MorningPlayThroughTest : public MorningLevelTest {
protected:
    void SetUp() override {
        MorningLevelTest::SetUp();
        writeBreakfastAssets();
        writePhase3Assets();
        for (int n = 1; n <= 20; ++n) assets->writePicture("Levle_No" + std::to_string(n) + ".png", 60, 60);
    }

};

TEST_F(MorningPlayThroughTest, BreakfastFromLevelSelectionToTheDonePopupAndHome) {
    WhichLevel = 2;
    Phase2_BreakFast* level = openFromLevelSelection<Phase2_BreakFast>(2);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(WhichLevel, 2);

    // The story plays out; the panel's buttons come after it, with the invitation to choose.
    ASSERT_GE(waitFor([level] { return level->isStoryRunning(); }, 2.0), 0.0);
    ASSERT_GE(waitFor([level] { return !level->isStoryRunning(); }, 6.0), 0.0);
    EXPECT_EQ(plays("Choose your favorite one.mp3"), 1u);

    for (int k : {1, 0, 1, 2}) {
        tapNode(level->getButton(k));
        ASSERT_GE(waitFor([&] { return level->getButton(k)->getNumberOfRunningActions() == 0; }, 1.0), 0.0);
    }
    SettingPanel* panel = level->getPanel();
    ASSERT_GE(waitFor([panel] { return donePulses(panel); }, 1.0), 0.0);
    step(1);
    EXPECT_EQ(phaseBursts(level->getParticleSetup()), 1u);

    openPopupWithDone(panel);
    const int taps = level->getTapCount();
    tapNode(level->getButton(0));
    EXPECT_EQ(level->getTapCount(), taps);

    // Home: the interstitial and level selection again, on the page of level 2.
    tapNode(panel->getHomeButton());
    ASSERT_GE(waitFor([this] { return running<LevelScreen>() != nullptr; }, 2.0), 0.0);
    EXPECT_EQ(host->count("showInterstitialAd"), 1u);
    EXPECT_EQ(running<LevelScreen>()->getPage(), 0);
}

TEST_F(MorningPlayThroughTest, Level3FromLevelSelectionToTheDonePopupAndReplay) {
    WhichLevel = 3;
    Phase3* level = openFromLevelSelection<Phase3>(3);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(WhichLevel, 3);

    // The story skipped with the panel's skip button; the opening guard runs out.
    SettingPanel* panel = level->getPanel();
    ASSERT_GE(waitFor([panel] { return panel->getSkipButton()->isVisible(); }, 2.0), 0.0);
    tapNode(panel->getSkipButton());
    ASSERT_GE(waitFor([level] { return !level->isStoryRunning() && !level->isGuarded(); }, 4.0), 0.0);

    for (int i : {3, 3, 0, 5, 1, 4, 2}) {
        tapNode(level->getButton(i));
        ASSERT_GE(waitFor([level] { return !level->isGuarded(); }, 2.0), 0.0);
    }
    EXPECT_TRUE(level->isDone());
    EXPECT_TRUE(donePulses(panel));
    step(1);
    EXPECT_EQ(phaseBursts(level->getParticleSetup()), 1u);
    EXPECT_EQ(level->getLook(3), 2);

    openPopupWithDone(panel);
    tapNode(level->getButton(3));
    EXPECT_EQ(level->getLook(3), 2);

    // Replay builds the level anew, its story first.
    tapNode(panel->getReplayButton());
    ASSERT_GE(waitFor([this, level] {
                  Phase3* again = running<Phase3>();
                  return again && again != level;
              }, 2.0),
              0.0);
    Phase3* again = running<Phase3>();
    EXPECT_EQ(again->getTapCount(), 0);
    EXPECT_FALSE(again->isDone());
    ASSERT_GE(waitFor([again] { return again->isStoryRunning(); }, 2.0), 0.0);
}

}  // namespace
