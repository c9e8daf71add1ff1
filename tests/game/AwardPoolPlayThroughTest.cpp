// The award show and the pool shoot played through as a player plays them: the tile tapped on
// level selection, the story watched to its end, the level played to its end signal (the award
// show's pulse; the pool shoot has none), done, the level-complete popup, and replay or home.
#include <gtest/gtest.h>

#include "levels/photo/Phase17_AwardView.h"
#include "levels/photo/Swimming_PhotoShoot.h"
#include "menus/LevelScreen.h"
#include "tests/game/AwardPoolFixture.h"

using namespace awardpool;

namespace {

class AwardPoolPlayThroughTest : public AwardPoolTest {
protected:
    void SetUp() override {
        AwardPoolTest::SetUp();
        writeCommonAssets();
        writeAwardCast();
        writePoolPoses();
        assets->writePicture("Phs17_Glow.png", 40, 40);
    }
};

TEST_F(AwardPoolPlayThroughTest, AwardShowFromItsTileToItsPulseAndReplay) {
    WhichLevel = 17;
    Phase17_AwardView* level = openFromLevelSelection<Phase17_AwardView>(17);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(WhichLevel, 17);

    SettingPanel* panel = level->getPanel();
    ASSERT_GE(waitFor([level] { return level->isStoryRunning(); }, 2.0), 0.0);
    EXPECT_FALSE(panel->getDoneButton()->isVisible());
    ASSERT_GE(waitFor([level] { return !level->isStoryRunning(); }, 6.0), 0.0);
    EXPECT_EQ(plays("i was waiting for this day since long, and finally it has came.mp3"), 1u);

    // The show runs by itself to its signal: the three answers, the pulse, the burst.
    ASSERT_GE(waitFor([panel] { return donePulses(panel); }, 40.0), 0.0);
    for (const char* voice : {"Ladies and gentlemen hold your breathe .mp3", "q 1.mp3", "A 1.mp3", "q 2.mp3",
                              "A 2.mp3", "q 3.mp3", "A 3.mp3"})
        EXPECT_EQ(plays(voice), 1u) << voice;
    ASSERT_GE(waitFor([level] { return phaseBursts(level->getParticleSetup()) == 1; }, 1.0), 0.0);

    // Done, then replay: the show starts again from the beginning.
    openPopupWithDone(panel);
    tapNode(panel->getReplayButton());
    ASSERT_GE(waitFor([this, level] {
                  Phase17_AwardView* next = running<Phase17_AwardView>();
                  return next != nullptr && next != level;
              }, 3.0),
              0.0);
    Phase17_AwardView* again = running<Phase17_AwardView>();
    EXPECT_EQ(again->getQuestionCounter(), 0);
    EXPECT_FALSE(again->hasAward());
    EXPECT_FALSE(again->getTalkingPopup()->isVisible());
    EXPECT_FALSE(again->getPanel()->getDoneButton()->isVisible()) << "its story comes first";
}

TEST_F(AwardPoolPlayThroughTest, PoolShootFromItsTileToThePopupAndHome) {
    WhichLevel = 20;
    Swimming_PhotoShoot* level = openFromLevelSelection<Swimming_PhotoShoot>(20);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(WhichLevel, 20);

    SettingPanel* panel = level->getPanel();
    ASSERT_GE(waitFor([level] { return level->isStoryRunning(); }, 2.0), 0.0);
    ASSERT_GE(waitFor([level] { return !level->isStoryRunning(); }, 6.0), 0.0);
    EXPECT_EQ(plays("Oh there are so many photographers here ,We need to give some amazing poses.mp3"), 1u);
    EXPECT_TRUE(panel->getDoneButton()->isVisible());

    // Both poses, and back.
    for (int expected : {3, 2}) {
        tapBox(level->getCurrentPose());
        EXPECT_EQ(level->getPoseIndex(), expected);
        ASSERT_GE(waitFor([level] { return level->getBackground()->getNumberOfRunningActions() == 0; }, 1.5), 0.0);
    }
    EXPECT_FALSE(donePulses(panel)) << "the level gives no signal";

    openPopupWithDone(panel);
    EXPECT_FALSE(level->getCameraButton()->isVisible());

    tapNode(panel->getHomeButton());
    ASSERT_GE(waitFor([this] { return running<LevelScreen>() != nullptr; }, 2.0), 0.0);
    EXPECT_EQ(host->count("showInterstitialAd"), 1u);
    EXPECT_EQ(running<LevelScreen>()->getPage(), LevelScreen::pageOfLevel(20));
}

}  // namespace
