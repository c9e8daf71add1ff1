// Level 6, the pedicure: the set-up and story, the own menu button, picking tools, the four tools
// with a tip (hits per target, which targets a move reaches, sound guards, hints, releases), the
// strip-design panel and the wax strip, and the completion.
#include <gtest/gtest.h>

#include <functional>

#include "engine/actions/Actions.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "kit/HintAnimation.h"
#include "kit/ParticleSetup.h"
#include "menus/ExitPopUp.h"
#include "tests/game/PedicureFixture.h"

using namespace pedicure;
using engine::Sprite;
using engine::Vec2;
using testsupport::kSlack;

namespace {

// Looks through the level's direct children and gives null when there is no popup, so the tests
// can use it to wait both for the opening and for the closing.
ExitPopUp* exitPopupOf(engine::Node* level) {
    for (engine::Node* child : level->getChildren())
        if (auto* popup = dynamic_cast<ExitPopUp*>(child)) return popup;
    return nullptr;
}

// Judges by position alone, not by visibility: an arrow that is put away stands somewhere else. A
// distance of exactly 16 still counts as shown.
bool arrowShownAt(HintAnimation* hint, const Vec2& point) {
    return hint->getArrow()->getPosition().distance(point) <= 16.f;
}

}  // namespace

// --- set-up, story, panel ------------------------------------------------------------------------

TEST_F(PedicureTest, ToolPanelSlidesInAndTheOwnMenuButtonShowsAfterTheStory) {
    // Started without startInPlay, which would skip the story and wait for the panel, the very
    // things checked here.
    PedicureView* level = startLevel<PedicureView>();
    ASSERT_NE(level, nullptr);
    // One frame is taken off the clock, so the slide is timed from the frame before startLevel
    // returned.
    const double setUp = now() - 1.0 / 60.0;
    SettingPanel* panel = level->getPanel();
    EXPECT_EQ(panel->getLocalZOrder(), 10000);
    EXPECT_TRUE(isParked(panel->getMenuButton()));
    EXPECT_FALSE(level->getOwnMenuButton()->isVisible());
    EXPECT_EQ(level->getToolPanel()->getPosition(), Vec2(-1100.f, 0.f));
    EXPECT_EQ(level->getParticleSetup()->getParent(), level->getPlayArea());

    advance(0.95);
    EXPECT_EQ(level->getToolPanel()->getPositionX(), -1100.f);  // still waiting
    ASSERT_GE(waitFor([level] { return level->isStoryRunning(); }, 1.0), 0.0);
    // The story refuses touches: an icon tap picks nothing.
    advance(0.5);
    tapNode(level->getIcon(PedicureView::Filer));
    EXPECT_EQ(level->getToolState(), PedicureView::kNoTool);
    EXPECT_EQ(plays("Tap Button.mp3"), 0u);

    // The slide goes on while the story runs. The delay and the slide together are counted from
    // the set-up, not from the start of the story.
    const double in = waitFor([level] { return level->getToolPanel()->getNumberOfRunningActions() == 0; }, 3.0);
    EXPECT_NEAR(in - setUp, PedicureView::kPanelSlideDelay + PedicureView::kPanelSlide, 2 * kSlack);
    EXPECT_EQ(level->getToolPanel()->getPosition(), Vec2(0.f, 0.f));

    level->skipStory();
    EXPECT_TRUE(level->getOwnMenuButton()->isVisible());
    EXPECT_TRUE(panel->getDoneButton()->isVisible());
    EXPECT_EQ(level->getStoryCharacter()->getPosition(), Vec2(PhaseLayer::kStoryOffX, -772.f));

    // The level-complete popup hides the own menu button and refuses touches.
    openPopup(panel);
    EXPECT_FALSE(level->getOwnMenuButton()->isVisible());
    tapNode(level->getIcon(PedicureView::Filer));
    EXPECT_EQ(level->getToolState(), PedicureView::kNoTool);
}

