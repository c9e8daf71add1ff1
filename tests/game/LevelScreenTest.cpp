// Level selection: pages, arrows, tiles, home, the back key; and the level table behind it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/EventListenerKeyboard.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine_additions/TransitionRoundFade.h"
#include "kit/ParticleSetup.h"
#include "menus/LevelTable.h"
#include "menus/PhaseLayer.h"
#include "tests/game/MenuFixture.h"

using testsupport::findNode;
using testsupport::kStep;

namespace {

// The first scene class and screen name of every level.
struct LevelRow {
    // Counted from 1, so level n stands at index n - 1 of kLevels.
    int level;
    // Must equal the className in the record of the layer that opens, letter for letter.
    const char* className;
    // Compared whole with the reported name, so the blank before the colon, which only some rows
    // have, matters.
    const char* screenName;
};
// Kept in level order without gaps, because the tile tests pick rows by index. The number in a
// class name is no guide to the level: level 18 is Phase19_GymView and level 19 is
// Phase20_JushView.
const std::vector<LevelRow> kLevels = {
    {1, "Wakeup", "Brindlewick : Wakeup"},
    {2, "Phase2_BreakFast", "darnevoy: Phase2_BreakFast"},
    {3, "Phase3", "darnevoy: Phase3"},
    {4, "SpaView", "Tasselmoor : SpaView"},
    {5, "Phase5_MakeupView", "darnevoy: Phase5_MakeupView"},
    {6, "PedicureView", "quorvelline : PedicureView"},
    {7, "NailPaint_Feet_Main", "quorvelline : NailPaint_Feet_Main"},
    {8, "ManiCure", "quorvelline : ManiCure"},
    {9, "NailPaint_Hand_Main", "quorvelline : NailPaint_Hand_Main"},
    {10, "Phase10_DressupView", "quorvelline : Phase10_DressupView"},
    {11, "Phase11_PhotoShoot", "darnevoy: Phase11_PhotoShoot"},
    {12, "Phase12_FindDairy", "darnevoy: Phase12_FindDairy"},
    {13, "Phase13_bedroomCleaning", "darnevoy: Phase13_bedroomCleaning"},
    {14, "phase14_carRepairView", "darnevoy: phase14_carRepairView"},
    {15, "Phase15_DressupRoom_Cleaning", "darnevoy: Phase15_DressupRoom_Cleaning"},
    {16, "Phase16_ShootingItems", "darnevoy: Phase16_ShootingItems"},
    {17, "Phase17_AwardView", "darnevoy: Phase17_AwardView"},
    {18, "Phase19_GymView", "darnevoy: Phase19_GymView"},
    {19, "Phase20_JushView", "darnevoy: Phase20_JushView"},
    {20, "Swimming_PhotoShoot", "darnevoy: Swimming_PhotoShoot"},
};

}  // namespace

// Each test opens the screen through open() or openAndWait(), taps its nodes and steps frames by
// hand, then reads the results from the screen, the globals and the recorded host and audio calls.
class LevelSelection : public testsupport::MenuFixture {
protected:
    /// Level selection as the first scene, with the layout start-up fixes and WhichLevel given.
    LevelScreen* open(int whichLevel) {
        // The globals are set before createScene(), since the screen reads them while it is being
        // built: WhichLevel picks the page it opens on.
        isIphone5 = true;
        I5_Width = 132;
        WhichLevel = whichLevel;
        runScene(LevelScreen::createScene());
        return running<LevelScreen>();
    }

    /// Opened and past its blind first 2 s.
    LevelScreen* openAndWait(int whichLevel) {
        LevelScreen* s = open(whichLevel);
        // The extra 0.05 s puts the clock clearly past the blind time, so a tap right after this
        // call counts. When no screen came up, the null goes back for the caller's ASSERT_NE to
        // report.
        if (s) advance(LevelScreen::kBlindSeconds + 0.05);
        return s;
    }

