// Levels 7 and 9 played as a player plays them: the tile on level selection, the story, a nail
// shape from the strip, a page turned, and the panel's done button to the level-complete popup;
// once with every picture, skeleton and sound of the level, once with none of them.
#include <gtest/gtest.h>

#include "menus/LevelScreen.h"
#include "tests/game/NailArtFixture.h"

using namespace nailart;

namespace {

struct Road {
    const char* name;
    int level;
    bool withAssets;
};

class NailArtPlayThroughTest : public NailArtTest, public ::testing::WithParamInterface<Road> {
protected:
    void SetUp() override {
        NailArtTest::SetUp();
        if (!GetParam().withAssets) {
            assetsDir = std::make_unique<testsupport::TempDir>();
            engine::FileUtils::getInstance()->setSearchPaths({assetsDir->path()});
        } else {
            for (int n = 1; n <= 20; ++n) assets->writePicture("Levle_No" + std::to_string(n) + ".png", 60, 60);
        }
    }
};

TEST_P(NailArtPlayThroughTest, FromTheTileToTheLevelCompletePopup) {
    const Road& road = GetParam();
    WhichLevel = road.level;
    NailArtScene* s = road.level == 9 ? static_cast<NailArtScene*>(openFromLevelSelection<NailPaint_Hand_Main>(9))
                                      : openFromLevelSelection<NailPaint_Feet_Main>(7);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Selected_View, road.level == 9 ? 1 : 2);

    // The story plays out (with no skeleton it shrinks to its fixed 2 s).
    ASSERT_GE(waitFor([] { return Is_Story_Popup; }, 2.0), 0.0);
    ASSERT_GE(waitFor([] { return !Is_Story_Popup; }, 8.0), 0.0);
    EXPECT_TRUE(s->getMenuButton()->isVisible());

    // A shape from the second page.
    NailPaint_Hand_Step_1* picker = s->getShapePicker();
    tapNode(picker->strip().Next_Button);
    advance(0.6);
    tapNode(picker->strip().thumb(6));
    EXPECT_EQ(s->visibleMask(), 7);
    EXPECT_GT(s->getNextStepButton()->getNumberOfRunningActions(), 0u);  // the hint on next

    SettingPanel* panel = s->getPanel();
    ASSERT_TRUE(panel->getDoneButton()->isVisible());
    openPopupWithDone(panel);
    EXPECT_FALSE(s->getMenuButton()->isVisible());

    // Under the popup the strip takes nothing.
    tapNode(picker->strip().thumb(7));
    EXPECT_EQ(s->visibleMask(), 7);
}

INSTANTIATE_TEST_SUITE_P(Levels, NailArtPlayThroughTest,
                         ::testing::Values(Road{"FeetWithAssets", 7, true}, Road{"HandWithAssets", 9, true},
                                           Road{"FeetWithoutAssets", 7, false},
                                           Road{"HandWithoutAssets", 9, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
