// The photo shoot played through as a player plays it: the tile tapped on level selection, the
// story watched to its end, every backdrop and every pose, done, the level-complete popup, and
// home back to level selection on the page of the level.
#include <gtest/gtest.h>

#include <set>

#include "levels/photo/Phase11_PhotoShoot.h"
#include "menus/LevelScreen.h"
#include "tests/game/PhotoShootFixture.h"

using namespace photoshoot;

namespace {

class PhotoPlayThroughTest : public PhotoShootTest {
protected:
    void SetUp() override {
        PhotoShootTest::SetUp();
        writeCommonAssets();
        for (const char* pose : {"Pose_1", "pose_2", "Pose_5", "pose_6", "pose_7"}) writePose(pose);
        assets->writePicture("Phs11_BG_Button.png", 80, 80);
        assets->writePicture("Phs17_Glow.png", 40, 40);
    }
};

TEST_F(PhotoPlayThroughTest, PhotoShootFromItsTileToThePopupAndHome) {
    WhichLevel = 11;
    Phase11_PhotoShoot* level = openFromLevelSelection<Phase11_PhotoShoot>(11);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(WhichLevel, 11);

    // The story plays out; the panel's buttons come after it.
    SettingPanel* panel = level->getPanel();
    ASSERT_GE(waitFor([level] { return level->isStoryRunning(); }, 2.0), 0.0);
    EXPECT_FALSE(panel->getDoneButton()->isVisible());
    ASSERT_GE(waitFor([level] { return !level->isStoryRunning(); }, 6.0), 0.0);
    EXPECT_EQ(plays("It's time for the photo-shoot let me give some amazing poses.mp3"), 1u);
    EXPECT_TRUE(panel->getDoneButton()->isVisible());

    // Every backdrop, and on each of them the next pose: all five of both.
    std::set<int> backdrops{level->getBackgroundIndex()}, poses{level->getPoseIndex()};
    size_t cheers = 0;
    for (int i = 0; i < 5; ++i) {
        tapNode(level->getBackgroundButton());
        tapBox(level->getCurrentPose());
        ASSERT_GE(waitFor([level] {
                      return level->getBackgroundButton()->getNumberOfRunningActions() == 0 &&
                             level->getBackground()->getNumberOfRunningActions() == 0;
                  }, 1.5),
                  0.0);
        backdrops.insert(level->getBackgroundIndex());
        poses.insert(level->getPoseIndex());
        const int b = level->getBackgroundIndex();
        cheers += b == 2 || b == 5 ? 1 : 0;
        EXPECT_EQ(plays("cheer.mp3"), cheers) << "the cheer of backdrops 2 and 5";
    }
    EXPECT_EQ(backdrops, (std::set<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(poses, (std::set<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(level->getBackgroundIndex(), 1);
    EXPECT_EQ(level->getPoseIndex(), 1);
    EXPECT_FALSE(donePulses(panel)) << "the level gives no signal";

    // Done: the popup opens over the studio and takes the level's buttons away.
    openPopupWithDone(panel);
    EXPECT_FALSE(level->getBackgroundButton()->isVisible());
    EXPECT_FALSE(level->getCameraButton()->isVisible());

    // Home: the interstitial and level selection again, on the page of level 11.
    tapNode(panel->getHomeButton());
    ASSERT_GE(waitFor([this] { return running<LevelScreen>() != nullptr; }, 2.0), 0.0);
    EXPECT_EQ(host->count("showInterstitialAd"), 1u);
    EXPECT_EQ(running<LevelScreen>()->getPage(), LevelScreen::pageOfLevel(11));
}

}  // namespace