    // Levels count from 1 and tiles from 0. The level must lie between 1 and kLevelCount: 0 would
    // become a huge index in the cast.
    engine::Sprite* tile(LevelScreen* s, int level) { return s->tiles[static_cast<size_t>(level - 1)]; }

    /// Tiles whose scale is not 0.
    std::vector<int> shownTiles(LevelScreen* s) {
        std::vector<int> v;
        // Walks upwards, so the result is in ascending order and can be compared directly with a
        // written list. A tile still growing already counts as shown, since its scale is no longer
        // exactly 0.
        for (int n = 1; n <= LevelScreen::kLevelCount; ++n)
            if (tile(s, n)->getScale() != 0) v.push_back(n);
        return v;
    }

    // How often the main menu has reported its name since the host was last cleared. A count above
    // 1 means the menu was entered twice, which looking at the running scene alone would not show.
    size_t mainMenuReports() const {
        size_t n = 0;
        for (const std::string& name : screenNames())
            if (name == MainScreen::kScreenName) ++n;
        return n;
    }
};

// --- pages --------------------------------------------------------------------------------------

struct PageRow {
    // The value of the global WhichLevel before the screen is made.
    int whichLevel;
    // Counted from 0, six levels to a page: level 13 gives (13 - 1) / 6 = 2.
    int page;
    // Both ends are included; the last page holds just 19 and 20.
    int firstTile, lastTile;
    // Expected opacity of each arrow: 255 when it can be used, 150 when there is no page on that
    // side.
    uint8_t next, prev;
};

class LevelSelectionPage : public LevelSelection, public ::testing::WithParamInterface<PageRow> {};

TEST_P(LevelSelectionPage, OpensOnThePageOfWhichLevel) {
    const PageRow& r = GetParam();
    LevelScreen* s = open(r.whichLevel);
    ASSERT_NE(s, nullptr);
    advance(0.25);  // the tiles have grown

    EXPECT_EQ(s->getPage(), r.page);
    std::vector<int> expected;
    for (int n = r.firstTile; n <= r.lastTile; ++n) expected.push_back(n);
    // Equality with the full list also proves that the tiles of the other pages have scale 0.
    EXPECT_EQ(shownTiles(s), expected);
    for (int n = r.firstTile; n <= r.lastTile; ++n) {
        EXPECT_FLOAT_EQ(tile(s, n)->getScale(), LevelScreen::kTileScale) << n;
        // Slots start again at 0 on each page: on page 2, tile 13 takes slot 0 and tile 18 slot 5.
        EXPECT_EQ(tile(s, n)->getPosition(), LevelScreen::slotPosition(n - r.firstTile)) << n;
    }
    EXPECT_EQ(s->nextArrow->getOpacity(), r.next);
    EXPECT_EQ(s->prevArrow->getOpacity(), r.prev);
}

// The values sit at page edges: 1 and 6 are both ends of page 0, 7 and 13 open the next two pages,
// and 19 and 20 are both ends of the last.
INSTANTIATE_TEST_SUITE_P(WhichLevel, LevelSelectionPage,
                         ::testing::Values(PageRow{1, 0, 1, 6, 255, 150}, PageRow{6, 0, 1, 6, 255, 150},
                                           PageRow{7, 1, 7, 12, 255, 255}, PageRow{13, 2, 13, 18, 255, 255},
                                           PageRow{19, 3, 19, 20, 150, 255}, PageRow{20, 3, 19, 20, 150, 255}),
                         [](const ::testing::TestParamInfo<PageRow>& info) {
                             // The suffix may hold only letters, digits and underscores and must
                             // differ for each value, or GoogleTest refuses the name.
                             return "level" + std::to_string(info.param.whichLevel);
                         });

