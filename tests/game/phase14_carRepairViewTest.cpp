// Level 14, the car repair: the tool order and its locks, the bonnet and the wrench, the pour's
// timings, the screw board (snap, undo, lock, praise, cover, reopening), the wire board (the
// picked wire is the joined one, joints, the sixth wire), the spray and the colours, the menu's
// no inside every lock window, and the level played through from its tile (with every asset
// missing too).
#include <algorithm>
#include <functional>
#include <iterator>
#include <string>

#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "kit/Helpers.h"
#include "levels/chores/phase14_carRepairView.h"
#include "menus/ExitPopUp.h"
#include "menus/SettingPanel.h"
#include "tests/game/ChoresFixture.h"

namespace {

using namespace chores;
using engine::Vec2;
using Level = phase14_carRepairView;

constexpr const char* kPraise[] = {"amazing.mp3",  "awesome.mp3", "welldone.mp3", "febulous.mp3",   "fentastic.mp3",
                                   "perfect.mp3", "good job.mp3", "great.mp3",   "intelligent.mp3"};

Vec2 rectCentre(const engine::Rect& r) { return Vec2(r.getMidX(), r.getMidY()); }
bool near(const Vec2& a, const Vec2& b) { return a.distance(b) < 0.01f; }

class Phase14Test : public ChoresPlayTest<Level> {
protected:
    // --- the player's steps -------------------------------------------------------------------
    /// Where the finger must stand for tool t to meet its target (read from the level's tables).
    static Vec2 fingerOnTarget(const Level* level, int t) {
        if (t == 1) return level->getCarPart(Level::kLidPart)->getPosition() - Level::tipOffsetOf(1);
        if (t == 2) return rectCentre(Level::targetOf(2)) - Level::dragOffsetOf(2);
        return rectCentre(Level::targetOf(t)) - Level::tipOffsetOf(t);
    }
    void dragTool(Level* level, int t, const Vec2& to, bool lift = true) {
        dragInLevel(level->getContent(), Level::slotOf(t), to, 4, lift);
    }
    void openBonnet(Level* level) {
        tapNode(level->getCarPart(Level::kClosedBonnetPart));
        advance(0.6);
    }
    void propRod(Level* level) {
        tapNode(level->getCarPart(Level::kPropRodPart));
        advance(0.5);
    }
    void wrench(Level* level) {
        dragTool(level, 1, fingerOnTarget(level, 1));
        tapNode(level->getWrenchOnCar());
        advance(1.0);
    }
    void pour(Level* level) {
        dragTool(level, 2, fingerOnTarget(level, 2));
        advance(5.3);
    }
    void openScrews(Level* level) {
        dragTool(level, 3, fingerOnTarget(level, 3));
        advance(0.3);
    }
    /// The screwdriver dragged onto screw i (it snaps there).
    void snapOn(Level* level, int i) {
        engine::Node* board = level->getScrewBoard();
        // One move straight there, so the tip passes over no other screw on the way.
        dragInLevel(board, level->getScrewdriver()->getPosition(), Level::screwPlaceOf(i) - Level::kDriverTipLift, 1);
    }
    /// The snapped screwdriver touched and moved: the screw comes out; then the lock runs out.
    void undo(Level* level, bool waitOut = true) {
        engine::Node* board = level->getScrewBoard();
        const Vec2 at = level->getScrewdriver()->getPosition();
        dragInLevel(board, at, at + Vec2(5, 5), 1);
        if (waitOut) advance(Level::kScrewLock + 0.1);
    }
    void unscrew(Level* level, int i) {
        snapOn(level, i);
        undo(level);
    }
    void screws(Level* level) {
        openScrews(level);
        for (int i = 1; i <= Level::kScrewCount; ++i)
            if (level->getScrew(i)->getTag() != Level::kUsedTag) unscrew(level, i);
        tapNode(level->getBatteryCover());
        advance(1.5);
    }
    void openWires(Level* level) {
        dragTool(level, 4, fingerOnTarget(level, 4));
        advance(0.3);
    }
    /// Picks at the loose pieces' place and brings wire n's end into socket n.
    void joinWire(Level* level, int n, bool lift = true) {
        dragInLevel(level->getWireBoard(), level->getCutWire(1)->getPosition(), Level::socketOf(n), 4, lift);
    }
    /// The wire the player gets when touching the loose pieces' place.
    void joinNext(Level* level) {
        for (int n = Level::kWireCount; n >= 1; --n)
            if (!level->getFixedWire(n)->isVisible()) {
                joinWire(level, n);
                return;
            }
    }
    void wires(Level* level) {
        openWires(level);
        for (int k = 0; k < Level::kWireCount; ++k) joinNext(level);
        advance(1.8);  // the lock, then the panel home
    }
    void paint(Level* level) {
        dragTool(level, 5, fingerOnTarget(level, 5));
        advance(Level::kSprayTime + 0.3);
    }
    void colour(Level* level, int s) { tapNode(level->getSwatch(s)); }

