#pragma once
// The dress-up level's tests: the pictures its touches depend on (the two panels, their arrows,
// the body; thumbnails and icons are the 100 x 100 stand-in), the sparkle skeleton, and the
// level reached the way a player reaches categories, pages and items.
#include "levels/makeover/Phase10_DressupView.h"
#include "tests/game/MakeoverFixture.h"

namespace makeovertest {

// The panels are tall and narrow: slots at x 80, y 110 to 590; the arrows at the ends.
constexpr int kSidePanelW = 160, kSidePanelH = 700;
constexpr int kDressBodyW = 300, kDressBodyH = 900;
constexpr int kArrowSize = 40;
/// The sparkles' "Star" (shorter than the shortest period, 2 s).
constexpr float kStarSeconds = 0.5f;

class DressupTest : public MakeoverTest {
protected:
    using Level10 = Phase10_DressupView;

    void SetUp() override {
        MakeoverTest::SetUp();
        writeDressupAssets();
    }

    void writeDressupAssets() {
        assets->writePicture("Phs10_MainPanel.png", kSidePanelW, kSidePanelH);
        assets->writePicture("Phs10_MainPanel_Up.png", kArrowSize, kArrowSize);
        assets->writePicture("Phs10_MainPanel_Down.png", kArrowSize, kArrowSize);
        assets->writePicture("Phs10_Character_Body.png", kDressBodyW, kDressBodyH);
        assets->writePicture("Phs10_Bg.png", 64, 64);
        assets->writeSkeleton("skeleton", {{"Star", kStarSeconds}});
    }

    Level10* startLevel10() { return startLevel<Level10>(); }
    /// The level with its story skipped as soon as it starts and the opening lock over.
    Level10* level10InPlay() {
        Level10* level = startLevel10();
        if (!level) return nullptr;
        skipStoryOnceStarted(level);
        settle(level);
        return level;
    }

    /// Category c opened through the category panel's arrows and its icon.
    void openCategory(Level10* level, int c) {
        const int page = c / Level10::kPerPage;
        while (level->getCategoryPage() < page) tapAndSettle(level, level->getCategoryDown());
        while (level->getCategoryPage() > page) tapAndSettle(level, level->getCategoryUp());
        ASSERT_EQ(level->getCategoryPage(), page);
        tapAndSettle(level, level->getIcon(c));
        ASSERT_EQ(level->getCurrentCategory(), c);
    }
    /// Item i of the current category brought onto its page and tapped.
    void tapItem(Level10* level, int i) {
        const int page = i / Level10::kPerPage;
        while (level->getItemPage() < page) tapAndSettle(level, level->getItemDown());
        while (level->getItemPage() > page) tapAndSettle(level, level->getItemUp());
        ASSERT_EQ(level->getItemPage(), page);
        tapAndSettle(level, level->getThumb(level->getCurrentCategory(), i));
    }
    void chooseItem(Level10* level, int c, int i) {
        if (level->getCurrentCategory() != c) openCategory(level, c);
        tapItem(level, i);
    }
    /// Waits out the praise window and the category voice's hold.
    void quiet(Level10* level) {
        ASSERT_GE(waitFor([level] { return level->getCategoryPanel()->getNumberOfRunningActions() == 0; }, 4.0), 0.0);
    }
};

}  // namespace makeovertest