TEST_F(PedicureTest, OwnMenuButtonOpensTheExitPopupAfterItsBounceAndNoGivesTheLevelBack) {
    assets->writePicture("Exit_PopupBtn.png", 120, 60);
    PedicureView* level = startInPlay();
    ASSERT_NE(level, nullptr);
    // The set-up's half-second sounds would be over before the tap, and there would be no voice
    // left to stop.
    audio->setDefaultDuration(5.0);  // the voice line still plays when the button is tapped
    pick(level, PedicureView::Filer);
    const unsigned voice = level->getVoiceId();
    ASSERT_NE(voice, 0u);
    liftAndSettle();

    const double tapped = now();
    tapNode(level->getOwnMenuButton());
    EXPECT_FALSE(dispatcher()->isEnabled());
    // The voice must stop within the tap itself, so the tolerance covers just rounding, not a
    // frame.
    EXPECT_NEAR(stopTime(voice), tapped, 1e-9);
    // Touches are off for the whole dispatcher during the 0.6 s bounce, and must be on again once
    // the popup is there, or its buttons could not be tapped.
    const double opened = waitFor([level] { return exitPopupOf(level) != nullptr; }, 2.0);
    EXPECT_NEAR(opened - tapped, 0.6, 2 * kSlack);
    EXPECT_TRUE(dispatcher()->isEnabled());

    tapNode(exitPopupOf(level)->getNoButton());
    ASSERT_GE(waitFor([level] { return exitPopupOf(level) == nullptr; }, 2.0), 0.0);
    EXPECT_TRUE(dispatcher()->isEnabled());
    // Picking another tool proves that the level takes touches again, which the enabled dispatcher
    // alone would not show.
    pick(level, PedicureView::Remover);
    EXPECT_EQ(level->getToolState(), PedicureView::kRemoverState);
}

TEST_F(PedicureTest, HiddenOwnMenuButtonDoesNotAnswer) {
    PedicureView* level = startInPlay();
    ASSERT_NE(level, nullptr);
    // While a tool is held the button is hidden; so it is here.
    level->getOwnMenuButton()->setVisible(false);
    tapNode(level->getOwnMenuButton());
    // An accepted tap switches the dispatcher off at once, so finding it on is the first sign that
    // the tap was ignored.
    EXPECT_TRUE(dispatcher()->isEnabled());
    // Waits past the 0.6 s after which an accepted tap would have opened the popup.
    advance(0.8);
    EXPECT_EQ(exitPopupOf(level), nullptr);
}

// --- picking -----------------------------------------------------------------------------------------

TEST_F(PedicureTest, PickingSkipsDimmedHiddenAndBusyIcons) {
    PedicureView* level = startInPlay();
    ASSERT_NE(level, nullptr);
    Sprite* icon = level->getIcon(PedicureView::Filer);
    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    // Each case breaks one condition of a ready icon. The opacity of 150 shows that refusing just
    // the dimmed value would not be enough: an icon that is partly faded must be refused too.
    const Case cases[] = {
        {"dimmed to 100", [icon] { icon->setOpacity(PedicureView::kIconDimmed); }},
        {"at 150", [icon] { icon->setOpacity(150); }},
        {"hidden", [icon] { icon->setVisible(false); }},
        {"busy", [icon] { icon->runAction(engine::DelayTime::create(5.f)); }},
    };
    for (const Case& c : cases) {
        c.spoil();
        // The count is taken before the tap, because a refused icon must not even make the tap
        // sound.
        const size_t before = plays("Tap Button.mp3");
        tap(centre(icon));
        EXPECT_EQ(level->getToolState(), PedicureView::kNoTool) << c.name;
        EXPECT_EQ(level->getSelectedTool(), PedicureView::kNoSelection) << c.name;
        EXPECT_EQ(plays("Tap Button.mp3"), before) << c.name;
        // Undoes whatever the case changed, including the five-second delay action. Otherwise the
        // next case could be refused for the previous one's reason, and the real pick below would
        // fail.
        icon->stopAllActions();
        icon->setOpacity(PedicureView::kIconReady);
        icon->setVisible(true);
    }
    // A ready icon is picked: the tool in the hand, the buttons hidden, the play area zoomed.
    pick(level, PedicureView::Filer);
    EXPECT_EQ(level->getToolState(), PedicureView::kFilerState);
    EXPECT_EQ(level->getSelectedTool(), PedicureView::Filer);
    // The count is over the whole test, so one play also confirms that the four refused taps were
    // silent.
    EXPECT_EQ(plays("Tap Button.mp3"), 1u);
    EXPECT_EQ(plays("Use the filer to shape the nails.mp3"), 1u);
    EXPECT_FALSE(icon->isVisible());
    EXPECT_FALSE(level->getOwnMenuButton()->isVisible());
    EXPECT_FALSE(level->getPanel()->getDoneButton()->isVisible());
    // An exact zoom can be expected because pick waits a little longer than the zoom takes.
    EXPECT_FLOAT_EQ(level->getPlayArea()->getScale(), PedicureView::kZoom);
    liftAndSettle();
    EXPECT_TRUE(icon->isVisible());
    EXPECT_FLOAT_EQ(level->getPlayArea()->getScale(), 1.f);
    EXPECT_TRUE(level->getOwnMenuButton()->isVisible());
    EXPECT_EQ(level->getSelectedTool(), PedicureView::kNoSelection);
}