    using Step = std::function<void(Phase14Test*, Level*)>;
    std::vector<Step> steps() const {
        return {&Phase14Test::openBonnet, &Phase14Test::propRod, &Phase14Test::wrench, &Phase14Test::pour,
                &Phase14Test::screws,     &Phase14Test::wires,   &Phase14Test::paint};
    }
    void playSteps(Level* level, size_t from, size_t to) {
        const auto all = steps();
        for (size_t i = from; i < to && i < all.size(); ++i) all[i](this, level);
    }

    static std::vector<uint8_t> opacities(const Level* level) {
        std::vector<uint8_t> out;
        for (int t = 1; t <= Level::kToolCount; ++t) out.push_back(level->getPanelTool(t)->getOpacity());
        return out;
    }

    /// The panel's menu, then no once the popup shows.
    void menuThenNo(Level* level) {
        SettingPanel* panel = level->getPanel();
        ASSERT_TRUE(panel->getMenuButton()->isVisible());
        tapNode(panel->getMenuButton());
        ExitPopUp* popup = nullptr;
        ASSERT_GE(waitFor([&] { return (popup = testsupport::exitPopupIn(panel)) != nullptr; }, 1.0), 0.0);
        advance(0.5);
        tapNode(popup->getNoButton());
        ASSERT_GE(waitFor([panel] { return testsupport::exitPopupIn(panel) == nullptr; }, 2.0), 0.0);
        step(2);
    }
};

// Until the prop rod every tool is locked; the bonnet opens the prop rod after a 0.5 s gate;
// then exactly one tool is enabled.
TEST_F(Phase14Test, ToolsStayLockedUntilThePropRodAndTheBonnetHasItsGate) {
    Level* level = startInPlay();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(opacities(level), std::vector<uint8_t>(5, Level::kLocked));
    EXPECT_EQ(plays("Open the car's bonnet.mp3"), 1u);
    EXPECT_TRUE(level->getHintHand()->getNumberOfRunningActions() > 0);

    // A locked tool cannot be picked; the prop rod does not answer before the bonnet is open.
    dragTool(level, 1, fingerOnTarget(level, 1));
    EXPECT_FALSE(level->getWrenchOnCar()->isVisible());
    tapNode(level->getCarPart(Level::kPropRodPart));
    EXPECT_EQ(level->getCarPart(Level::kPropRodPart)->getTag(), 0);

    tapNode(level->getCarPart(Level::kClosedBonnetPart));
    const double opened = now();
    EXPECT_FALSE(level->getCarPart(Level::kClosedBonnetPart)->isVisible());
    EXPECT_TRUE(level->getCarPart(Level::kOpenBonnetPart)->isVisible());
    EXPECT_TRUE(level->getCarPart(Level::kPropRodPart)->isVisible());
    // Within the gate the prop rod's tap is taken and does nothing.
    advance(0.2);
    tapNode(level->getCarPart(Level::kPropRodPart));
    EXPECT_EQ(level->getCarPart(Level::kPropRodPart)->getTag(), 0);
    advance(0.4);
    EXPECT_NEAR(playTime("Tap on it to give the support.mp3") - opened, 0.5, kSlack);

    const size_t before = mark();
    tapNode(level->getCarPart(Level::kPropRodPart));
    EXPECT_EQ(level->getCarPart(Level::kPropRodPart)->getTag(), Level::kUsedTag);
    EXPECT_EQ(playsOfAny(before, kPraise), 1u);
    EXPECT_EQ(opacities(level),
              (std::vector<uint8_t>{Level::kEnabled, Level::kLocked, Level::kLocked, Level::kLocked, Level::kLocked}));
}

// A tool let go off its target goes home; tools 1 to 3 hide their arrow, tool 4's keeps bobbing.
TEST_F(Phase14Test, AReleaseOffTargetReturnsTheTool) {
    Level* level = startInPlay();
    ASSERT_NE(level, nullptr);
    playSteps(level, 0, 2);
    dragTool(level, 1, Vec2(500, 700), false);
    EXPECT_EQ(level->getSelectedTool(), 1);
    EXPECT_TRUE(arrowShows(level->getMainHint()));
    EXPECT_TRUE(level->getDragTool(1)->isVisible());
    EXPECT_FALSE(level->getPanelTool(1)->isVisible());
    EXPECT_EQ(plays("Use the wrench to open the lid.mp3"), 1u);
    const Vec2 p = screen(level->getContent(), Vec2(500, 700));
    release(0, p.x, p.y);
    EXPECT_EQ(level->getSelectedTool(), 0);
    EXPECT_FALSE(arrowShows(level->getMainHint()));
    EXPECT_FALSE(level->getDragTool(1)->isVisible());
    EXPECT_TRUE(level->getPanelTool(1)->isVisible());
    advance(0.3);
    EXPECT_TRUE(near(level->getPanelTool(1)->getPosition(), Level::slotOf(1)));
    EXPECT_EQ(level->getPanelTool(1)->getOpacity(), Level::kEnabled);

    playSteps(level, 2, 5);
    ASSERT_EQ(level->getPanelTool(4)->getOpacity(), Level::kEnabled);
    dragTool(level, 4, Vec2(500, 700));
    EXPECT_TRUE(arrowShows(level->getMainHint())) << "tool 4's arrow bobs until the wire board opens";
    advance(0.3);
    openWires(level);
    EXPECT_FALSE(arrowShows(level->getMainHint()));
}

// The wrench: dropped on the lid during the drag, turned by a tap; the lid aside, the pour, tool 3
// at 4.2 s while the panel is still out, the panel home at 5.1 s and the lid back.
TEST_F(Phase14Test, WrenchAndPourFollowTheirTimes) {
    Level* level = startInPlay();
    ASSERT_NE(level, nullptr);
    playSteps(level, 0, 2);
    dragTool(level, 1, fingerOnTarget(level, 1), false);
    EXPECT_EQ(level->getSelectedTool(), 0) << "the drop happens during the move";
    EXPECT_TRUE(level->getWrenchOnCar()->isVisible());
    EXPECT_FLOAT_EQ(level->getLidMarker()->getScale(), 1.3f);
    const Vec2 up = screen(level->getContent(), fingerOnTarget(level, 1));
    release(0, up.x, up.y);
    EXPECT_TRUE(level->getWrenchOnCar()->isVisible());

    tapNode(level->getWrenchOnCar());
    EXPECT_EQ(level->getWrenchOnCar()->getTag(), Level::kTurnedTag);
    advance(0.75);
    EXPECT_EQ(level->getCarPart(Level::kLidPart)->getPosition(), Level::kLidAside);
    advance(0.1);
    EXPECT_EQ(opacities(level)[0], Level::kUsed);
    EXPECT_TRUE(level->getTick(1)->isVisible());
    EXPECT_EQ(opacities(level)[1], Level::kEnabled);
    advance(0.2);

    dragTool(level, 2, fingerOnTarget(level, 2));
    const double dropped = now();
    EXPECT_TRUE(waitFor([level] { return level->getPanelTool(3)->getOpacity() == Level::kEnabled; }, 5.0) >= 0.0);
    EXPECT_NEAR(now() - dropped, 4.2, kSlack);
    EXPECT_GT(level->getPanelPicture()->getPositionX(), 900.f) << "the panel is still out";
    EXPECT_EQ(level->getCarPart(Level::kLidPart)->getPosition(), Level::kLidAside);
    EXPECT_EQ(opacities(level)[1], Level::kUsed);
    EXPECT_TRUE(waitFor([level] { return near(level->getCarPart(Level::kLidPart)->getPosition(), Level::kLidHome); },
                        1.0) >= 0.0);
    EXPECT_NEAR(now() - dropped, 4.9, kSlack);
    EXPECT_TRUE(waitFor([level] { return near(level->getPanelPicture()->getPosition(), Vec2(672, 517)); }, 2.0) >= 0.0);
    EXPECT_NEAR(now() - dropped, 5.1, kSlack);
    EXPECT_EQ(plays("water pour.mp3"), 1u);
}

// Screws: a snap shows the ring, a touch and move undoes the screw with a 2 s lock; the praise
// follows screws 2 and 4 (by number); the cover answers only after four; a reopened board keeps
// what was done.
TEST_F(Phase14Test, ScrewBoardSnapsUndoesLocksAndKeepsItsProgress) {
    Level* level = startInPlay();
    ASSERT_NE(level, nullptr);
    playSteps(level, 0, 4);
    openScrews(level);
    ASSERT_TRUE(Level::isOpen(level->getScrewBoard()));
    EXPECT_EQ(plays("With the help of screw driver remove the screws.mp3"), 1u);

    snapOn(level, 2);
    EXPECT_EQ(level->getCurrentScrew(), 2);
    EXPECT_FLOAT_EQ(level->getScrewIndication(2)->getScale(), 1.3f);
    // The cover does not answer yet.
    tapNode(level->getBatteryCover());
    EXPECT_EQ(level->getBatteryCover()->getPosition(), Vec2(393, 614));

    size_t before = mark();
    undo(level, false);
    EXPECT_EQ(level->getScrew(2)->getTag(), Level::kUsedTag);
    EXPECT_FALSE(level->getTouchListener()->isEnabled());
    advance(1.9);
    EXPECT_FALSE(level->getTouchListener()->isEnabled());
    advance(0.2);
    EXPECT_TRUE(level->getTouchListener()->isEnabled());
    EXPECT_EQ(plays("screw driver.mp3"), 1u);
    EXPECT_EQ(playsOfAny(before, kPraise), 1u) << "screw 2 is praised";
    EXPECT_FALSE(level->getScrew(2)->isVisible());
    EXPECT_EQ(level->getFallingScrew(2)->getPosition(), Level::traySlotOf(2));
    EXPECT_EQ(level->getScrewdriver()->getPosition(), Level::kScrewdriverHome);

    before = mark();
    unscrew(level, 1);
    EXPECT_EQ(playsOfAny(before, kPraise), 0u) << "screw 1 is not";

    // Closed and reopened: the two undone screws stay out.
    tapNode(level->getScrewClose());
    advance(0.8);
    EXPECT_FALSE(Level::isOpen(level->getScrewBoard()));
    EXPECT_EQ(opacities(level)[2], Level::kEnabled);
    openScrews(level);
    ASSERT_TRUE(Level::isOpen(level->getScrewBoard()));
    EXPECT_FALSE(level->getScrew(1)->isVisible());
    EXPECT_FALSE(level->getScrew(2)->isVisible());
    EXPECT_TRUE(level->getScrew(3)->isVisible());

    before = mark();
    unscrew(level, 4);
    unscrew(level, 3);
    EXPECT_EQ(playsOfAny(before, kPraise), 1u);
    EXPECT_EQ(level->getBoardStep(), Level::kScrewsOut);
    EXPECT_FALSE(level->getScrewdriver()->isVisible());
    tapNode(level->getBatteryCover());
    advance(1.5);
    EXPECT_FALSE(Level::isOpen(level->getScrewBoard()));
    EXPECT_FALSE(level->getCarPart(Level::kBatteryPart)->isVisible());
    EXPECT_EQ(opacities(level)[2], Level::kUsed);
    EXPECT_EQ(opacities(level)[3], Level::kEnabled);
}

// Wires: the wire picked is the wire joined (its own loose piece hides), a join stops the loop,
// joints show by pairs, praise after 2, 4 and 6; the sixth wire closes the bonnet, enables tool 5
// and locks for 1.5 s.
TEST_F(Phase14Test, WireBoardJoinsTheWirePickedAndTheSixthClosesTheBonnet) {
    Level* level = startInPlay();
    ASSERT_NE(level, nullptr);
    playSteps(level, 0, 5);
    openWires(level);
    ASSERT_TRUE(Level::isOpen(level->getWireBoard()));

    // A wire let go short of its socket goes back and its loop stops.
    const Vec2 at = level->getCutWire(1)->getPosition();
    dragInLevel(level->getWireBoard(), at, at + Vec2(0, 200), 4, false);
    const int held = level->getBoardStep();
    ASSERT_EQ(held, 6) << "the last wire whose piece is under the finger";
    EXPECT_TRUE(playingNow("wire tap.mp3"));
    const Vec2 up = screen(level->getWireBoard(), at + Vec2(0, 200));
    release(0, up.x, up.y);
    EXPECT_FALSE(playingNow("wire tap.mp3"));
    EXPECT_EQ(level->getWireEnd(6)->getPosition(), Level::wireEndStartOf(6));
    EXPECT_EQ(level->getBoardStep(), 0);

    size_t before = mark();
    for (int n = 6; n >= 1; --n) {
        SCOPED_TRACE(n);
        const size_t praisesBefore = playsOfAny(before, kPraise);
        joinWire(level, n);
        EXPECT_TRUE(level->getFixedWire(n)->isVisible());
        EXPECT_FALSE(level->getCutWire(7 - n)->isVisible());
        EXPECT_FALSE(playingNow("wire tap.mp3"));
        EXPECT_EQ(playsOfAny(before, kPraise) - praisesBefore, n % 2 == 0 ? 1u : 0u);
        if (n == 5) {
            EXPECT_TRUE(level->getJoint(2)->isVisible());
        }
        if (n == 2) {
            EXPECT_FALSE(level->getJoint(1)->isVisible()) << "wire 1 is not joined yet";
        }
        if (n > 1) advance(0.1);
    }
    EXPECT_TRUE(level->getJoint(1)->isVisible());
    EXPECT_TRUE(level->getJoint(3)->isVisible());
    EXPECT_EQ(plays("wire joint.mp3"), 1u);
    EXPECT_FALSE(level->getTouchListener()->isEnabled());
    EXPECT_EQ(opacities(level)[3], Level::kUsed);
    EXPECT_EQ(opacities(level)[4], Level::kEnabled);
    advance(1.4);
    EXPECT_FALSE(level->getTouchListener()->isEnabled());
    EXPECT_FALSE(level->getCarPart(Level::kClosedBonnetPart)->isVisible());
    advance(0.2);
    EXPECT_TRUE(level->getTouchListener()->isEnabled());
    EXPECT_TRUE(level->getCarPart(Level::kClosedBonnetPart)->isVisible());
    EXPECT_FALSE(level->getCarPart(Level::kPropRodPart)->isVisible());
    EXPECT_FALSE(Level::isOpen(level->getWireBoard()));
}

// The spray holds touches for 3.2 s and brings the colours; only the first colour signals the
// end, also after yes and a second spray.
TEST_F(Phase14Test, SprayBlocksThenOnlyTheFirstColourSignals) {
    Level* level = startInPlay();
    ASSERT_NE(level, nullptr);
    playSteps(level, 0, 6);
    dragTool(level, 5, fingerOnTarget(level, 5));
    const double sprayed = playTime("spray.mp3");  // the drop, during the drag
    ASSERT_GE(sprayed, 0.0);
    advance(1.0);
    tapNode(level->getPanelTool(5));
    EXPECT_EQ(level->getSelectedTool(), 0);
    EXPECT_TRUE(waitFor([this] { return plays("Choose your favourite colour paint for the car.mp3") > 0; }, 3.0) >= 0.0);
    EXPECT_NEAR(now() - sprayed, Level::kSprayTime, kSlack);
    advance(0.3);
    EXPECT_EQ(level->getSwatch(1)->getPosition(), Level::swatchInOf(1));
    EXPECT_GT(level->getPanelPicture()->getPositionX(), 900.f) << "the tool panel stays out";
    EXPECT_FALSE(donePulses(level->getPanel()));

    colour(level, 2);
    EXPECT_TRUE(level->isPaintDone());
    EXPECT_EQ(level->getCarPart(Level::kPaintedPart)->getColor(), Level::swatchColourOf(2));
    EXPECT_TRUE(waitFor([level] { return donePulses(level->getPanel()); }, 0.2) >= 0.0);
    advance(0.6);
    EXPECT_EQ(phaseBursts(level->getParticleSetup()), 1u);

    advance(0.5);
    colour(level, 3);
    EXPECT_EQ(level->getCarPart(Level::kClosedBonnetPart)->getColor(), Level::swatchColourOf(3));
    tapNode(level->getYesButton());
    advance(0.3);
    EXPECT_GT(level->getSwatch(1)->getPositionX(), 900.f);
    paint(level);
    EXPECT_EQ(level->getSwatch(1)->getPosition(), Level::swatchInOf(1));
    colour(level, 4);
    advance(1.0);
    EXPECT_EQ(phaseBursts(level->getParticleSetup()), 1u);
    EXPECT_EQ(level->getCarPart(Level::kPaintedPart)->getColor(), Level::swatchColourOf(4));
}

// The panel's menu, then no, inside each window where the level holds input back: the level
// answers again and plays to its end.
TEST_F(Phase14Test, MenuThenNoInEveryLockWindowLeavesTheLevelPlayable) {
    struct Window {
        const char* name;
        size_t stepsBefore;                 // steps played first
        std::function<void(Level*)> enter;  // goes into the window
        size_t resumeAt;                    // the step that follows
    };
    const Window windows[] = {
        {"the bonnet's gate", 0,
         [this](Level* l) {
             tapNode(l->getCarPart(Level::kClosedBonnetPart));
             advance(0.2);
         },
         1},
        {"the sixth wire's lock", 5,
         [this](Level* l) {
             openWires(l);
             for (int k = 0; k < Level::kWireCount; ++k) joinNext(l);
             advance(1.2);
         },
         6},
        {"the spray", 6,
         [this](Level* l) {
             dragTool(l, 5, fingerOnTarget(l, 5));
             advance(1.0);
         },
         7},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name);
        Level* level = startInPlay();
        ASSERT_NE(level, nullptr);
        playSteps(level, 0, w.stepsBefore);
        w.enter(level);
        menuThenNo(level);
        ASSERT_TRUE(waitFor([level] { return level->getTouchListener()->isEnabled() && !isBusy(level->getBackground()); },
                            4.0) >= 0.0);
        advance(0.3);
        playSteps(level, w.resumeAt, steps().size());
        colour(level, 1);
        EXPECT_TRUE(waitFor([level] { return donePulses(level->getPanel()); }, 0.5) >= 0.0);
    }
}

