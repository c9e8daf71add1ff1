// Level 4 played through as a player plays it: its tile on level selection, the story skipped,
// then a scripted sequence of tool strokes over all sixteen tasks (three masks applied, washed
// and towelled; dark circles and eyebrows; the cucumbers on and washed off; steam, cream and
// glow) to the done pulse and the level-complete popup. Once with every asset, once with none of
// the level's own pictures, particle files or the story character (stand-ins everywhere).
#include <gtest/gtest.h>

#include "menus/LevelScreen.h"
#include "tests/game/SpaViewFixture.h"

using namespace spa;
using engine::Sprite;
using engine::Vec2;

namespace {

class SpaViewPlayThroughTest : public SpaTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        SpaTest::SetUp();
        for (int n = 1; n <= 20; ++n) assets->writePicture("Levle_No" + std::to_string(n) + ".png", 60, 60);
        if (!GetParam()) {
            // Nothing of the level's own, nor the story character: stand-ins everywhere.
            assets.reset();
            assets = std::make_unique<testsupport::FixtureAssets>();
            writePanelPictures();
            for (int n = 1; n <= 20; ++n) assets->writePicture("Levle_No" + std::to_string(n) + ".png", 60, 60);
        }
    }

    /// The tool's put-back glide waited out.
    void settle() { advance(0.7); }

    void maskPage(SpaView* level, int page) {
        goToPage(level, page);
        rub(level, level->getMaskBrush(page), positionsOf(level->getFaceGrid()));
        ASSERT_TRUE(level->getTaskBits().test(size_t(SpaView::kMaskTask + page))) << page;
        settle();
        pressTool(level->getShower());
        moveTo(level, {384, 500});
        ASSERT_GE(waitFor([level] { return level->getToolInHand() == SpaView::kNoTool; }, 3.0), 0.0) << page;
        lift();
        ASSERT_TRUE(level->getTaskBits().test(size_t(SpaView::kWashTask + page))) << page;
        settle();
        pressTool(level->getTowel());
        driveOver(level, level->getToolTip(), positionsOf(level->getDrops()));
        lift();
        ASSERT_TRUE(level->getTaskBits().test(size_t(SpaView::kTowelTask + page))) << page;
        settle();
    }
};

}  // namespace

TEST_P(SpaViewPlayThroughTest, FromItsTileThroughSixteenTasksToTheDonePopup) {
    WhichLevel = 4;
    SpaView* level = openFromLevelSelection<SpaView>(4);
    ASSERT_NE(level, nullptr);
    SettingPanel* panel = level->getPanel();
    if (GetParam()) {
        ASSERT_GE(waitFor([panel] { return panel->getSkipButton()->isVisible(); }, 2.0), 0.0);
        tapNode(panel->getSkipButton());
        ASSERT_GE(waitFor([level] { return !level->isStoryRunning(); }, 1.0), 0.0);
    } else {
        // Without the character's animations the story is over in a moment.
        advance(1.2);
        ASSERT_GE(waitFor([level] { return !level->isStoryRunning(); }, 5.0), 0.0);
    }

    for (int page = 0; page <= 2; ++page) maskPage(level, page);
    EXPECT_EQ(level->getTaskCount(), 9);

    // Page 4: the dark circles, then the eyebrows (six touches of each hair).
    goToPage(level, 4);
    rub(level, level->getDarkCircleRemover(), positionsOf(level->getUnderEyeGrid()));
    EXPECT_TRUE(level->getTaskBits().test(SpaView::kDarkCircleTask));
    settle();
    std::vector<Vec2> hairs;
    for (Sprite* h : level->getHairs())
        for (int k = 0; k < 6; ++k) hairs.push_back(h->getPosition() + Vec2(float(k % 2), 0));
    rub(level, level->getTweezer(), hairs);
    EXPECT_TRUE(level->getTaskBits().test(SpaView::kEyebrowTask));
    settle();

    // Page 5: a slice on each eye, then the shower washes them off.
    goToPage(level, 5);
    pressTool(level->getPanelCucumber(0));
    driveOver(level, level->getPanelCucumber(0), {{224, 540}}, kLowProbe);
    lift();
    pressTool(level->getPanelCucumber(1));
    driveOver(level, level->getPanelCucumber(1), {{482, 643}}, kLowProbe);
    lift();
    EXPECT_TRUE(level->getTaskBits().test(SpaView::kCucumbersOnTask));
    pressTool(level->getShower());
    moveTo(level, {400, 600});
    advance(1.2);
    lift();
    EXPECT_TRUE(level->getTaskBits().test(SpaView::kCucumberWashTask));
    settle();

    // Page 6: steam, cream, glow; the glow is the sixteenth task.
    goToPage(level, 6);
    pressTool(level->getSteamThumb());
    for (int i = 0; i < 81; ++i) moveTo(level, {380.f + float(i % 2), 400.f});
    lift();
    EXPECT_TRUE(level->getTaskBits().test(SpaView::kSteamTask));
    rub(level, level->getCreamJar(), positionsOf(level->getFaceGrid()));
    EXPECT_TRUE(level->getTaskBits().test(SpaView::kCreamTask));
    settle();
    EXPECT_EQ(level->getTaskCount(), 15);
    EXPECT_FALSE(donePulses(panel));

    pressTool(level->getGlowBottle());
    for (int i = 0; i < 100; ++i) moveTo(level, {400.f + float(i % 2), 400.f});
    // The move that completes the glow ends the touch's tool at once, and with it the level.
    EXPECT_EQ(level->getTaskCount(), 17);
    EXPECT_TRUE(donePulses(panel));
    lift();
    ASSERT_GE(waitFor([this] { return plays("Feeling good.mp3") > 0; }, 2.0), 0.0);

    openPopupWithDone(panel);
    // Touches are refused under the popup.
    pressTool(level->getGlowBottle());
    EXPECT_EQ(level->getToolInHand(), SpaView::kNoTool);
    lift();
}

INSTANTIATE_TEST_SUITE_P(Assets, SpaViewPlayThroughTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? std::string("all") : std::string("none"); });