// --- the tools with a tip ---------------------------------------------------------------------------

TEST_F(PedicureTest, EachTargetTakesItsNumberOfHits) {
    PedicureView* level = startInPlay();
    ASSERT_NE(level, nullptr);
    struct Case {
        int tool;
        Sprite* target;
        // A function rather than a fixed point, because the middle of a nail moves as the nail
        // shrinks and must be asked for before each move.
        std::function<Vec2()> point;
        std::function<bool()> finished;
        int hits;
    };
    Sprite* nail = level->getNail(0);
    Sprite* polish = level->getPolish(0);
    Sprite* spot = level->getSpot(0);
    Sprite* patch = level->getPatch(0);
    // The counts are lower than plain division suggests. If each hit takes as much as the first
    // one does in the tests below, 19 hits of 0.05 leave a nail at 0.05 and 22 hits of 10 leave a
    // polish at 35, so the last hit has to clear what remains.
    const Case cases[] = {
        {PedicureView::Filer, nail, [nail] { return PedicureTest::nailMiddle(nail); },
         [nail] { return nail->getScaleY() <= 0.f; }, 19},
        {PedicureView::Remover, polish, [polish] { return polish->getPosition(); },
         [polish] { return polish->getOpacity() == 0; }, 22},
        {PedicureView::Cream, spot, [spot] { return spot->getPosition(); }, [spot] { return spot->getScaleX() >= 1.f; },
         1},
        {PedicureView::WaxCream, patch, [patch] { return patch->getPosition(); },
         [patch] { return patch->getOpacity() == 255; }, 25},
    };
    for (const Case& c : cases) {
        pick(level, c.tool);
        const Vec2 off = tipOffset(level);
        // A target that does not finish within 60 moves gives -1, which shows up here as a wrong
        // count.
        EXPECT_EQ(hitUntil(level, off, c.point, c.finished), c.hits) << c.tool;
        liftAndSettle();
        // One finished target out of several must not finish the whole tool.
        EXPECT_FALSE(level->isTaskDone(static_cast<PedicureView::Tool>(c.tool))) << c.tool;
    }
    // A finished nail and polish burst at their own place (the polish 0.1 s later).
    const auto made = bursts(level->getParticleSetup());
    // The bursts are read in the order they were made, which follows the order of the cases: the
    // nail first, then the polish.
    ASSERT_GE(made.size(), 2u);
    EXPECT_EQ(made[0].at, level->getNail(0)->getPosition());
    EXPECT_EQ(made[1].at, level->getPolish(0)->getPosition());
}