TEST_F(LevelSelection, TheArrowsWalkThePagesAndADisabledOneDoesNothing) {
    LevelScreen* s = openAndWait(1);
    ASSERT_NE(s, nullptr);

    // Page 0: previous is disabled.
    tapNode(s->prevArrow);
    EXPECT_EQ(s->getPage(), 0);
    // No running action and no sound: the tap is turned away before the bounce starts, not merely
    // kept from changing the page.
    EXPECT_EQ(s->prevArrow->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(audio->playCount("Tap Button.mp3"), 0u);

    for (int page = 1; page <= 3; ++page) {
        tapNode(s->nextArrow);
        EXPECT_EQ(s->getPage(), page);
        // While its bounce runs the arrow takes no second tap.
        tapNode(s->nextArrow);
        EXPECT_EQ(s->getPage(), page);
        // Lets the bounce run out; without this wait the next round's first tap would be swallowed
        // too.
        advance(0.45);
    }
    // Next was tapped six times in the loop and previous once before it, yet only the three
    // accepted taps made a sound.
    EXPECT_EQ(audio->playCount("Tap Button.mp3"), 3u);
    EXPECT_EQ(shownTiles(s), (std::vector<int>{19, 20}));
    EXPECT_EQ(tile(s, 19)->getPosition(), LevelScreen::slotPosition(0));
    EXPECT_EQ(tile(s, 20)->getPosition(), LevelScreen::slotPosition(1));
    EXPECT_EQ(s->nextArrow->getOpacity(), LevelScreen::kArrowDisabled);

    // Page 3: next is disabled.
    tapNode(s->nextArrow);
    EXPECT_EQ(s->getPage(), 3);
    EXPECT_EQ(s->nextArrow->getNumberOfRunningActions(), 0u);

    tapNode(s->prevArrow);
    // The page number changes with the tap itself, while the tiles need the following 0.25 s to
    // settle before they can be compared.
    EXPECT_EQ(s->getPage(), 2);
    advance(0.25);
    EXPECT_EQ(shownTiles(s), (std::vector<int>{13, 14, 15, 16, 17, 18}));
}

TEST_F(LevelSelection, TouchesDuringTheFirstTwoSecondsAreIgnored) {
    LevelScreen* s = open(1);
    ASSERT_NE(s, nullptr);
    // 1.9 s is just inside the blind time, and the 0.15 s added further down brings it to 2.05 s,
    // just outside. Both sides of the limit are tested on the same screen.
    advance(1.9);
    tapNode(s->nextArrow);
    tapNode(tile(s, 1));
    tapNode(s->homeButton);
    EXPECT_EQ(s->getPage(), 0);
    EXPECT_FALSE(s->isLeaving());
    EXPECT_TRUE(audio->playedEffects().empty());

    advance(0.15);
    tapNode(s->nextArrow);
    EXPECT_EQ(s->getPage(), 1);
}

TEST_F(LevelSelection, SetUpResetsTheLevelFlagsReportsAndStartsTheMenuMusic) {
    // Each flag starts at the opposite of the value expected below, so the checks pass only if the
    // screen itself writes it.
    IsPhoto_Repair_Part2 = true;
    Phase20_Juice_Starting_Popup = false;
    music = 0;
    LevelScreen* s = open(16);
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(IsPhoto_Repair_Part2);
    EXPECT_TRUE(Phase20_Juice_Starting_Popup);
    EXPECT_EQ(screenNames(), std::vector<std::string>{LevelScreen::kScreenName});
    EXPECT_EQ(audio->backgroundMusic(), "level music.mp3");
    // With music at 0 the track is still started, but at volume 0.
    EXPECT_FLOAT_EQ(audio->getBackgroundMusicVolume(), 0.0f);
    EXPECT_EQ(hostCalls("mainScreenFalse"), 2u);  // the screen and its promotion button
    EXPECT_EQ(hostCalls("showMore"), 0u);
    // The showMore call comes with a delay: none right after opening, exactly one by 1.15 s.
    advance(1.15);
    EXPECT_EQ(hostCalls("showMore"), 1u);
    EXPECT_FLOAT_EQ(s->homeButton->getScaleX(), 1.0f);
    // The home button is not scaled evenly, so the bounce test has to check x and y separately.
    EXPECT_FLOAT_EQ(s->homeButton->getScaleY(), 0.8f);
}

// --- tiles ----------------------------------------------------------------------------------------

class LevelSelectionTile : public LevelSelection, public ::testing::WithParamInterface<LevelRow> {};

TEST_P(LevelSelectionTile, ATileLocksInputAndOpensItsLevelAfterTheBounceAndTheRoundFade) {
    const LevelRow& row = GetParam();
    // Opening on the tile's own level brings up the page that shows it; a tile of another page has
    // scale 0 and could not be tapped.
    LevelScreen* s = openAndWait(row.level);
    ASSERT_NE(s, nullptr);
    WhichLevel = row.level == 1 ? 2 : 1;  // the tile, not the page, decides the level
    // Set against the expected values once more, because opening the screen has already reset them
    // and the tile must do it again.
    IsPhoto_Repair_Part2 = true;
    Phase20_Juice_Starting_Popup = false;
    // Drops the calls made while the screen opened, so that hideMore is counted from the tap and
    // the first screen name reported afterwards is the level's.
    host->clear();

    engine::Sprite* t = tile(s, row.level);
    tapNode(t);
    const double tapped = now();
    EXPECT_EQ(audio->playCount("Tap Button.mp3"), 1u);
    EXPECT_EQ(hostCalls("hideMore"), 1u);
    EXPECT_FALSE(s->touchListener->isEnabled());
    EXPECT_FALSE(s->keyListener->isEnabled());

    // During the bounce nothing else gets through: another tile, home, the back key.
    step(3);
    // A neighbour on the same page: level 20 has none after it and takes 19. The scale check below
    // skips a neighbour that is not shown, as tile 7 would be for level 6.
    int other = row.level == 20 ? 19 : row.level + 1;
    if (tile(s, other)->getScale() > 0) tapNode(tile(s, other));
    tapNode(s->homeButton);
    back();
    // The burst stands where the tile is.
    ParticleSetup* burst = s->particleLayer;
    auto* system = findNode<engine::ParticleSystem>(burst);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->getPosition(), t->getPosition());

    // The three frames already stepped are taken off, so this stands 0.3 s after the tap, where
    // the tile is at 1.05 times its normal scale.
    advance(0.3 - 3 * kStep);
    EXPECT_NEAR(t->getScale(), LevelScreen::kTileScale * 1.05f, 0.002f);
    EXPECT_FALSE(director()->getRunningScene()->isTransition());

    // Bounded to 30 frames, so if no fade ever starts the cast below gives null and the test fails
    // instead of hanging.
    for (int i = 0; i < 30 && !director()->getRunningScene()->isTransition(); ++i) step();
    auto* fade = dynamic_cast<TransitionRoundFade*>(director()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_NEAR(now() - tapped, 0.6, 3 * kStep);
    EXPECT_FLOAT_EQ(fade->getDuration(), 1.0f);
    EXPECT_EQ(WhichLevel, row.level);
    EXPECT_FALSE(IsPhoto_Repair_Part2);
    EXPECT_TRUE(Phase20_Juice_Starting_Popup);

    PhaseLayer* level = waitFor<PhaseLayer>(1.2);
    ASSERT_NE(level, nullptr);
    // 0.6 s until the fade starts plus 1.0 s of fade, with one frame more slack than the first
    // check had.
    EXPECT_NEAR(now() - tapped, 1.6, 4 * kStep);
    EXPECT_EQ(level->getRecord().level, row.level);
    EXPECT_EQ(level->getRecord().className, row.className);
    EXPECT_EQ(screenNames().front(), row.screenName);
    EXPECT_EQ(mainMenuReports(), 0u);
}

// Indexes 0, 6, 12 and 19 are levels 1, 7, 13 and 20, one from each page.
INSTANTIATE_TEST_SUITE_P(Tiles, LevelSelectionTile, ::testing::Values(kLevels[0], kLevels[6], kLevels[12], kLevels[19]),
                         [](const ::testing::TestParamInfo<LevelRow>& info) {
                             return "tile" + std::to_string(info.param.level);
                         });

// --- home and back --------------------------------------------------------------------------------

TEST_F(LevelSelection, HomeBouncesToNineTenthsOfItsScaleThenFadesToTheMainMenu) {
    LevelScreen* s = openAndWait(5);
    ASSERT_NE(s, nullptr);
    audio->clearCalls();
    tapNode(s->homeButton);
    const double tapped = now();
    EXPECT_EQ(audio->playCount("Other button.mp3"), 1u);
    EXPECT_EQ(audio->count(engine::AudioCall::Kind::StopAllEffects), 1u);

    // Ten frames at 60 per second give nine that count, 9 / 60 = 0.15, because an action adds no
    // time on its first step.
    step(10);  // 0.15 s of action time: the bottom of the bounce
    EXPECT_NEAR(s->homeButton->getScaleX(), 0.9f, 0.002f);
    // Nine tenths of the button's own y scale: 0.8 * 0.9 = 0.72.
    EXPECT_NEAR(s->homeButton->getScaleY(), 0.72f, 0.002f);

    for (int i = 0; i < 20 && !director()->getRunningScene()->isTransition(); ++i) step();
    auto* fade = dynamic_cast<TransitionRoundFade*>(director()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_NEAR(now() - tapped, 0.3, 3 * kStep);
    EXPECT_FLOAT_EQ(fade->getDuration(), 1.0f);
    EXPECT_FLOAT_EQ(s->homeButton->getScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(s->homeButton->getScaleY(), 0.8f);

    ASSERT_NE(waitFor<MainScreen>(1.2), nullptr);
    // Going home leaves WhichLevel alone, so it still names the level the screen was opened for.
    EXPECT_EQ(WhichLevel, 5);
}

TEST_F(LevelSelection, TheBackKeyWaitsOneSecondThenFadesToTheMainMenu) {
    LevelScreen* s = open(9);
    ASSERT_NE(s, nullptr);
    // The key has a shorter wait than touches. The first press at 0.9 s comes too early; two
    // frames and 0.15 s later, at about 1.08 s, the second one counts, although taps would still
    // be ignored.
    advance(0.9);
    back();
    step(2);
    EXPECT_FALSE(director()->getRunningScene()->isTransition());

    advance(0.15);
    audio->clearCalls();
    host->clear();
    back();
    EXPECT_TRUE(s->isLeaving());
    // Asserted first because front() on an empty list is undefined.
    ASSERT_FALSE(host->methodNames().empty());
    EXPECT_EQ(host->methodNames().front(), "hideMore");
    EXPECT_EQ(audio->count(engine::AudioCall::Kind::StopAllEffects), 1u);
    EXPECT_FALSE(s->touchListener->isEnabled());
    // Two frames are enough here: the key starts the fade without the 0.3 s bounce that the home
    // button plays first.
    step(2);
    auto* fade = dynamic_cast<TransitionRoundFade*>(director()->getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 1.0f);
    ASSERT_NE(waitFor<MainScreen>(1.2), nullptr);
    EXPECT_EQ(mainMenuReports(), 1u);
}

// After home is tapped, nothing may start a second scene switch before the scene goes.
struct SecondInput {
    // Becomes the suffix of the test name, so letters and digits only.
    const char* name;
    double after;  ///< seconds after the home tap
    enum { HomeAgain, BackKey, Tile } what;
};

class LevelSelectionHomeOnce : public LevelSelection, public ::testing::WithParamInterface<SecondInput> {};

TEST_P(LevelSelectionHomeOnce, HomeStartsOneSceneSwitchOnly) {
    const SecondInput& in = GetParam();
    LevelScreen* s = openAndWait(3);
    ASSERT_NE(s, nullptr);
    host->clear();
    tapNode(s->homeButton);
    advance(in.after);
    // Once the fade is running there is nothing left to tap on this screen; the second input is
    // then skipped and only the end result is checked.
    if (!director()->getRunningScene()->isTransition()) {
        switch (in.what) {
            case SecondInput::HomeAgain: tapNode(s->homeButton); break;
            case SecondInput::BackKey: back(); break;
            // Tile 4 is on the page opened for level 3, so it is shown and can be hit.
            case SecondInput::Tile: tapNode(tile(s, 4)); break;
        }
    }
    // Long enough for a wrongly started second switch to finish and be seen: a tile tapped at 0.1
    // s would bring its level in at about 1.7 s.
    advance(3.5);
    EXPECT_NE(running<MainScreen>(), nullptr);
    EXPECT_EQ(mainMenuReports(), 1u);
    // Would be 4 if the tile had got through.
    EXPECT_EQ(WhichLevel, 3);
    for (const std::string& name : screenNames()) EXPECT_EQ(name, MainScreen::kScreenName);
}

// 0.1 s lies in the middle of the bounce; 0.29 s is just before its end at 0.3 s, where the key
// and the pending switch come closest.
INSTANTIATE_TEST_SUITE_P(Inputs, LevelSelectionHomeOnce,
                         ::testing::Values(SecondInput{"backKeyDuringTheBounce", 0.1, SecondInput::BackKey},
                                           SecondInput{"tileDuringTheBounce", 0.1, SecondInput::Tile},
                                           SecondInput{"homeAgainDuringTheBounce", 0.1, SecondInput::HomeAgain},
                                           SecondInput{"backKeyAtTheEndOfTheBounce", 0.29, SecondInput::BackKey}),
                         [](const ::testing::TestParamInfo<SecondInput>& info) { return std::string(info.param.name); });

TEST_F(LevelSelection, RedirectViewIgnoresNumbersOutsideTheTable) {
    LevelScreen* s = openAndWait(1);
    ASSERT_NE(s, nullptr);
    // 0 and 21 are the first numbers outside the valid 1 to 20 on either side; the others lie
    // further out.
    for (int bad : {0, -3, 21, 1000}) {
        s->redirectView(bad);
        step(2);
        EXPECT_FALSE(director()->getRunningScene()->isTransition()) << bad;
        EXPECT_EQ(WhichLevel, 1) << bad;
        EXPECT_FALSE(s->isLeaving()) << bad;
    }
}

// --- the level table ------------------------------------------------------------------------------

TEST_F(LevelSelection, TheLevelTableBuildsEachLevelsFirstSceneAndNothingOutside) {
    // This test builds scenes directly instead of through open(), so it has to set the layout
    // globals itself.
    isIphone5 = true;
    I5_Width = 132;
    for (const LevelRow& row : kLevels) {
        ASSERT_NE(levelSceneFactory(row.level), nullptr) << row.level;
        // The RefPtr holds the scene for this round of the loop, as it is never run and the
        // director does not keep it.
        engine::RefPtr<engine::Scene> scene(createLevelScene(row.level));
        ASSERT_NE(scene.get(), nullptr) << row.level;
        PhaseLayer* layer = findNode<PhaseLayer>(scene.get());
        ASSERT_NE(layer, nullptr) << row.level;
        EXPECT_EQ(layer->getRecord().level, row.level);
        EXPECT_EQ(layer->getRecord().className, row.className);
        // A record can also describe a second scene of a level; the table must lead to the first.
        EXPECT_FALSE(layer->getRecord().secondScene);
        EXPECT_EQ(scene->getAnchorPoint(), engine::Vec2(0.5f, 0.0f)) << row.level;
    }
    for (int bad : {0, -1, 21}) {
        // Outside the table both calls answer null, so a caller has to check before using the
        // result.
        EXPECT_EQ(levelSceneFactory(bad), nullptr) << bad;
        EXPECT_EQ(createLevelScene(bad), nullptr) << bad;
    }
    engine::RefPtr<engine::Scene> selection(createLevelSelectionScene());
    EXPECT_NE(findNode<LevelScreen>(selection.get()), nullptr);
}
