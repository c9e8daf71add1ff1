// Level 4, the face spa: its set-up, the paged tool panel (next and previous, the ends, page 3
// never shown, what a page change resets), the task count and the level end, the checkpoint
// grids, and the tools' thresholds: water drops, eyebrow hairs, glow and steam moves, the shower's
// wetting and washing, and the cucumbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Menu.h"
#include "tests/game/SpaViewFixture.h"

using namespace spa;
using engine::Sprite;
using engine::Vec2;

namespace {

// The parking place shared by nodes that are out of use: the tool tip, the steam, a panel slice
// while it lies on an eye, the finished eye marker and the cream hand. It is compared exactly, so
// a node left somewhere else outside the screen does not pass as parked.
const Vec2 kOff(100000, 100000);

// GoogleTest wants one fixture class per suite, so the plain tests get this empty subclass, while
// the parameterised suites below derive from SpaTest on their own.
class SpaViewTest : public SpaTest {};

}  // namespace

// --- set-up ---------------------------------------------------------------------------------------------

TEST_F(SpaViewTest, SetUpShowsPageZeroAndTheFaceWithItsDirt) {
    // start() returns before the story has run, so what follows is the state as built. Tests that
    // need a level open to touches call startInPlay() instead.
    SpaView* level = start();
    ASSERT_NE(level, nullptr);
    EXPECT_FLOAT_EQ(level->getScaleY(), 0.8f);
    EXPECT_FLOAT_EQ(level->getBackground()->getScaleY(), 1.3f);
    EXPECT_EQ(level->getPanel()->getLocalZOrder(), 1000);
    EXPECT_EQ(level->getParticleSetup(), nullptr);
    // The button is shown later: the story test finds it visible one frame after skipStory().
    EXPECT_FALSE(level->getPanel()->getDoneButton()->isVisible());

    // Only the four page-0 icons show; the sixteen others stand at scale 0 at their places.
    const std::vector<Sprite*> page0 = level->pageItems(0);
    int shown = 0;
    for (Sprite* icon : level->allToolIcons()) {
        const bool onPage0 = std::find(page0.begin(), page0.end(), icon) != page0.end();
        // Icons off the page are hidden by scale 0, not by the visible flag, so scale is what has
        // to be compared here and after each page change.
        EXPECT_FLOAT_EQ(icon->getScale(), onPage0 ? 1.f : 0.f) << pictureOf(icon);
        // With the anchor in the middle of the bottom edge, an icon's position names its foot, and
        // scaling from 0 to 1 grows it upwards from there.
        EXPECT_EQ(icon->getAnchorPoint(), Vec2(0.5f, 0.f)) << pictureOf(icon);
        // The bool adds 0 or 1. The sum counts icons found in both lists, so a page-0 sprite
        // absent from allToolIcons() would leave it below 4.
        shown += onPage0;
    }
    EXPECT_EQ(shown, 4);
    EXPECT_EQ(level->allToolIcons().size(), 20u);
    EXPECT_EQ(level->getTowel()->getOpacity(), 150);
    EXPECT_EQ(level->getPrevArrow()->getOpacity(), 150);
    EXPECT_EQ(level->getNextArrow()->getOpacity(), 255);
    EXPECT_EQ(level->getArrowMenu()->getTag(), 0);
    // This tag follows the tool in hand. It holds -1 until a touch or a page change has set it;
    // the story test reads the same -1 from getToolInHand() after a refused tap.
    EXPECT_EQ(level->getPanelBackground()->getTag(), -1);
    for (int k = 0; k < SpaView::kPageCount; ++k) EXPECT_EQ(level->getWhiteDot(k)->isVisible(), k == 0);

    // The task state: only the completion-pending flag.
    EXPECT_EQ(level->getTaskBits().count(), 1u);
    // The pending flag shares the bit set with the tasks but is not included in the task count, so
    // a fresh level has one bit set and a count of 0. It is cleared when the level ends.
    EXPECT_TRUE(level->getTaskBits().test(SpaView::kCompletionPending));
    EXPECT_EQ(level->getTaskCount(), 0);

    // Three dirt overlays, opaque; the masks and the eye slices invisible.
    for (int i = 0; i < SpaView::kDirtCount; ++i) {
        EXPECT_EQ(pictureOf(level->getDirt(i)), "Spa_DirtMask_" + std::to_string(i + 1) + ".png");
        // The overlays go away one by one through different treatments: washing off the first mask
        // clears overlay 0, and rubbing in the cream clears overlay 2.
        EXPECT_EQ(level->getDirt(i)->getOpacity(), 255);
        EXPECT_EQ(level->getDirt(i)->getPosition(), Vec2(382, 468));
    }
    for (int i = 0; i < 4; ++i) EXPECT_EQ(level->getFaceMask(i)->getOpacity(), 0);
    EXPECT_EQ(level->getEyeCucumber(0)->getOpacity(), 0);
    EXPECT_EQ(level->getFaceLayer()->getPosition(), Vec2(0, -132));
    EXPECT_EQ(level->getPanelLayer()->getPosition(), Vec2(0, -132));

    // The bursts wait; the steam runs from the start, parked off-screen.
    EXPECT_FALSE(level->getToolBurst()->isActive());
    EXPECT_FALSE(level->getPhaseBurst()->isActive());
    // Because the steam is active all the time, moving it is what shows and hides it. The steam
    // test therefore checks its position and not isActive().
    EXPECT_TRUE(level->getSteamParticle()->isActive());
    EXPECT_EQ(level->getSteamParticle()->getPosition(), kOff);
    EXPECT_EQ(level->getSteamParticle()->getLocalZOrder(), 500);
    // Parked this far away, the tip overlaps no checkpoint, drop or hair until a tool brings it
    // onto the face.
    EXPECT_EQ(level->getToolTip()->getPosition(), kOff);
}

