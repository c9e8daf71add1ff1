// Level 16 played as a player plays it: its tile tapped on level selection, the story skipped
// with the panel's button, the six repairs in a player's order, the fade to the camera studio,
// a pose and a backdrop changed there, the photo taken and looked at, and the done button; once
// with every picture and sound in place, once with none of the level's files.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Globals.h"
#include "engine/particles/ParticleSystem.h"
#include "levels/photo/Phase16_ShootingView.h"
#include "menus/SettingPanel.h"
#include "tests/game/ShootingItemsFixture.h"
#include "tests/game/ShootingViewFixture.h"

using namespace photo;

namespace {

class Level16PlayThroughTest : public ShootingItemsTest {
protected:
    void playToTheCameraStudio() {
        WhichLevel = 16;
        level = openFromLevelSelection<Level16>(16);
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(WhichLevel, 16);
        SettingPanel* panel = level->getPanel();
        ASSERT_GE(waitFor([panel] { return panel->getSkipButton()->isVisible(); }, 2.0), 0.0);
        tapNode(panel->getSkipButton());
        ASSERT_GE(waitFor([this] { return !level->isStoryRunning(); }, 1.0), 0.0);

        for (int i : {2, 0, 4, 5, 3, 1}) {
            SCOPED_TRACE("item " + std::to_string(i + 1));
            repair(i);
            if (i != 1) {
                EXPECT_EQ(level->getItem(i)->getOpacity(), 150);
            }
        }
        // The fade starts at once and takes 1 s; no level-complete popup on the way.
        EXPECT_FALSE(panel->isPopupOpen());
        ASSERT_GE(waitFor([this] { return running<Phase16_ShootingView>() != nullptr; }, 2.0), 0.0);
        EXPECT_TRUE(IsPhoto_Repair_Part2);
    }

    /// In the studio: the next pose and backdrop, the photo taken, looked at and closed, and
    /// the level ended with the done button.
    void takeThePhotoAndFinish() {
        Phase16_ShootingView* studio = running<Phase16_ShootingView>();
        ASSERT_NE(studio, nullptr);
        SettingPanel* panel = studio->getPanel();
        EXPECT_TRUE(panel->getDoneButton()->isVisible());
        const engine::Rect pose = studio->getCurrentPose()->getBoundingBox();
        tap(studio->convertToWorldSpace(engine::Vec2(pose.getMidX(), pose.getMidY())));
        EXPECT_EQ(studio->getPoseIndex(), 2);
        tapNode(studio->getBackgroundButton());
        EXPECT_EQ(studio->getBackgroundIndex(), 2);
        advance(0.5);

        tapNode(studio->getCameraButton());
        ASSERT_GE(waitFor([studio] { return studio->isPhotoPopupOpen(); }, 2.0), 0.0);
        EXPECT_TRUE(shootingview::pngHeader(Phase16_ShootingView::photoPath()).png);
        EXPECT_FALSE(panel->getDoneButton()->isVisible());
        tapNode(studio->getCloseButton());
        ASSERT_GE(waitFor([studio] { return studio->isPhotoPopupClosed(); }, 1.0), 0.0);
        openPopupWithDone(panel);
        EXPECT_FALSE(studio->getCameraButton()->isVisible());
    }
};

TEST_F(Level16PlayThroughTest, FromLevelSelectionThroughSixRepairsToTheCapturedPhoto) {
    playToTheCameraStudio();
    EXPECT_EQ(plays("popup close.mp3"), 6u);
    EXPECT_EQ(plays("popup open.mp3"), 6u);
    takeThePhotoAndFinish();
}

TEST_F(Level16PlayThroughTest, WithoutAnyOfItsFilesTheLevelShowsStandInsAndStillEnds) {
    for (const auto& entry : std::filesystem::directory_iterator(assets->dir()))
        std::filesystem::remove_all(entry.path());
    playToTheCameraStudio();
    EXPECT_TRUE(logs.contains("Phase16_Panel_Item_1.png"));
    takeThePhotoAndFinish();
}

}  // namespace
