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

    NailArtScene* level() const {
        if (GetParam().level == 9) return running<NailPaint_Hand_Main>();
        return running<NailPaint_Feet_Main>();
    }
};

TEST_P(NailArtPlayThroughTest, FromTheTileToTheLevelCompletePopup) {
    const Road& road = GetParam();
    WhichLevel = road.level;
    runScene(LevelScreen::createScene());
    LevelScreen* screen = running<LevelScreen>();
    ASSERT_NE(screen, nullptr);
    advance(LevelScreen::kBlindSeconds + 0.05);
    tapNode(screen->tiles[static_cast<size_t>(road.level - 1)]);
    ASSERT_GE(waitFor([this] { return level() != nullptr; }, 3.0), 0.0);
    NailArtScene* s = level();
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
    tapNode(panel->getDoneButton());
    ASSERT_GE(waitFor([panel] { return panel->isPopupOpen(); }, 1.0), 0.0);
    EXPECT_FALSE(s->getMenuButton()->isVisible());
    EXPECT_FALSE(panel->getDoneButton()->isVisible());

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