TEST_F(PedicureTest, FilerTakesTheFirstNailWhoseBaseLiesBelowTheFinger) {
    // Nails 4 and 5 overlap: tall and wide.
    for (int k : {4, 5}) assets->writePicture(getFormatedString("Ph6_Nail_Cut_%d.png", k), 120, 150);
    PedicureView* level = startInPlay();
    ASSERT_NE(level, nullptr);
    Sprite* fourth = level->getNail(3);
    Sprite* fifth = level->getNail(4);
    // Without an overlap the tip could not be on both nails at once, and the choice between them
    // would not be tested.
    ASSERT_TRUE(fourth->getBoundingBox().intersectsRect(fifth->getBoundingBox()));
    struct Case {
        const char* name;
        float y;  // of the tip, in the play area; the finger stands as high
        Sprite* filed;
        Sprite* untouched;
    };
    // Three units below the fourth nail's base the finger is too low for it, so the hit passes to
    // the fifth. Twenty units above it both nails qualify and the lower index wins.
    const float base = fourth->getPositionY();
    const Case cases[] = {
        {"both under the tip: the first in order", base + 20.f, fourth, fifth},
        {"the fourth's base above the finger", base - 3.f, fifth, fourth},
    };
    for (const Case& c : cases) {
        // The first case leaves the fourth nail at 0.95, while the second expects it untouched at
        // 1, so both are set back before each case.
        fourth->setScale(1.f);
        fifth->setScale(1.f);
        pick(level, PedicureView::Filer);
        const Vec2 off = tipOffset(level);
        // A single move onto the nails means a single hit, which takes the scale from 1 to 0.95.
        // The probe move in tipOffset stays away from the foot.
        tipTo(level, Vec2(583.f, c.y), off);
        EXPECT_FLOAT_EQ(c.filed->getScaleY(), 0.95f) << c.name;
        EXPECT_FLOAT_EQ(c.untouched->getScaleY(), 1.f) << c.name;
        liftAndSettle();
    }
}

TEST_F(PedicureTest, RemoverWipesEveryPolishUnderItsTip) {
    // The file numbers count from one and the getters from zero, so pictures 4 and 5 belong to
    // polishes 3 and 4.
    for (int k : {4, 5}) assets->writePicture(getFormatedString("Ph6_Nail_Color_%d.png", k), 200, 200);
    PedicureView* level = startInPlay();
    ASSERT_NE(level, nullptr);
    pick(level, PedicureView::Remover);
    const Vec2 off = tipOffset(level);
    tipTo(level, Vec2(584.f, 600.f), off);
    // One move takes 10 from both overlapping polishes, 255 to 245. Unlike the filer, the remover
    // does not stop at the first target it finds.
    EXPECT_EQ(level->getPolish(3)->getOpacity(), 245);
    EXPECT_EQ(level->getPolish(4)->getOpacity(), 245);
    EXPECT_EQ(level->getPolish(2)->getOpacity(), 255);
}

TEST_F(PedicureTest, ToolSoundsComeAtMostOncePerGuard) {
    PedicureView* level = startInPlay();
    ASSERT_NE(level, nullptr);
    struct Case {
        int tool;
        const char* sound;
        float guard;
        std::vector<Sprite*> hits;  // one move onto each, `frames` apart
        int frames;
    };
    // Each list repeats one target. The 21 and 24 hits stay one short of the 22 and 25 that finish
    // a polish and a patch, and the nail is finished by its 19th, so no move lands on a target
    // that is already done.
    std::vector<Sprite*> nailHits(19, level->getNail(0)), polishHits(21, level->getPolish(0)),
        patchHits(24, level->getPatch(0));
    const Case cases[] = {
        {PedicureView::Filer, "nail filer.mp3", PedicureView::kFilerGuard, nailHits, 5},
        {PedicureView::Remover, "cotton bud.mp3", PedicureView::kRemoverGuard, polishHits, 5},
        {PedicureView::Cream, "cream apply.mp3", PedicureView::kCreamGuard,
         {level->getSpot(0), level->getSpot(1), level->getSpot(2)}, 17},
        {PedicureView::WaxCream, "wax cream apply.mp3", PedicureView::kWaxGuard, patchHits, 5},
    };
    for (const Case& c : cases) {
        pick(level, c.tool);
        const Vec2 off = tipOffset(level);
        int n = 0;
        for (Sprite* target : c.hits) {
            // The nail's middle is worked out again for each move, since the nail has shrunk since
            // the last one.
            const Vec2 at = c.tool == PedicureView::Filer ? nailMiddle(target) : target->getPosition();
            // The x alternates by one unit so that repeated hits on the same target are still real
            // moves.
            tipTo(level, at + Vec2(static_cast<float>(++n % 2), 0.f), off);
            step(c.frames);
        }
        liftAndSettle();
        // Two plays are the least that give a gap to measure; with fewer, the loop below would
        // check nothing.
        ASSERT_GE(plays(c.sound), 2u) << c.sound;
        for (size_t i = 1; i < plays(c.sound); ++i) {
            const double gap = playTime(c.sound, i) - playTime(c.sound, i - 1);
            EXPECT_GE(gap, c.guard - kSlack) << c.sound << " " << i;
            // A sound can be late by at most one hit interval, because it needs a hit after the
            // guard has run out. With 5 frames between hits that is about 0.083 s, with the
            // cream's 17 frames about 0.283 s.
            EXPECT_LE(gap, c.guard + c.frames / 60.0 + kSlack) << c.sound << " " << i;
        }
    }
}