// From the level-selection tile to the done button's popup.
TEST_F(Phase14Test, PlayedThroughFromItsTile) {
    WhichLevel = 14;
    for (int n = 1; n <= 20; ++n) assets->writePicture("Levle_No" + std::to_string(n) + ".png", 60, 60);
    Level* level = openFromLevelSelection<Level>(14);
    ASSERT_NE(level, nullptr);
    skipStoryOnceStarted(level);
    advance(0.1);
    playSteps(level, 0, steps().size());
    colour(level, 1);
    EXPECT_TRUE(waitFor([level] { return donePulses(level->getPanel()); }, 0.5) >= 0.0);
    EXPECT_TRUE(waitFor([level] { return phaseBursts(level->getParticleSetup()) == 1; }, 1.0) >= 0.0);
    openPopupWithDone(level->getPanel());
}

// With none of its files (not even the story character) the level shows stand-ins and plays to
// its end.
TEST_F(Phase14Test, PlaysToItsEndWithEveryAssetMissing) {
    assets = std::make_unique<testsupport::FixtureAssets>();
    Level* level = startLevel<Level>();
    ASSERT_NE(level, nullptr);
    ASSERT_GE(waitFor([this, level] { return !level->isStoryCharacterBusy() && plays("Open the car's bonnet.mp3") > 0; }, 4.0),
              0.0);
    playSteps(level, 0, steps().size());
    colour(level, 1);
    EXPECT_TRUE(waitFor([level] { return donePulses(level->getPanel()); }, 0.5) >= 0.0);
}

}  // namespace