TEST_F(SpaViewTest, PointSetsStandBelowTheirPointsInTheirSetUpState) {
    SpaView* level = start();
    ASSERT_NE(level, nullptr);
    struct Set {
        const char* name;
        const std::vector<Sprite*>& sprites;
        std::vector<Vec2> points;
        bool visible;
        // The expected scale of the set's sprites. A negative value skips the check, as for the
        // pimple markers.
        float scale;
    };
    // The point tables can differ in type, while Set needs one common type, so the generic lambda
    // copies any of them into a vector.
    auto pts = [](const auto& a) { return std::vector<Vec2>(a.begin(), a.end()); };
    const Set sets[] = {
        {"bubbles", level->getBubbles(), pts(SpaView::bubblePoints()), true, 1.f},
        {"face grid", level->getFaceGrid(), pts(SpaView::faceGridPoints()), false, 1.f},
        {"under-eye grid", level->getUnderEyeGrid(), pts(SpaView::underEyeGridPoints()), false, 0.5f},
        {"pimples", level->getPimples(), pts(SpaView::pimplePoints()), true, 1.f},
        {"pimple markers", level->getPimpleMarkers(), pts(SpaView::pimplePoints()), false, -1.f},
        {"drops", level->getDrops(), pts(SpaView::dropPoints()), false, 1.f},
    };
    for (const Set& s : sets) {
        // Fatal on purpose: the loop below indexes both lists by the same number, so a shorter
        // sprite list would be read past its end.
        ASSERT_EQ(s.sprites.size(), s.points.size()) << s.name;
        for (size_t i = 0; i < s.points.size(); ++i) {
            // The tables hold points 132 units above where the sprites stand, the same amount by
            // which the face layer is lowered. Drop 17, listed at (426, 473), is thus expected at
            // (426, 341).
            const Vec2 expected(s.points[i].x, s.points[i].y - 132);
            // The drops have begun their trickle: at most 8 units below their place.
            if (std::string(s.name) == "drops") {
                EXPECT_NEAR(s.sprites[i]->getPositionX(), expected.x, 0.01f);
                // The range is one-sided because the drops move downwards only; the 0.01 is for
                // rounding. For drop 17 it runs from 332.99 to 341.01.
                EXPECT_LE(s.sprites[i]->getPositionY(), expected.y + 0.01f) << i;
                EXPECT_GE(s.sprites[i]->getPositionY(), expected.y - 8.01f) << i;
            } else {
                EXPECT_EQ(s.sprites[i]->getPosition(), expected) << s.name << " " << i;
            }
            EXPECT_EQ(s.sprites[i]->isVisible(), s.visible) << s.name << " " << i;
            if (s.scale > 0) {
                EXPECT_FLOAT_EQ(s.sprites[i]->getScale(), s.scale) << s.name << " " << i;
            }
        }
    }
    // The bubbles are visible but fully transparent, so opacity alone brings them out. The grids
    // above work the other way round, with the visible flag off.
    for (Sprite* b : level->getBubbles()) EXPECT_EQ(b->getOpacity(), 0);
    for (Sprite* p : level->getPimples()) EXPECT_EQ(p->getTag(), 1);
    for (Sprite* d : level->getDrops()) EXPECT_EQ(d->getOpacity(), 0);
    ASSERT_EQ(level->getHairs().size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        // Unlike the point sets above, the hair table is compared as it stands, without taking 132
        // off.
        EXPECT_EQ(level->getHairs()[i]->getPosition(), SpaView::hairPositions()[i]);
        // Tag 10 marks a hair still in the brow. It drops to 0 when the tweezer has pulled the
        // hair out.
        EXPECT_EQ(level->getHairs()[i]->getTag(), 10);
        EXPECT_TRUE(level->getHairs()[i]->isVisible());
    }
    // Two distinct drops two units apart.
    EXPECT_EQ(SpaView::dropPoints()[17], Vec2(426, 473));
    // A tip placed on one of these two can meet the other as well, so the towel test cannot assume
    // that one move wipes one drop.
    EXPECT_EQ(SpaView::dropPoints()[18], Vec2(428, 473));
}

// --- paging ---------------------------------------------------------------------------------------------

struct PagingCase {
    const char* name;
    // This list and pages must be equally long: the test loops over the presses and indexes pages
    // by the same number without a bounds check.
    std::vector<bool> presses;  ///< true next, false prev
    std::vector<int> pages;     ///< the page after each press
};

class SpaPaging : public SpaTest, public ::testing::WithParamInterface<PagingCase> {};

// Each case starts on page 0 and checks the whole panel after every press. A press that leaves the
// page as it was is a refused one at an end, and for that the test demands silence as well as an
// unchanged page.
TEST_P(SpaPaging, ArrowsStepOverPageThreeAndStopAtTheEnds) {
    const PagingCase& c = GetParam();
    SpaView* level = startInPlay();
    ASSERT_NE(level, nullptr);
    for (size_t i = 0; i < c.presses.size(); ++i) {
        const int before = level->getPage();
        // Marking the sound log before the press keeps the sounds of earlier presses out of the
        // counts below.
        const size_t m = mark();
        pressArrow(level, c.presses[i]);
        const int page = level->getPage();
        // Fatal, because the next presses start from this page and would all be judged against the
        // wrong state.
        ASSERT_EQ(page, c.pages[i]) << "press " << i;
        EXPECT_NE(page, SpaView::kNeverShownPage);
        EXPECT_EQ(level->getArrowMenu()->getTag(), page);
        const auto played = playedSince(m);
        // In nextToTheEnd the sixth press finds page 6 and leaves page 6, so moved is false and
        // both sounds must be counted 0 times. The fifth goes from 5 to 6 and needs each of them
        // once.
        const bool moved = page != before;
        EXPECT_EQ(std::count(played.begin(), played.end(), "Other button.mp3"), moved ? 1 : 0) << "press " << i;
        EXPECT_EQ(std::count(played.begin(), played.end(), "Panel Entry.mp3"), moved ? 1 : 0) << "press " << i;
        // A dot's index is the page number itself, not its place in the visible sequence: going
        // from page 2 to page 4 lights dot 4, and dot 3 stays dark.
        for (int k = 0; k < SpaView::kPageCount; ++k) EXPECT_EQ(level->getWhiteDot(k)->isVisible(), k == page);
        // The arrows: the one at its end dimmed, the other enabled.
        if (page == 0) {
            EXPECT_EQ(level->getPrevArrow()->getOpacity(), 150);
        }
        if (page == 6) {
            EXPECT_EQ(level->getNextArrow()->getOpacity(), 150);
        }
        if (moved && page != 0) {
            EXPECT_EQ(level->getPrevArrow()->getOpacity(), 255);
        }
        // The step from 6 back to 5 in endAndBackAgain is what shows the next arrow lighting up
        // again after it was dimmed at the end.
        if (moved && page != 6) {
            EXPECT_EQ(level->getNextArrow()->getOpacity(), 255);
        }
        // Exactly the page's icons at full size.
        const auto items = level->pageItems(page);
        for (Sprite* icon : level->allToolIcons()) {
            const bool on = std::find(items.begin(), items.end(), icon) != items.end();
            EXPECT_FLOAT_EQ(icon->getScale(), on ? 1.f : 0.f) << pictureOf(icon) << " page " << page;
        }
        // On pages 0 to 2 the mask index equals the page. Later pages make no promise about it, so
        // nothing is asserted there.
        if (page <= 2) {
            EXPECT_EQ(level->getMaskIndex(), page);
        }
    }
}