TEST_F(PedicureTest, HintsPointOnlyAtUnfinishedTargetsAndReleaseKeepsProgress) {
    PedicureView* level = startInPlay();
    ASSERT_NE(level, nullptr);
    pick(level, PedicureView::Filer);
    const Vec2 off = tipOffset(level);
    Sprite* first = level->getNail(0);
    Sprite* second = level->getNail(1);
    hitUntil(level, off, [first] { return nailMiddle(first); }, [first] { return first->getScaleY() <= 0.f; });
    // The hits hid the arrows.
    EXPECT_FALSE(arrowShownAt(level->getHint(PedicureView::kFilerHints + 1), second->getPosition() + Vec2(0, 80)));
    // Five hits are far fewer than the 19 a nail needs, so the second nail stays partly filed.
    for (int i = 0; i < 5; ++i) tipTo(level, nailMiddle(second) + Vec2(static_cast<float>(i % 2), 0.f), off);
    const float partial = second->getScaleY();
    EXPECT_LT(partial, 1.f);
    liftAndSettle();
    // Letting go keeps the progress: the half-filed nail stays as it was, and the finished one
    // does not grow back.
    EXPECT_FLOAT_EQ(second->getScaleY(), partial);
    EXPECT_FLOAT_EQ(first->getScaleY(), 0.f);

    pick(level, PedicureView::Filer);
    advance(0.35);
    EXPECT_FALSE(arrowShownAt(level->getHint(PedicureView::kFilerHints), first->getPosition() + Vec2(0, 80)));
    // Starts at 1 because nail 0 is finished. The partly filed nail 1 must still have its arrow.
    for (int k = 1; k < PedicureView::kNailCount; ++k)
        EXPECT_TRUE(arrowShownAt(level->getHint(PedicureView::kFilerHints + k),
                                 level->getNail(k)->getPosition() + Vec2(0, 80)))
            << k;
    liftAndSettle();
    for (int k = 0; k < PedicureView::kNailCount; ++k)
        EXPECT_FALSE(arrowShownAt(level->getHint(PedicureView::kFilerHints + k),
                                  level->getNail(k)->getPosition() + Vec2(0, 80)))
            << k;

    // The wax cream's hand shows only while no patch has any cream.
    pick(level, PedicureView::WaxCream);
    advance(0.6);
    // The hand's running actions serve as the sign that the hint is showing.
    EXPECT_GT(level->getHint(PedicureView::kWaxHint)->getHand()->getNumberOfRunningActions(), 0);
    const Vec2 waxOff = tipOffset(level);
    // One touch of cream on any patch is enough to end the hint. The patch keeps that cream after
    // the release, so the next pick must not bring the hand back.
    tipTo(level, level->getPatch(2)->getPosition(), waxOff);
    EXPECT_EQ(level->getHint(PedicureView::kWaxHint)->getHand()->getNumberOfRunningActions(), 0);
    liftAndSettle();
    pick(level, PedicureView::WaxCream);
    advance(0.6);
    EXPECT_EQ(level->getHint(PedicureView::kWaxHint)->getHand()->getNumberOfRunningActions(), 0);
    liftAndSettle();
}

