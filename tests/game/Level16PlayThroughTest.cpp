// Level 16's first scene played as a player plays it: its tile tapped on level selection, the
// story skipped with the panel's button, the six repairs in a player's order, and the fade to the
// camera studio; once with every picture and sound in place, once with none of the level's files.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Globals.h"
#include "engine/particles/ParticleSystem.h"
#include "levels/photo/Phase16_ShootingView.h"
#include "menus/SettingPanel.h"
#include "tests/game/ShootingItemsFixture.h"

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
};

TEST_F(Level16PlayThroughTest, FromLevelSelectionThroughSixRepairsToTheCameraStudio) {
    playToTheCameraStudio();
    EXPECT_EQ(plays("popup close.mp3"), 6u);
    EXPECT_EQ(plays("popup open.mp3"), 6u);
}

TEST_F(Level16PlayThroughTest, WithoutAnyOfItsFilesTheLevelShowsStandInsAndStillEnds) {
    for (const auto& entry : std::filesystem::directory_iterator(assets->dir()))
        std::filesystem::remove_all(entry.path());
    playToTheCameraStudio();
    EXPECT_TRUE(logs.contains("Phase16_Panel_Item_1.png"));
}

}  // namespace