// In the expected lists a jump from 2 to 4, or from 4 to 2, is the skipped page, and a repeated
// number is a refused press. The lambda makes the case name part of the test name, so names must
// be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Sequences, SpaPaging,
    ::testing::Values(PagingCase{"nextToTheEnd", {true, true, true, true, true, true}, {1, 2, 4, 5, 6, 6}},
                      PagingCase{"prevAtTheStart", {false, false}, {0, 0}},
                      PagingCase{"backOverPageThree", {true, true, true, false, false}, {1, 2, 4, 2, 1}},
                      PagingCase{"endAndBackAgain", {true, true, true, true, true, true, false, false, false, false},
                                 {1, 2, 4, 5, 6, 6, 5, 4, 2, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpaViewTest, ANextPressDuringTheArrowsBounceIsIgnored) {
    SpaView* level = startInPlay();
    ASSERT_NE(level, nullptr);
    tapNode(level->getNextArrow());
    EXPECT_EQ(level->getPage(), 1);
    // Three frames are short enough for the first tap's bounce to be still running, so the second
    // tap must be lost. After another half second the same tap is accepted, which shows that the
    // block ends by itself.
    step(3);
    tapNode(level->getNextArrow());
    EXPECT_EQ(level->getPage(), 1);
    advance(0.5);
    tapNode(level->getNextArrow());
    EXPECT_EQ(level->getPage(), 2);
}

// The test first spoils what a page change has to restore, then presses next once and checks each
// item. An item that was not spoilt first would pass even if the page change left it alone.
TEST_F(SpaViewTest, APageChangeResetsTheFaceAndThePanel) {
    SpaView* level = startInPlay();
    ASSERT_NE(level, nullptr);
    // A mask and the cream on the face, drops showing, a cleared grid, a slice off its home.
    level->getFaceMask(0)->setOpacity(255);
    level->getFaceMask(3)->setOpacity(255);
    level->Show_Water_Drops();
    // Scale 0 is the mark of a cleared checkpoint, so both grids now look completely rubbed.
    for (Sprite* s : level->getFaceGrid()) s->setScale(0);
    for (Sprite* s : level->getUnderEyeGrid()) s->setScale(0);
    level->getBubbles()[0]->setOpacity(200);
    level->getPanelCucumber(0)->setPosition(300, 500);
    level->getEyeCucumber(1)->setOpacity(255);
    level->getCreamHand()->setPosition(348, 407);
    advance(1.1);
    // The lit towel is confirmed before the press; otherwise the later check for 150 could pass
    // just because the towel had never been lit.
    ASSERT_EQ(level->getTowel()->getOpacity(), 255);

    pressArrow(level, true);
    ASSERT_EQ(level->getPage(), 1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(level->getFaceMask(i)->getOpacity(), 0) << i;
    for (Sprite* d : level->getDrops()) EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(level->getTowel()->getOpacity(), 150);
    for (Sprite* s : level->getFaceGrid()) EXPECT_FLOAT_EQ(s->getScale(), 1.f);
    // The under-eye grid comes back at 1, not at its set-up scale of 0.5. Since a checkpoint can
    // be cleared only from scale 1, the page change is also what opens this grid for rubbing.
    for (Sprite* s : level->getUnderEyeGrid()) EXPECT_FLOAT_EQ(s->getScale(), 1.f);
    EXPECT_EQ(level->getBubbles()[0]->getOpacity(), 0);
    EXPECT_EQ(level->getPanelCucumber(0)->getPosition(), Vec2(186, 174));
    EXPECT_EQ(level->getEyeCucumber(1)->getOpacity(), 0);
    EXPECT_EQ(level->getCreamHand()->getPosition(), kOff);
    // The dark circle remover points the rub target at its own texture, so a page change has to
    // point it back at the cover before a mask brush is used.
    EXPECT_EQ(level->getRubTarget(), level->getCoverTexture());
    EXPECT_EQ(level->getToolInHand(), SpaView::kNoTool);
    EXPECT_EQ(level->getPanelBackground()->getTag(), SpaView::kNoTool);

    // The pages without the rub tools leave the grids as they are.
    goToPage(level, 4);
    for (Sprite* s : level->getFaceGrid()) s->setScale(0);
    pressArrow(level, true);
    ASSERT_EQ(level->getPage(), 5);
    // A reset would have returned the grid to scale 1, as the move to page 1 did; still 0 means
    // that this page change left it alone.
    for (Sprite* s : level->getFaceGrid()) EXPECT_FLOAT_EQ(s->getScale(), 0.f);
}

// --- tasks and the level end -------------------------------------------------------------------------------

TEST_F(SpaViewTest, EachTaskCountsOnceWhateverTheOrder) {
    SpaView* level = startInPlay();
    ASSERT_NE(level, nullptr);
    const size_t m = mark();
    // Twelve calls with nine different numbers: 13, 1 and 2 are repeated and 19 is refused, which
    // leaves 12 - 3 - 1 = 8 counted tasks.
    const std::vector<int> order = {13, 1, 13, 17, 2, 2, 9, 0, 18, 10, 19, 1};
    for (int bit : order) level->ToolCompleteFun(bit);
    // 0, 10 and 18 are flags no tool sets but they count like any other; 19 is not a task.
    EXPECT_EQ(level->getTaskCount(), 8);
    const auto played = playedSince(m);
    // The sound belongs to a counted task, not to a call, so the three repeats and the refused 19
    // must stay silent.
    EXPECT_EQ(std::count(played.begin(), played.end(), "particle 1.mp3"), 8);
    for (int bit : {0, 1, 2, 9, 10, 13, 17, 18}) EXPECT_TRUE(level->getTaskBits().test(size_t(bit))) << bit;
    EXPECT_TRUE(level->getTaskBits().test(SpaView::kCompletionPending));
    // The log message carries the count reached. Finding 8 but not 9 shows that the repeats and 19
    // did not get as far as the counting step.
    EXPECT_TRUE(logs.contains("LevelComplete8"));
    EXPECT_FALSE(logs.contains("LevelComplete9"));
}

// The bits that finish the level: 1 to 17 without 10. The next test holds back the last entry, 17,
// as the task that completes the set.
const std::vector<int> kSixteen = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17};

TEST_F(SpaViewTest, SixteenTasksEndTheLevelAtTheNextTouchEndOnce) {
    SpaView* level = startInPlay();
    ASSERT_NE(level, nullptr);
    SettingPanel* panel = level->getPanel();
    // Fifteen tasks and a touch: nothing yet.
    for (size_t i = 0; i + 1 < kSixteen.size(); ++i) level->ToolCompleteFun(kSixteen[i]);
    // The loop stopped at index 14, so bit 17 is still open. The end of this tap makes the level
    // check its count, and 15 must be too few.
    tap(384, 600);
    EXPECT_FALSE(donePulses(panel));
    EXPECT_EQ(level->getTaskCount(), 15);

    // The sixteenth, outside a touch: the level ends at the next touch end, not before.
    level->ToolCompleteFun(kSixteen.back());
    // Ten frames with no finger down show that the end is not looked for on every frame.
    step(10);
    EXPECT_FALSE(donePulses(panel));
    EXPECT_EQ(plays("PARTICLE.mp3"), 0u);
    press(0, 384, 600);
    EXPECT_FALSE(donePulses(panel));
    // The time is taken right before the release, because the one-second delay of the closing
    // sound runs from the touch end and not from the last task.
    const double end = now();
    release(0, 384, 600);
    EXPECT_TRUE(donePulses(panel));
    // The ending adds one to the count itself, so sixteen tasks give 17. The pending flag goes off
    // at the same moment.
    EXPECT_EQ(level->getTaskCount(), 17);
    EXPECT_FALSE(level->getTaskBits().test(SpaView::kCompletionPending));
    EXPECT_EQ(plays("PARTICLE.mp3"), 1u);
    EXPECT_TRUE(level->getPhaseBurst()->isActive());
    EXPECT_GT(level->getSpare(1)->getNumberOfRunningActions(), 0u);
    // "Feeling good.mp3" one second later.
    ASSERT_GE(waitFor([this] { return plays("Feeling good.mp3") > 0; }, 2.0), 0.0);
    EXPECT_NEAR(playTime("Feeling good.mp3") - end, 1.0, testsupport::kSlack);

    // Later touches and repeated tasks end nothing again.
    for (int bit : kSixteen) level->ToolCompleteFun(bit);
    tap(384, 600);
    // This is longer than the one-second delay of the closing sound, so a second ending would have
    // been heard by now.
    advance(1.5);
    EXPECT_EQ(plays("PARTICLE.mp3"), 1u);
    EXPECT_EQ(plays("Feeling good.mp3"), 1u);
    EXPECT_EQ(level->getTaskCount(), 17);
}

TEST_F(SpaViewTest, TouchesAreRefusedDuringTheStoryAndUnderThePopup) {
    SpaView* level = start();
    ASSERT_NE(level, nullptr);
    // start() comes back before the story begins. Without this wait the tap could fall before the
    // story and would prove nothing about it.
    ASSERT_GE(waitFor([level] { return level->isStoryRunning(); }, 2.0), 0.0);
    step(2);
    tapNode(level->getMaskBrush(0));
    // Still -1, the value from set-up: a refused touch does not even reach the step that sets
    // kNoTool.
    EXPECT_EQ(level->getToolInHand(), -1);
    level->skipStory();
    step(1);
    EXPECT_TRUE(level->getPanel()->getDoneButton()->isVisible());
    // One frame after the skip the character already stands at its final place, so skipping does
    // not play out the walk.
    EXPECT_EQ(level->getStoryCharacter()->getPosition(), Vec2(1700, -692));
    tap(384, 600);
    EXPECT_EQ(level->getToolInHand(), SpaView::kNoTool);  // taken, and ended with no tool

    openPopup(level->getPanel());
    // The press lands on a brush that would otherwise be taken, so an empty hand shows that the
    // popup blocks the touch.
    pressTool(level->getMaskBrush(0));
    EXPECT_EQ(level->getToolInHand(), SpaView::kNoTool);
    lift();
}

// --- checkpoint grids ------------------------------------------------------------------------------------

TEST_F(SpaViewTest, ACheckpointClearsOnlyUnderTheTipAndOnlyFromScaleOne) {
    SpaView* level = startInPlay();
    ASSERT_NE(level, nullptr);
    // Taken by reference so that the counting lambda below reads the scales as they are at each
    // call.
    const auto& grid = level->getFaceGrid();
    Sprite* tip = level->getToolTip();
    tip->setScale(0.5f);  // 10 x 10: meets one checkpoint at a time on this grid
    auto cleared = [&grid] {
        return std::count_if(grid.begin(), grid.end(), [](Sprite* s) { return s->getScale() == 0.f; });
    };
    tip->setPosition(grid[3]->getPosition());
    // maskVisibleFun() does two things: it clears the checkpoints under the tip by setting them to
    // scale 0, and it returns whether the whole grid is clear. With one checkpoint gone the answer
    // is still false.
    EXPECT_FALSE(level->maskVisibleFun());
    EXPECT_EQ(grid[3]->getScale(), 0.f);
    EXPECT_EQ(cleared(), 1);
    // A checkpoint at another scale than 1 is never cleared.
    grid[4]->setScale(0.5f);
    tip->setPosition(grid[4]->getPosition());
    level->maskVisibleFun();
    EXPECT_FLOAT_EQ(grid[4]->getScale(), 0.5f);
    // Away from every checkpoint nothing changes.
    tip->setPosition(10, 10);
    level->maskVisibleFun();
    EXPECT_EQ(cleared(), 1);
    // Complete once every checkpoint is gone; a complete grid answers true at once.
    grid[4]->setScale(1.f);
    // The walk stops before the last checkpoint, so each step must return false. Checkpoint 3 was
    // cleared earlier, and passing it again changes nothing.
    for (size_t i = 0; i + 1 < grid.size(); ++i) {
        tip->setPosition(grid[i]->getPosition());
        EXPECT_FALSE(level->maskVisibleFun()) << i;
    }
    tip->setPosition(grid.back()->getPosition());
    EXPECT_TRUE(level->maskVisibleFun());
    EXPECT_TRUE(level->maskVisibleFun());
    // The under-eye grid is untouched by these (its set-up scale 0.5 never counts).
    for (Sprite* s : level->getUnderEyeGrid()) EXPECT_FLOAT_EQ(s->getScale(), 0.5f);
}

TEST_F(SpaViewTest, AMaskRubbedOnCountsAndWaitsForTheShower) {
    SpaView* level = startInPlay();
    ASSERT_NE(level, nullptr);
    // Pressing the bowl puts the brush in the hand, so either picture can be used to start; the
    // second pick-up below presses the brush itself.
    pressTool(level->getMaskBowl(0));
    EXPECT_EQ(level->getToolInHand(), SpaView::kMaskBrush);
    EXPECT_EQ(level->getMaskBrush(0)->getTag(), 2);  // the snapshot taken
    EXPECT_EQ(level->getFaceMask(0)->getOpacity(), 255);
    EXPECT_EQ(plays("Apply the mask.mp3"), 1u);
    // What is led over the grid is the tool tip, not the finger, since the checkpoints are cleared
    // by the tip.
    driveOver(level, level->getToolTip(), positionsOf(level->getFaceGrid()));
    // The last checkpoint counts the mask and puts the brush back.
    EXPECT_TRUE(level->getTaskBits().test(SpaView::kMaskTask));
    // The brush's tag records the mask's progress: 2 once the snapshot is taken, 3 once the grid
    // is complete. At 3 a later pick-up takes no new snapshot and does not play the prompt again.
    EXPECT_EQ(level->getMaskBrush(0)->getTag(), 3);
    EXPECT_EQ(level->getToolInHand(), SpaView::kNoTool);
    EXPECT_EQ(level->getShowerMode(), SpaView::kShowerWashes);
    lift();
    // The brush needs a moment to travel home and change its picture, so both are read after the
    // wait.
    advance(0.5);
    EXPECT_EQ(level->getMaskBrush(0)->getPosition(), Vec2(255, 169));
    EXPECT_EQ(pictureOf(level->getMaskBrush(0)), "Spa_BrushMask1.png");

    // Taken again with the mask on: no new snapshot, nothing counted twice.
    pressTool(level->getMaskBrush(0));
    EXPECT_EQ(level->getMaskBrush(0)->getTag(), 3);
    EXPECT_EQ(plays("Apply the mask.mp3"), 1u);
    lift();
    EXPECT_EQ(level->getTaskCount(), 1);

    // The shower washes it off in 84 frames with the finger over the face; then the wash counts.
    advance(0.5);
    pressTool(level->getShower());
    moveTo(level, {384, 500});
    int frames = 0;
    // The finger rests while the frames pass, so washing advances with time and not with moves. It
    // ends when the level takes the shower out of the hand; the limit of 200 makes a wash that
    // never ends fail instead of hanging.
    while (level->getToolInHand() == SpaView::kShower && frames < 200) {
        step(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 84, 1);
    EXPECT_EQ(level->getFaceMask(0)->getOpacity(), 0);
    EXPECT_EQ(level->getDirt(0)->getOpacity(), 0);
    EXPECT_EQ(level->getDirt(1)->getOpacity(), 255);
    EXPECT_TRUE(level->getTaskBits().test(SpaView::kWashTask));
    EXPECT_EQ(level->getShowerMode(), SpaView::kShowerWets);
    // The wash leaves the towel lit, just as plain wetting does, so drying can follow.
    EXPECT_EQ(level->getTowel()->getOpacity(), 255);
    // The rest of that touch finds no tool in hand.
    moveTo(level, {300, 500});
    lift();
    // One for the mask and one for the wash. The moves made after the shower left the hand have
    // added nothing.
    EXPECT_EQ(level->getTaskCount(), 2);
}

TEST_F(SpaViewTest, APartlyAppliedMaskWashesOffWithoutATask) {
    SpaView* level = startInPlay();
    ASSERT_NE(level, nullptr);
    pressTool(level->getMaskBrush(0));
    std::vector<Vec2> few = positionsOf(level->getFaceGrid());
    few.resize(5);
    driveOver(level, level->getToolTip(), few);
    lift();
    // The brush left the mask on the face, and that is enough to switch the shower to washing. The
    // mode does not wait for a complete grid.
    EXPECT_EQ(level->getShowerMode(), SpaView::kShowerWashes);
    advance(0.5);
    pressTool(level->getShower());
    moveTo(level, {384, 500});
    ASSERT_GE(waitFor([level] { return level->getToolInHand() == SpaView::kNoTool; }, 3.0), 0.0);
    lift();
    // The overlay goes with the mask even though nothing is counted: the wash task depends on the
    // mask task, which five checkpoints do not earn.
    EXPECT_EQ(level->getDirt(0)->getOpacity(), 0);
    EXPECT_EQ(level->getTaskCount(), 0);
}

// --- thresholds ---------------------------------------------------------------------------------------------

TEST_F(SpaViewTest, TheShowerWetsTheFaceAfterFiftyFramesOverTheWashArea) {
    SpaView* level = startInPlay();
    ASSERT_NE(level, nullptr);
    pressTool(level->getShower());
    EXPECT_TRUE(level->getShowerParticle()->isVisible());
    // Outside the wash rectangle nothing ticks.
    moveTo(level, {100, 500});
    // Sixty frames would be more than the fifty needed, so a counter that ran outside the
    // rectangle would show here.
    step(60);
    EXPECT_EQ(level->getShowerTicks(), 0);
    moveTo(level, {384, 500});
    // 49 frames and then one more pin the threshold from both sides. They add up to exactly 50, so
    // the move onto the face contributes no tick of its own.
    step(49);
    EXPECT_FALSE(level->getDrops()[0]->isVisible());
    step(1);
    EXPECT_EQ(level->getShowerTicks(), 50);
    for (Sprite* d : level->getDrops()) EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(level->getTowel()->getOpacity(), 255);
    lift();
    step(2);
    EXPECT_FALSE(level->getShowerParticle()->isVisible());
    EXPECT_EQ(level->getShower()->getPosition(), Vec2(611, 151));
    EXPECT_EQ(level->getTaskCount(), 0);
}

TEST_F(SpaViewTest, TheTowelCountsAfterAllTwentyEightDropsOnlyOnceTheMaskWasWashed) {
    SpaView* level = startInPlay();
    ASSERT_NE(level, nullptr);
    // A touch on the grey towel takes nothing.
    pressTool(level->getTowel());
    EXPECT_NE(level->getToolInHand(), SpaView::kTowel);
    lift();

    // Both rounds use the same level, the unwashed one first. The second therefore also shows that
    // the wiped count starts again at 0 and that new drops light the towel again.
    for (bool washed : {false, true}) {
        if (washed) {
            // Setting the two tasks directly stands in for rubbing on a mask and washing it off;
            // the towel's rule looks at the task state.
            level->ToolCompleteFun(SpaView::kMaskTask);
            level->ToolCompleteFun(SpaView::kWashTask);
        }
        level->Show_Water_Drops();
        step(1);
        pressTool(level->getTowel());
        ASSERT_EQ(level->getToolInHand(), SpaView::kTowel) << washed;
        // A small tip, so that each move wipes the drop it is over (and its close twin).
        level->getToolTip()->setScale(0.25f);
        std::vector<Vec2> drops = positionsOf(level->getDrops());
        // Drop 10 is saved for the end so that the state just before completion can be checked. It
        // is not one of the close pair 17 and 18, whose drops can be wiped together.
        const Vec2 last = drops[10];
        drops.erase(drops.begin() + 10);
        driveOver(level, level->getToolTip(), drops);
        // 28 drops less the one held back. It also shows that a drop passed twice is not counted
        // twice.
        EXPECT_EQ(level->getWipedDrops(), 27) << washed;
        EXPECT_FALSE(level->getTaskBits().test(SpaView::kTowelTask));
        driveOver(level, level->getToolTip(), {last});
        EXPECT_EQ(level->getToolInHand(), SpaView::kNoTool) << washed;
        // One comparison covers both rounds: the task must be absent before the wash and present
        // after it, although the wiping is the same.
        EXPECT_EQ(level->getTaskBits().test(SpaView::kTowelTask), washed);
        lift();
        advance(0.5);
        EXPECT_EQ(level->getTowel()->getOpacity(), 150) << washed;
        EXPECT_EQ(level->getTowel()->getPosition(), Vec2(410, 137));
    }
    EXPECT_EQ(plays("Wipe is gently.mp3"), 2u);
}

TEST_F(SpaViewTest, AHairComesOutAtTheSixthTouchAndEightShapeTheBrows) {
    SpaView* level = startInPlay();
    ASSERT_NE(level, nullptr);
    goToPage(level, 4);
    pressTool(level->getTweezer());
    ASSERT_EQ(level->getToolInHand(), SpaView::kTweezer);
    Sprite* hair = level->getHairs()[4];
    // The tip stands at a distance from the finger. Taking this offset off the hair's position
    // gives the point for the finger that puts the tip on the hair.
    const Vec2 off = offsetOf(level, level->getToolTip());
    std::vector<uint8_t> opacities;
    for (int touch = 1; touch <= 6; ++touch) {
        // The remainder shifts the target by one unit on every other pass, so that each call
        // really changes the position.
        moveTo(level, hair->getPosition() - off + Vec2(touch % 2, 0));
        opacities.push_back(hair->getOpacity());
        if (touch == 5) {
            EXPECT_EQ(hair->getTag(), 10);
        }
    }
    // The values fit a loss of 5 for each touch from 255: five touches leave 255 - 25 = 230 with
    // the hair still in, and the sixth gives 225 and pulls it.
    EXPECT_EQ(opacities[4], 230);
    EXPECT_EQ(opacities[5], 225);
    EXPECT_EQ(hair->getTag(), 0);
    EXPECT_GE(level->getTweezer()->getTag(), 1);
    EXPECT_FALSE(level->getTaskBits().test(SpaView::kEyebrowTask));
    // All eight, six touches each: the brows are done and the tweezer goes back.
    std::vector<Vec2> targets;
    // Eight hairs with six targets each make 48 moves. Hair 4 is already out, and passing over it
    // again must not upset the count.
    for (Sprite* h : level->getHairs())
        for (int k = 0; k < 6; ++k) targets.push_back(h->getPosition() + Vec2(k % 2, 0));
    driveOver(level, level->getToolTip(), targets);
    EXPECT_TRUE(level->getTaskBits().test(SpaView::kEyebrowTask));
    EXPECT_EQ(level->getTweezer()->getTag(), SpaView::kTweezerDone);
    EXPECT_EQ(level->getToolInHand(), SpaView::kNoTool);
    lift();
}

// One drag for the glow or the steam: how many overlapping moves it makes and whether the task
// must be counted by then. Each suite uses two neighbouring numbers so that the exact threshold is
// fixed.
struct DragCase {
    const char* name;
    int moves;
    bool counts;
};

class SpaGlowMoves : public SpaTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(SpaGlowMoves, TheGlowNeedsAHundredOverlappingMovesInOneDrag) {
    const DragCase& c = GetParam();
    SpaView* level = startInPlay();
    ASSERT_NE(level, nullptr);
    goToPage(level, 6);
    // The pick-up's own move stands over the panel, outside the glow area.
    pressTool(level->getGlowBottle());
    ASSERT_EQ(level->getToolInHand(), SpaView::kGlowBottle);
    // The bottle's tag counts the overlapping moves. It has to be 0 here, or the cases of 99 and
    // 100 would be off by one.
    EXPECT_EQ(level->getGlowBottle()->getTag(), 0);
    for (int i = 0; i < c.moves; ++i) moveTo(level, {400.f + float(i % 2), 400.f});
    EXPECT_EQ(level->getTaskBits().test(SpaView::kGlowTask), c.counts);
    lift();
    EXPECT_EQ(level->getGlowBottle()->getTag(), 0);
    // A second drag starts from 0.
    if (!c.counts) {
        // The bottle needs this time to return to the panel before it can be pressed again.
        advance(0.7);
        pressTool(level->getGlowBottle());
        moveTo(level, {400, 400});
        // Had the 99 moves of the first drag been kept, this move would bring the count to 100. It
        // reads 1, so lifting the finger throws the count away.
        EXPECT_EQ(level->getGlowBottle()->getTag(), 1);
        lift();
    }
}

INSTANTIATE_TEST_SUITE_P(Moves, SpaGlowMoves,
                         ::testing::Values(DragCase{"ninetyNine", 99, false}, DragCase{"hundred", 100, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class SpaSteamMoves : public SpaTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(SpaSteamMoves, TheSteamCountsAtItsEightyFirstOverlappingMoveAndOnce) {
    const DragCase& c = GetParam();
    SpaView* level = startInPlay();
    ASSERT_NE(level, nullptr);
    goToPage(level, 6);
    pressTool(level->getSteamThumb());
    EXPECT_TRUE(level->isSteamOn());
    EXPECT_EQ(pictureOf(level->getSteamThumb()), "Spa_SteamUse.png");
    for (int i = 0; i < c.moves; ++i) moveTo(level, {380.f + float(i % 2), 400.f});
    EXPECT_EQ(level->getTaskBits().test(SpaView::kSteamTask), c.counts);
    if (c.counts) {
        // The thumb carries its finished state in its opacity, while its tag serves as the move
        // counter.
        EXPECT_EQ(level->getSteamThumb()->getOpacity(), SpaView::kSteamDone);
        EXPECT_FALSE(level->isSteamOn());
    } else {
        // The last of the 80 moves has i = 79, so x is 380 + 1 = 381. The steam stands 320 above
        // the point that was moved to: 400 + 320 = 720.
        EXPECT_EQ(level->getSteamParticle()->getPosition(), Vec2(381, 720));
    }
    lift();
    EXPECT_FALSE(level->isSteamOn());
    EXPECT_EQ(level->getSteamParticle()->getPosition(), kOff);
    if (!c.counts) {  // the count starts again
        EXPECT_EQ(level->getSteamThumb()->getTag(), 0);
    }
    EXPECT_EQ(level->getSteamThumb()->getPosition(), Vec2(134, 142));
    // Once done, another long drag counts nothing again.
    if (c.counts) {
        pressTool(level->getSteamThumb());
        // 100 moves are well past the 81 needed, so a finished thumb that still counted would
        // raise the task count to 2.
        for (int i = 0; i < 100; ++i) moveTo(level, {380.f + float(i % 2), 400.f});
        lift();
        EXPECT_EQ(level->getTaskCount(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Moves, SpaSteamMoves,
                         ::testing::Values(DragCase{"eighty", 80, false}, DragCase{"eightyOne", 81, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class SpaCucumbers : public SpaTest {
protected:
    // Carries panel slice i to an eye, 0 for the left and 1 for the right, and lets go. The fatal
    // check inside ends this helper alone; the calling test runs on.
    void place(SpaView* level, int i, int eye) {
        // The first index is the slice and the second the eye, because each slice has targets of
        // its own: place(level, 1, 0) leads the second slice to (317, 643).
        static const Vec2 targets[2][2] = {{{224, 540}, {406, 570}}, {{317, 643}, {482, 643}}};
        pressTool(level->getPanelCucumber(i));
        ASSERT_EQ(level->getToolInHand(), i == 0 ? SpaView::kFirstCucumber : SpaView::kSecondCucumber);
        driveOver(level, level->getPanelCucumber(i), {targets[i][eye]}, kLowProbe);
        lift();
    }
    /// The shower held over the face for `seconds` after its first move there.
    double shower(SpaView* level, double seconds) {
        pressTool(level->getShower());
        moveTo(level, {400, 600});
        const double first = now();
        advance(seconds);
        lift();
        return first;
    }
};

TEST_F(SpaCucumbers, BothSlicesOnTheEyesCountAndTheShowerWashesThemOffASecondLater) {
    SpaView* level = startInPlay();
    ASSERT_NE(level, nullptr);
    goToPage(level, 5);
    place(level, 0, 0);
    EXPECT_TRUE(level->hasCucumberOnLeftEye());
    EXPECT_EQ(level->getEyeCucumber(0)->getOpacity(), 255);
    // The slice on the eye is a separate sprite. Placing one shows that sprite and parks the
    // panel's slice, so the two are never seen together.
    EXPECT_EQ(level->getPanelCucumber(0)->getPosition(), kOff);
    EXPECT_FALSE(level->getTaskBits().test(SpaView::kCucumbersOnTask));
    place(level, 1, 1);
    EXPECT_TRUE(level->hasCucumberOnRightEye());
    EXPECT_TRUE(level->getTaskBits().test(SpaView::kCucumbersOnTask));
    EXPECT_EQ(plays("Cucumber put.mp3"), 2u);

    // The log is marked after both slices are on, so the task sound counted below belongs to the
    // washing alone.
    const size_t m = mark();
    pressTool(level->getShower());
    moveTo(level, {400, 600});
    const double first = now();
    step(20);
    moveTo(level, {410, 600});  // further moves do not put the wash off
    ASSERT_GE(waitFor([level] { return level->getTaskBits().test(SpaView::kCucumberWashTask); }, 2.0), 0.0);
    // The second should run from the first move over the face. A delay restarted by the second
    // move would end about twenty frames later.
    EXPECT_NEAR(now() - first, 1.0, testsupport::kSlack);
    const auto played = playedSince(m);
    EXPECT_EQ(std::count(played.begin(), played.end(), "particle 1.mp3"), 1);
    lift();
    // This leaves the washed slices time to get back to their places on the panel.
    advance(0.5);
    EXPECT_FALSE(level->hasCucumberOnLeftEye());
    EXPECT_EQ(level->getEyeCucumber(0)->getOpacity(), 0);
    EXPECT_EQ(level->getPanelCucumber(0)->getPosition(), Vec2(186, 174));
    EXPECT_EQ(level->getPanelCucumber(1)->getPosition(), Vec2(248, 169));
    EXPECT_EQ(level->getTaskCount(), 2);
}

TEST_F(SpaCucumbers, OneSliceIsWashedOffWithoutATask) {
    SpaView* level = startInPlay();
    ASSERT_NE(level, nullptr);
    goToPage(level, 5);
    // The second slice goes on the left eye here, so a slice is not tied to one side.
    place(level, 1, 0);
    EXPECT_TRUE(level->hasCucumberOnLeftEye());
    // One and a half seconds outlast the one-second delay of the wash, so the slice is gone before
    // the finger lifts.
    shower(level, 1.5);
    advance(0.5);
    EXPECT_FALSE(level->hasCucumberOnLeftEye());
    EXPECT_EQ(level->getEyeCucumber(0)->getOpacity(), 0);
    EXPECT_FALSE(level->getTaskBits().test(SpaView::kCucumberWashTask));
    EXPECT_EQ(level->getTaskCount(), 0);
}

TEST_F(SpaCucumbers, ACucumberOverATakenEyeStaysInHandAndGlidesHomeWhenDropped) {
    SpaView* level = startInPlay();
    ASSERT_NE(level, nullptr);
    goToPage(level, 5);
    place(level, 1, 0);
    EXPECT_TRUE(level->hasCucumberOnLeftEye());
    pressTool(level->getPanelCucumber(0));
    driveOver(level, level->getPanelCucumber(0), {{224, 540}}, kLowProbe);  // the left target, taken already
    EXPECT_EQ(level->getToolInHand(), SpaView::kFirstCucumber);
    // The slice is led away from the eyes before the release, so the return to the panel is seen
    // without an eye target beneath it.
    driveOver(level, level->getPanelCucumber(0), {{600, 700}}, kLowProbe);
    lift();
    advance(0.5);
    EXPECT_EQ(level->getPanelCucumber(0)->getPosition(), Vec2(186, 174));
    EXPECT_FALSE(level->hasCucumberOnRightEye());
}

// --- dark circles and cream -----------------------------------------------------------------------------------

TEST_F(SpaViewTest, TheDarkCirclesNeedAllEighteenPointsInOneVisitOfTheirPage) {
    SpaView* level = startInPlay();
    ASSERT_NE(level, nullptr);
    goToPage(level, 4);
    pressTool(level->getDarkCircleRemover());
    ASSERT_EQ(level->getToolInHand(), SpaView::kDarkCircleRemover);
    EXPECT_EQ(level->getRubTarget(), level->getCircleTexture());
    EXPECT_EQ(level->getDarkCircleRemover()->getTag(), 1);
    // The circles are drawn into the texture at the pick-up, so the sprite goes behind the face;
    // left in front, it would still show what has been rubbed away.
    EXPECT_EQ(level->getDarkCircles()->getLocalZOrder(), -1);
    EXPECT_TRUE(level->getEyeMarker(0)->isVisible());
    std::vector<Vec2> points = positionsOf(level->getUnderEyeGrid());
    // Seven of the eighteen points, so eleven remain and the task must stay open.
    points.resize(7);  // the row under the left eye only
    driveOver(level, level->getToolTip(), points);
    lift();
    EXPECT_FALSE(level->getTaskBits().test(SpaView::kDarkCircleTask));

    // Leaving the page and coming back opens the grid again.
    pressArrow(level, true);
    EXPECT_EQ(level->getRubTarget(), level->getCoverTexture());
    pressArrow(level, false);
    advance(0.5);
    // The seven points cleared before have been reopened too. Progress is not carried over a page
    // change, which is why the next drive covers the whole grid.
    for (Sprite* s : level->getUnderEyeGrid()) EXPECT_FLOAT_EQ(s->getScale(), 1.f);
    pressTool(level->getDarkCircleRemover());
    driveOver(level, level->getToolTip(), positionsOf(level->getUnderEyeGrid()));
    EXPECT_TRUE(level->getTaskBits().test(SpaView::kDarkCircleTask));
    EXPECT_EQ(level->getDarkCircleRemover()->getOpacity(), 150);
    EXPECT_EQ(level->getEyeMarker(0)->getPosition(), kOff);
    lift();
    advance(0.5);
    // Grey: it cannot be taken again.
    pressTool(level->getDarkCircleRemover());
    EXPECT_EQ(level->getToolInHand(), SpaView::kNoTool);
    lift();
    // One prompt for each of the two successful pick-ups; the press on the greyed remover plays
    // none.
    EXPECT_EQ(plays("Remove the dark circles.mp3"), 2u);
}

TEST_F(SpaViewTest, TheCreamRubbedInClearsTheThirdDirtOverlayAndTheHandCanBeTakenAgain) {
    SpaView* level = startInPlay();
    ASSERT_NE(level, nullptr);
    goToPage(level, 6);
    pressTool(level->getCreamJar());
    ASSERT_EQ(level->getToolInHand(), SpaView::kCreamHand);
    // The cream uses the fourth face mask, index 3, so a page change clears it along with the
    // three coloured masks.
    EXPECT_EQ(level->getFaceMask(3)->getOpacity(), 255);
    EXPECT_EQ(level->getCreamHand()->getPosition(), Vec2(348, 407));
    EXPECT_GT(level->getCreamJar()->getNumberOfRunningActions(), 0u);
    std::vector<Vec2> half = positionsOf(level->getFaceGrid());
    half.resize(5);
    driveOver(level, level->getToolTip(), half);
    lift();
    EXPECT_EQ(level->getCreamJar()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(level->getCreamJar()->getPosition(), Vec2(420, 129));
    // An unfinished cream hand stays on the face when the finger lifts, so it can be taken up
    // again from there without the jar.
    EXPECT_NE(level->getCreamHand()->getPosition(), kOff);
    // The cream hand left on the face picks up again; its checkpoints start again.
    pressTool(level->getCreamHand());
    ASSERT_EQ(level->getToolInHand(), SpaView::kCreamHand);
    EXPECT_EQ(level->getShowerMode(), SpaView::kShowerWets);  // the cream never waits for a wash
    // The full grid is driven again because the second pick-up reopened the five points already
    // cleared; the other points alone would not complete it.
    driveOver(level, level->getToolTip(), positionsOf(level->getFaceGrid()));
    EXPECT_TRUE(level->getTaskBits().test(SpaView::kCreamTask));
    EXPECT_EQ(level->getDirt(2)->getOpacity(), 0);
    EXPECT_EQ(level->getDirt(0)->getOpacity(), 255);
    EXPECT_EQ(level->getCreamHand()->getPosition(), kOff);
    lift();
    // The cream does not vanish when the task is counted but some time later; the wait is long
    // enough for it to be gone.
    advance(7.5);
    EXPECT_EQ(level->getFaceMask(3)->getOpacity(), 0);
    // Pressing the jar played the prompt; taking up the hand from the face did not play it again.
    EXPECT_EQ(plays("apply the cream.mp3"), 1u);
}