TEST_F(PedicureTest, FinishedToolEndsDuringTheDragAndIsThenPlayedWithoutEffect) {
    PedicureView* level = startInPlay();
    ASSERT_NE(level, nullptr);
    pick(level, PedicureView::Cream);
    const Vec2 off = tipOffset(level);
    // A spot is finished by one hit, so one move per spot completes the tool without lifting the
    // finger.
    for (int k = 0; k < PedicureView::kSpotCount; ++k) tipTo(level, level->getSpot(k)->getPosition(), off);
    // Ended with the finger still down: the buttons are back, the tool flies home.
    EXPECT_TRUE(level->isTaskDone(PedicureView::Cream));
    EXPECT_EQ(level->getToolState(), PedicureView::kNoTool);
    EXPECT_TRUE(level->getOwnMenuButton()->isVisible());
    advance(care::kFlyBackSeconds + 0.05);
    EXPECT_EQ(plays("Feels good.mp3"), 1u);
    EXPECT_TRUE(level->getDoneMark(PedicureView::Cream)->isVisible());
    EXPECT_FALSE(level->getDirt(1)->isVisible());
    advance(0.35);
    for (int k = 0; k < PedicureView::kSpotCount; ++k) EXPECT_FLOAT_EQ(level->getSpot(k)->getScale(), 0.f) << k;
    // The finger has been down since the tool finished. Lifting it now must not pick, drop or
    // finish anything again.
    lift();
    step(1);
    EXPECT_EQ(level->getToolState(), PedicureView::kNoTool);

    // Picked again: no voice, no arrows, nothing hit.
    const size_t m = mark();
    pick(level, PedicureView::Cream);
    advance(0.35);
    // The offset learnt earlier is used again, as the tool is picked from the same icon at the
    // same place.
    tipTo(level, level->getSpot(0)->getPosition(), off);
    for (const std::string& f : playedSince(m)) EXPECT_EQ(f, "Tap Button.mp3");
    for (int k = 0; k < PedicureView::kSpotCount; ++k)
        EXPECT_FALSE(arrowShownAt(level->getHint(PedicureView::kCreamHints + k),
                                  level->getSpot(k)->getPosition() + Vec2(0, 80)));
    EXPECT_FLOAT_EQ(level->getSpot(0)->getScale(), 0.f);
    liftAndSettle();
}

// --- the strip panel and the wax strip ------------------------------------------------------------------

TEST_F(PedicureTest, StripPanelPagesChoosesAndConfirms) {
    PedicureView* level = startInPlay();
    ASSERT_NE(level, nullptr);
    // No design yet: the strip cannot be peeled (it is not there).
    tap(level->getPlayArea()->convertToWorldSpace(level->getStrip()->getPosition()));
    EXPECT_EQ(level->getToolState(), PedicureView::kNoTool);

    spreadWax(level);
    // Spreading the wax on every patch is just the first half of this tool. The task stays open
    // until the strip lies on the plate.
    EXPECT_FALSE(level->isTaskDone(PedicureView::WaxCream));
    EXPECT_EQ(plays("Nice.mp3"), 1u);
    // The panel still sliding: a tap does nothing.
    ASSERT_GT(level->getStripPanel()->getNumberOfRunningActions() + level->getToolPanel()->getNumberOfRunningActions(),
              0u);
    // Waits until the strip panel itself is moving, since the tool panel may still be sliding
    // alone at first.
    waitFor([level] { return level->getStripPanel()->getNumberOfRunningActions() > 0; }, 1.0);
    // The handler is called directly, because a tap on a moving button might simply miss. This way
    // its own refusal during a slide is tested; -1 means that no design is chosen.
    level->Bandage_Action_BottomPanel(level->getThumbnail(0));
    EXPECT_EQ(level->getSelectedDesign(), -1);
    waitForStripPanel(level);
    EXPECT_EQ(level->getToolPanel()->getPositionY(), -1024.f);
    EXPECT_EQ(plays("Remove the unwanted hair,Wi.mp3"), 1u);

    // Yes does nothing before a choice.
    EXPECT_FALSE(level->getYesButton()->isEnabled());
    tapButton(level->getYesButton());
    EXPECT_EQ(level->getStripPanel()->getPositionY(), 0.f);

    // Paging to the end and back.
    struct Page {
        bool next;
        // The end is exclusive, one past the last design on the page.
        int page, end;
        uint8_t nextOpacity, prevOpacity;
    };
    // The ends 3, 6, 9 and 10 give three full pages of three designs and a last page of one. At
    // either end of the paging the button that leads no further is faded to 150 and disabled.
    const Page pages[] = {
        {true, 1, 6, 255, 255}, {true, 2, 9, 255, 255}, {true, 3, 10, 150, 255},
        {false, 2, 9, 255, 255}, {false, 1, 6, 255, 255}, {false, 0, 3, 255, 150},
    };
    for (const Page& p : pages) {
        tapButton(p.next ? level->getNextButton() : level->getPrevButton());
        advance(0.5);
        EXPECT_EQ(level->getCurrentPage(), p.page);
        EXPECT_EQ(level->getPageEnd(), p.end);
        EXPECT_EQ(level->getNextButton()->getOpacity(), p.nextOpacity) << p.page;
        EXPECT_EQ(level->getPrevButton()->getOpacity(), p.prevOpacity) << p.page;
        EXPECT_EQ(level->getNextButton()->isEnabled(), p.nextOpacity == 255);
        EXPECT_EQ(level->getPrevButton()->isEnabled(), p.prevOpacity == 255);
        // The first design of a page is its end less its size. On page 3 that is 10 - 1 = 9, so
        // design 9 is shown alone.
        const int first = p.end - PedicureView::kPageSizes[static_cast<size_t>(p.page)];
        for (int k = 0; k < PedicureView::kDesignCount; ++k) {
            const bool shown = k >= first && k < p.end;
            EXPECT_EQ(level->getThumbnail(k)->isVisible(), shown) << p.page << " " << k;
            EXPECT_FLOAT_EQ(level->getThumbnail(k)->getScale(), shown ? 1.f : 0.f) << p.page << " " << k;
            if (shown) {
                // Checked for the shown thumbnails alone; the hidden ones are held to visibility
                // and scale, not to a place.
                EXPECT_EQ(level->getThumbnail(k)->getPosition(), PedicureView::slotOf(k));
            }
        }
    }
    // The loop compares places with slotOf itself, so this fixed value is needed to catch a
    // mistake inside slotOf.
    EXPECT_EQ(PedicureView::slotOf(9), Vec2(168.f, 141.f));
    // Previous on the first page is disabled: nothing changes.
    tapButton(level->getPrevButton());
    EXPECT_EQ(level->getCurrentPage(), 0);

    // Choices: the first plays the apply sound; the same again says nothing; another only taps.
    struct Choice {
        int design;
        std::vector<std::string> sounds;
    };
    // The order matters: choosing design 1 again is silent because it is already chosen, and
    // design 2 gives just the tap because the apply sound belongs to the first choice.
    const Choice choices[] = {
        {1, {"Tap Button.mp3", "wax tape apply.mp3"}},
        {1, {}},
        {2, {"Tap Button.mp3"}},
    };
    for (const Choice& c : choices) {
        const size_t m = mark();
        tapButton(level->getThumbnail(c.design));
        // Compares the whole list, so an extra sound or a different order fails as well.
        EXPECT_EQ(playedSince(m), c.sounds) << c.design;
        EXPECT_EQ(level->getSelectedDesign(), c.design);
        advance(0.6);
    }
    // Design 2 counts from zero and its pictures from one, hence the 3 in both names.
    EXPECT_EQ(pictureOf(level->getStrip()), "Ph6_Bandage_use_3.png");
    EXPECT_EQ(pictureOf(level->getPlateStrip()), "Ph6_Bandage_thumb_3.png");
    EXPECT_EQ(level->getStrip()->getOpacity(), 255);
    EXPECT_TRUE(level->getYesButton()->isEnabled());
    // Paging keeps the choice and the strip.
    tapButton(level->getNextButton());
    advance(0.5);
    EXPECT_EQ(level->getSelectedDesign(), 2);
    EXPECT_EQ(level->getStrip()->getOpacity(), 255);

    // While the panel is up the strip cannot be peeled.
    tap(level->getPlayArea()->convertToWorldSpace(level->getStrip()->getPosition()));
    EXPECT_EQ(level->getToolState(), PedicureView::kNoTool);

    tapButton(level->getYesButton());
    // Confirming removes this dirt and dims all the tool icons. They become ready again when the
    // strip has been dropped on the plate.
    EXPECT_FALSE(level->getDirt(3)->isVisible());
    for (int k = 0; k < PedicureView::kToolCount; ++k)
        EXPECT_EQ(level->getIcon(k)->getOpacity(), PedicureView::kIconDimmed) << k;
    ASSERT_GE(waitFor([level] { return level->getToolPanel()->getPositionY() == 0.f; }, 2.0), 0.0);
    EXPECT_EQ(level->getStripPanel()->getPositionY(), -1024.f);
    // The patches are moved away once the design is confirmed, leaving the strip in their place on
    // the leg.
    for (int k = 0; k < PedicureView::kPatchCount; ++k) EXPECT_TRUE(isParked(level->getPatch(k))) << k;
    // Dimmed icons are not picked.
    tapNode(level->getIcon(PedicureView::Filer));
    EXPECT_EQ(level->getToolState(), PedicureView::kNoTool);
}

TEST_F(PedicureTest, StripIsPeeledDroppedOnThePlateOrFallsBack) {
    PedicureView* level = startInPlay();
    ASSERT_NE(level, nullptr);
    spreadWax(level);
    waitForStripPanel(level);
    chooseAndConfirm(level, 0);
    Sprite* strip = level->getStrip();
    Sprite* plate = level->getPlate();

    // Peel, then let go away from the plate: it falls back and can be peeled again after its fade.
    const Vec2 onLeg = level->getPlayArea()->convertToWorldSpace(strip->getPosition());
    press(0, onLeg.x, onLeg.y);
    // The press alone peels the strip; no move is needed.
    EXPECT_EQ(level->getToolState(), PedicureView::kStripState);
    EXPECT_EQ(strip->getOpacity(), PedicureView::kStripHeld);
    EXPECT_EQ(plays("ouch!.mp3"), 1u);
    EXPECT_EQ(plays("wax tape remove.mp3"), 1u);
    advance(0.35);
    EXPECT_EQ(plate->getPosition(), PedicureView::kPlateIn);
    // Let go 100 units to the side without reaching the plate, so the strip must return home and
    // the plate slide away.
    release(0, onLeg.x + 100.f, onLeg.y);
    advance(0.35);
    EXPECT_EQ(strip->getPosition(), PedicureView::kStripHome);
    EXPECT_EQ(plate->getPosition(), PedicureView::kPlateAway);
    // The strip is already in its place but not yet fully opaque, and until it is, a tap must not
    // peel it.
    tap(onLeg);
    EXPECT_EQ(level->getToolState(), PedicureView::kNoTool);  // still fading in
    advance(0.5);
    EXPECT_EQ(strip->getOpacity(), 255);

    // Dropped on the plate: the wax is done; plate and strip leave together.
    peelOntoPlate(level);
    // Read right after the release. The task, the voice, the mark and the icons are due at the
    // drop itself, not after the plate has left.
    const double dropped = now();
    EXPECT_TRUE(level->isTaskDone(PedicureView::WaxCream));
    EXPECT_EQ(plays("Looks clean.mp3"), 1u);
    EXPECT_TRUE(level->getDoneMark(PedicureView::WaxCream)->isVisible());
    for (int k = 0; k < PedicureView::kToolCount; ++k)
        EXPECT_EQ(level->getIcon(k)->getOpacity(), PedicureView::kIconReady) << k;
    // Taken before the plate starts to leave, as its end position is checked relative to this one:
    // 1000 units to the left.
    const Vec2 plateAt = plate->getPosition();
    // The picture on the plate travels with it for 1.3 s and ends at the same place, while the
    // strip that was dragged is hidden.
    const double left =
        waitFor([level] { return level->getPlateStrip()->getNumberOfRunningActions() == 0; }, 3.0);
    EXPECT_NEAR(left - dropped, 1.3, 2 * kSlack);
    EXPECT_EQ(plate->getPosition(), plateAt + Vec2(-1000.f, 0.f));
    EXPECT_EQ(level->getPlateStrip()->getPosition(), plateAt + Vec2(-1000.f, 0.f));
    EXPECT_FALSE(strip->isVisible());
}
