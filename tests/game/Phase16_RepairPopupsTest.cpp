// Level 16's six repair popups as step machines: the hint hand's place at every step, the order
// each task takes, what cannot be taken when, the sounds and their cuts, and a close at any
// moment leaving nothing behind.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/particles/ParticleSystem.h"
#include "menus/SettingPanel.h"
#include "tests/game/ShootingItemsFixture.h"

using namespace photo;
using engine::AudioCall;
using engine::Sprite;
using engine::Vec2;

namespace {

// The level puts the hint hand and used-up pieces at this far point instead of removing them, so
// the tests recognise "hidden" by an exact match with this position.
const Vec2 kParked(100000, 100000);

// The tests share this base: open() brings a popup up and lets it settle, and popup() then gives
// its pieces and counters. The two using lines make advance and step public, because the lambdas
// in the close cases are not members and call them through a reference.
class RepairPopupTest : public ShootingItemsTest {
public:
    using ShootingItemsTest::advance;
    using ShootingItemsTest::step;

    void open(int kind) {
        ASSERT_NE(startInPlay(), nullptr);
        openPopupOf(kind);
        settlePopup();
    }
    Vec2 hint() const { return level->getHintHand()->getPosition(); }
    /// Finger down and up on a node without moving: whether the level took a drag.
    bool grabs(const Sprite* piece) {
        // The drag flag has to be read between press and release, as letting go ends the drag. A
        // true result is not free of effects: the piece really was taken and dropped again, so it
        // may need settlePopup() before the next step.
        press(0, at(middle(piece)).x, at(middle(piece)).y);
        const bool dragging = level->isDragging();
        release(0, at(middle(piece)).x, at(middle(piece)).y);
        return dragging;
    }
    /// Game time of the stop of the effect started by the n-th play of the file, or -1.
    double stopTimeOf(const std::string& file, size_t n = 0) const { return stopTime(playId(file, n)); }
    /// Dropped short at `dropAt`, the piece slides back home and cannot be taken on its way.
    void expectSlidesBackUntaken(Sprite* piece, const Vec2& dropAt, const Vec2& home) {
        // Three frames leave the piece part of the way home. grabs() presses at the piece's
        // current middle, not at its home, so a refusal means the moving piece is locked and not
        // that the finger missed it.
        dragIn(middle(piece), dropAt);
        step(3);
        EXPECT_FALSE(grabs(piece));
        settlePopup();
        EXPECT_EQ(piece->getPosition(), home);
    }
    /// The popup closes by its finish.
    void expectFinished() {
        // Call this right after the last step, while the popup is still up but already finishing.
        // Touches are off from then until it has closed, which may take up to 4 s. The repaired
        // item is then dimmed to 150; a popup closed early leaves it at 255.
        EXPECT_TRUE(popup().finishing);
        EXPECT_FALSE(level->getTouchListener()->isEnabled());
        ASSERT_GE(waitFor([this] { return !level->isPopupOpen(); }, 4.0), 0.0);
        EXPECT_TRUE(level->getTouchListener()->isEnabled());
        EXPECT_EQ(level->getItem(level->getPopupKind())->getOpacity(), 150);
    }
};

// --- faders ----------------------------------------------------------------------------------------

const Vec2 kFaderHints[5] = {{137, 467}, {230, 470}, {566, 468}, {664, 469}, {117, 346}};
// Where each knob stands when on. The first four slide up to y 616 with x unchanged; the fifth
// slides sideways to x 228 with y unchanged.
const Vec2 kFaderOn[5] = {{132, 616}, {227, 616}, {561, 616}, {656, 616}, {228, 351}};

class FaderOrder : public RepairPopupTest, public ::testing::WithParamInterface<std::vector<int>> {};

// The hint goes to the lowest-numbered knob still off, whatever was moved last. In the order 1, 3,
// 0, 4, 2 it stays on knob 0 after the first two, then moves to knob 2 and stays there until that
// one is on.
TEST_P(FaderOrder, FiveFadersInAnyOrderWithTheHintOnAKnobStillOff) {
    open(Level16::Faders);
    EXPECT_EQ(hint(), kFaderHints[0]);
    std::vector<bool> on(5, false);
    int done = 0;
    for (int k : GetParam()) {
        SCOPED_TRACE("fader " + std::to_string(k + 1));
        fader(k);
        on[static_cast<size_t>(k)] = true;
        ++done;
        EXPECT_EQ(popup().fadersOn, done);
        EXPECT_EQ(pictureOf(popup().lights[k]), "Phase16_popUp1_on.png");
        EXPECT_EQ(popup().knobs[k]->getPosition(), kFaderOn[k]);
        EXPECT_EQ(popup().knobs[k]->getOpacity(), 250);
        EXPECT_EQ(plays("fader up.mp3"), static_cast<size_t>(done));
        // With all five on there is no next knob to hint at, and the search below would run past
        // the end of the vector.
        if (done == 5) break;
        int first = 0;
        while (on[static_cast<size_t>(first)]) ++first;
        EXPECT_EQ(hint(), kFaderHints[first]);
        // A knob that is on cannot be taken again.
        EXPECT_FALSE(grabs(popup().knobs[k]));
    }
    expectFinished();
}

// Rising, falling and mixed order: the hint moves on each time, stays on knob 0 until the end, or
// does some of both.
INSTANTIATE_TEST_SUITE_P(Orders, FaderOrder,
                         ::testing::Values(std::vector<int>{0, 1, 2, 3, 4}, std::vector<int>{4, 3, 2, 1, 0},
                                           std::vector<int>{1, 3, 0, 4, 2}));

// A knob moves along one axis and stops at the end of its track: dragged to y 300 the first knob
// rests at 481, and dragged to x 20 the fifth rests at 122. Neither end counts as on.
TEST_F(RepairPopupTest, FadersClampAndStayWhereTheyAreLeft) {
    open(Level16::Faders);
    Sprite* knob = popup().knobs[0];
    dragIn(middle(knob), {132, 300});
    EXPECT_EQ(knob->getPosition(), Vec2(132, 481));
    Sprite* side = popup().knobs[4];
    dragIn(middle(side), {20, 351});
    EXPECT_EQ(side->getPosition(), Vec2(122, 351));
    EXPECT_EQ(hint(), kParked) << "the hint waits for the next fader to go on";

    // Released halfway, a knob stays there and can be taken again.
    dragIn(middle(knob), {132, 560});
    // 560 lies between the off end at 481 and the on place at 616. Unlike the loose pieces of the
    // other popups, a knob does not slide back, so this position is exact without settling.
    EXPECT_EQ(knob->getPosition(), Vec2(132, 560));
    EXPECT_EQ(popup().fadersOn, 0);
    EXPECT_TRUE(grabs(knob));
}

// --- bulb ------------------------------------------------------------------------------------------

TEST_F(RepairPopupTest, BulbGoesTogetherInOrderAndLights) {
    // The steps are glass 1 into place, glass 2 onto it, then a tap on the whole bulb. Each
    // attempt out of turn must leave both the step counter and the sounds alone.
    open(Level16::Bulb);
    const Vec2 hints[3] = {{272, 644}, {604, 485}, {415, 530}};
    EXPECT_EQ(hint(), hints[0]);
    // Glass 2 waits for glass 1; tapping the bulb before it is whole lights nothing.
    EXPECT_FALSE(grabs(popup().glass2));
    EXPECT_EQ(plays("bulb on.mp3"), 0u);

    // Glass 1 dropped short slides back and cannot be taken on its way.
    expectSlidesBackUntaken(popup().glass1, {100, 700}, {290, 638});
    EXPECT_EQ(hint(), kParked) << "the hint waits for the next step";

    bulbStep();
    EXPECT_EQ(popup().bulbStep, 1);
    EXPECT_EQ(popup().glass1->getPosition(), Vec2(400, 519));
    EXPECT_EQ(hint(), hints[1]);
    EXPECT_EQ(plays("common put.mp3"), 1u);
    // Glass 1 is seated but the bulb is only half there, so this tap must be ignored; only at step
    // 2 does a tap light it.
    tapAt(middle(popup().glass1));
    EXPECT_EQ(plays("bulb on.mp3"), 0u);

    expectSlidesBackUntaken(popup().glass2, {650, 300}, {591, 464});

    bulbStep();
    EXPECT_EQ(popup().bulbStep, 2);
    // Once joined, the sprite of glass 1 shows the whole bulb and glass 2 is parked. The next step
    // brings the sprite of glass 2 back as the light, so its picture and position change meaning
    // with the step.
    EXPECT_EQ(pictureOf(popup().glass1), "Phase16_popUp2_FullBulb.png");
    EXPECT_EQ(popup().glass2->getPosition(), kParked);
    EXPECT_EQ(hint(), hints[2]);
    EXPECT_EQ(plays("Bulb Glass Joint.mp3"), 1u);

    bulbStep();
    EXPECT_EQ(popup().bulbStep, 3);
    EXPECT_EQ(plays("bulb on.mp3"), 1u);
    EXPECT_EQ(pictureOf(popup().glass2), "Phase16_popUp2_light.png");
    EXPECT_EQ(popup().glass2->getPosition(), Vec2(437, 524));
    EXPECT_EQ(hint(), kParked);
    expectFinished();
    // The repair also shows outside the popup: the lamp in the level has its second picture once
    // the popup has closed.
    EXPECT_EQ(pictureOf(level->getBlackLight()), "Phase16_BlackLightImg_2.png");
}

// --- chair -----------------------------------------------------------------------------------------

TEST_F(RepairPopupTest, ChairToolsInTurnWithTheirSoundCuts) {
    // Four tools are used strictly in turn, and the cut and the hammering go on after the tool is
    // dropped. Times are therefore measured from the start of each action and not from the end of
    // a helper call.
    open(Level16::Chair);
    const Vec2 hints[4] = {{111, 262}, {340, 232}, {483, 243}, {637, 250}};
    EXPECT_EQ(hint(), hints[0]);
    for (int t = 1; t < 4; ++t) EXPECT_FALSE(grabs(popup().tools[t])) << "dimmed tool " << t + 1;

    // A tool dropped short slides back, shows its tray picture and the hint comes back 0.5 s later.
    dragIn(middle(popup().tools[0]), {300, 500});
    const double dropped = now();
    // At the moment of the drop the tool still wears its in-use picture. The tray picture is
    // checked only after settling, when the tool is home.
    EXPECT_EQ(pictureOf(popup().tools[0]), "Phase16_popUp3_UseImg_1.png");
    step(3);
    EXPECT_FALSE(grabs(popup().tools[0]));
    // The three frames and the failed grab above have already used part of the half second, so the
    // delay is counted from the drop and not from the start of this wait.
    const double back = waitFor([this] { return hint() == Vec2(111, 262); }, 1.0);
    EXPECT_NEAR(back - dropped, 0.5, kSlack);
    settlePopup();
    EXPECT_EQ(popup().tools[0]->getPosition(), Vec2(141, 254));
    EXPECT_EQ(pictureOf(popup().tools[0]), "Phase16_popUp3_panelImg_1.png");

    // The cut: two saw sounds, the first cut at 1.28 s; the hand-rest comes free after 2 s.
    chairStep();
    // The start of the first saw sound is the zero point for the whole cut: at 1.28 s that sound
    // stops and the second one starts, and at 2 s the step counter moves to 1.
    const double cut = playTime("Hand Saw.mp3");
    ASSERT_GE(cut, 0.0);
    EXPECT_FALSE(grabs(popup().tools[0])) << "the axe runs its cut";
    EXPECT_FALSE(grabs(popup().tools[1]));
    ASSERT_GE(waitFor([this] { return popup().chairStep == 1; }, 3.0), 0.0);
    EXPECT_NEAR(now() - cut, 2.0, 2 * kSlack);
    EXPECT_NEAR(stopTimeOf("Hand Saw.mp3", 0) - cut, 1.28, 2 * kSlack);
    EXPECT_NEAR(playTime("Hand Saw.mp3", 1) - cut, 1.28, 2 * kSlack);
    EXPECT_FALSE(popup().brokenRest->isVisible());
    EXPECT_EQ(popup().tools[0]->getPosition(), kParked);
    EXPECT_EQ(hint(), hints[1]);
    EXPECT_EQ(popup().tools[1]->getOpacity(), 255);

    chairStep();
    EXPECT_EQ(popup().chairStep, 2);
    // The same sprite that was hidden after the cut comes back with another picture as the new
    // hand-rest, so its visibility alone does not tell which rest is on the chair.
    EXPECT_TRUE(popup().brokenRest->isVisible());
    EXPECT_EQ(pictureOf(popup().brokenRest), "Phase16_popUp3_UseImg_2.png");
    EXPECT_EQ(hint(), hints[2]);

    chairStep();
    EXPECT_EQ(popup().chairStep, 3);
    EXPECT_EQ(popup().tools[2]->getPosition(), Vec2(569, 663));
    EXPECT_EQ(hint(), hints[3]);
    EXPECT_EQ(plays("Screw Put.mp3"), 1u);

    // The hammer: two knocks of 0.31 s at 1 s and 2.11 s; touches meanwhile take no tool.
    chairStep();
    // The counter reaches 4 as soon as the hammer is dropped, before any knock. The end of the
    // hammering is seen only by the finishing flag, about 2 s later.
    EXPECT_EQ(popup().chairStep, 4);
    const double swing = now();
    step(6);
    for (const Vec2& p : {Vec2(141, 254), Vec2(645, 262), Vec2(591, 605), Vec2(400, 400)}) {
        press(0, at(p).x, at(p).y);
        EXPECT_FALSE(level->isDragging());
        release(0, at(p).x, at(p).y);
    }
    ASSERT_GE(waitFor([this] { return popup().finishing; }, 3.0), 0.0);
    EXPECT_NEAR(now() - swing, 2.0, 2 * kSlack);
    EXPECT_NEAR(playTime("Hammer.mp3", 0) - swing, 1.0, 2 * kSlack);
    EXPECT_NEAR(stopTimeOf("Hammer.mp3", 0) - swing, 1.31, 2 * kSlack);
    EXPECT_EQ(pictureOf(popup().tools[2]), "Phase16_popUp3_UseImg_31.png");
    expectFinished();
    // The second knock, at 2.11 s, comes after finishing has begun at 2 s, so it can be checked
    // only once the finish has been waited out.
    EXPECT_NEAR(playTime("Hammer.mp3", 1) - swing, 2.11, 3 * kSlack);
    EXPECT_EQ(pictureOf(level->getChair()), "Phase16_chairImg_2.png");
}

// --- screws ----------------------------------------------------------------------------------------

TEST_F(RepairPopupTest, ScrewsGoInAndAreDrivenOneByOne) {
    // Each screw takes two steps: the screw into its hole, then the screwdriver onto the screw.
    // The driver is dimmed and locked except while a screw waits in its hole.
    open(Level16::Screws);
    const Vec2 hints[4] = {{217, 254}, {294, 268}, {375, 262}, {563, 256}};
    const Vec2 holes[3] = {{266, 631}, {170, 632}, {168, 702}};
    const Vec2 inHole[3] = {{271, 616}, {167, 616}, {167, 686}};
    EXPECT_EQ(hint(), hints[0]);
    EXPECT_FALSE(grabs(popup().driver)) << "dimmed";
    EXPECT_FALSE(grabs(popup().screws[1]));

    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE("screw " + std::to_string(s + 1));
        Sprite* screw = popup().screws[s];
        // Pressing without moving shows where the hint points while the screw is held. The release
        // sends the screw home, and it must settle before screwStep() because a sliding piece
        // cannot be taken.
        press(0, at(middle(screw)).x, at(middle(screw)).y);
        EXPECT_EQ(hint(), holes[s]);
        EXPECT_EQ(pictureOf(screw), "Phase16_popUp4_UseScrew_1.png");
        release(0, at(middle(screw)).x, at(middle(screw)).y);
        settlePopup();
        screwStep();
        // Step 3 means "waiting for the driver" for all three screws, and driverTarget tells which
        // one. For the first screw the counter goes 0, 3, 1; for the second it goes 1, 3, 2.
        EXPECT_EQ(popup().screwStep, 3);
        EXPECT_EQ(screw->getPosition(), inHole[s]);
        EXPECT_EQ(popup().driverTarget, s);
        EXPECT_EQ(popup().driver->getOpacity(), 255);
        EXPECT_EQ(hint(), hints[3]);

        // The screwdriver dropped short slides back and cannot be taken on its way.
        expectSlidesBackUntaken(popup().driver, {600, 500}, {551, 253});
        EXPECT_EQ(pictureOf(popup().driver), "Phase16_popUp4_Panelscrowdriver.png");

        // Driving takes 0.9 s; no piece is taken meanwhile.
        screwStep();
        const double driven = now();
        EXPECT_EQ(plays("screw driver.mp3"), static_cast<size_t>(s + 1));
        step(6);
        EXPECT_FALSE(grabs(popup().driver));
        if (s < 2) {
            EXPECT_FALSE(grabs(popup().screws[s + 1]));
        }
        // driverTarget returning to -1 marks the end of driving. The screw then sits 10 higher
        // than when it was put in, for example (271, 626) instead of (271, 616).
        ASSERT_GE(waitFor([this] { return popup().driverTarget == -1; }, 2.0), 0.0);
        EXPECT_NEAR(now() - driven, 0.9, 2 * kSlack);
        EXPECT_EQ(screw->getPosition(), inHole[s] + Vec2(0, 10));
        EXPECT_EQ(pictureOf(screw), "Phase16_popUp4_UseScrew_9.png");
        EXPECT_EQ(popup().driver->getOpacity(), 150);
        if (s < 2) {
            EXPECT_EQ(popup().screwStep, s + 1);
            EXPECT_EQ(popup().screws[s + 1]->getOpacity(), 255);
            EXPECT_EQ(hint(), hints[s + 1]);
            settlePopup();
        }
    }
    expectFinished();
}

// --- parts -----------------------------------------------------------------------------------------

TEST_F(RepairPopupTest, PartsGoOnTheirShadowsInOrderAndWrongDropsSaySo) {
    open(Level16::Parts);
    const Vec2 hints[5] = {{142, 252}, {250, 262}, {371, 251}, {511, 260}, {644, 256}};
    const Vec2 shadows[5] = {{253, 718}, {372, 572}, {420, 435}, {569, 397}, {548, 738}};
    const Vec2 placed[5] = {{256, 717}, {369, 562}, {419, 428}, {567, 388}, {557, 726}};
    const std::vector<std::string> wrong = {"incorrect.mp3", "no.mp3",         "not that one.mp3", "not there.mp3",
                                            "ops.mp3",       "play again.mp3", "that's wrong.mp3"};
    // Any of the seven lines may answer a wrong drop, so their plays are added up and the test
    // looks for one more in total, not for a certain file.
    auto wrongVoices = [&] {
        size_t n = 0;
        for (const std::string& v : wrong) n += plays(v);
        return n;
    };
    for (int p = 0; p < 5; ++p) {
        SCOPED_TRACE("part " + std::to_string(p + 1));
        EXPECT_EQ(hint(), hints[p]);
        for (int q = p + 1; q < 5; ++q) EXPECT_FALSE(grabs(popup().parts[q])) << "waiting part " << q + 1;
        if (p > 0) EXPECT_FALSE(grabs(popup().parts[p - 1])) << "placed";

        // Dropped inside the picture, short of the shadow: a wrong-choice voice; outside: none.
        const size_t before = wrongVoices();
        // The first point lies inside the picture but away from all five shadows, so it counts as
        // a wrong choice. The second lies outside, which counts as giving up and stays silent.
        dragIn(middle(popup().parts[p]), {400, 780});
        EXPECT_EQ(wrongVoices(), before + 1);
        settlePopup();
        dragIn(middle(popup().parts[p]), {20, 900});
        EXPECT_EQ(wrongVoices(), before + 1);
        settlePopup();
        EXPECT_EQ(pictureOf(popup().parts[p]), "Phase16_popUp5_PanelItems_" + std::to_string(p + 1) + ".png");
        // The hint does not return at once after a drop, so the test allows extra time before it
        // looks.
        advance(0.6);
        EXPECT_EQ(hint(), hints[p]) << "the hint is back after a drop";

        press(0, at(middle(popup().parts[p])).x, at(middle(popup().parts[p])).y);
        EXPECT_EQ(hint(), shadows[p]);
        release(0, at(middle(popup().parts[p])).x, at(middle(popup().parts[p])).y);
        settlePopup();
        partStep();
        EXPECT_EQ(popup().partsPlaced, p + 1);
        EXPECT_EQ(popup().parts[p]->getPosition(), placed[p]);
        EXPECT_EQ(popup().parts[p]->getOpacity(), 250);
        if (p < 4) EXPECT_EQ(popup().parts[p + 1]->getOpacity(), 255);
    }
    // The four are the two wrong drags, the press that checks the shadow and the real placing. The
    // other parts are also taken four times each, so a line spoken for all of them would give 20.
    EXPECT_EQ(plays("Put it on its shadow.mp3"), 4u) << "part 1 was taken four times";
    expectFinished();
}

// --- wires -----------------------------------------------------------------------------------------

struct WireOrder {
    std::vector<std::pair<int, bool>> joins;  // wire, from its left end
};

class WireOrders : public RepairPopupTest, public ::testing::WithParamInterface<WireOrder> {};

// A wire can be started at either end and must be let go on the other end of the same wire. This
// popup gives no hint, so the hand stays parked from the start.
TEST_P(WireOrders, WiresJoinInAnyOrderFromEitherEnd) {
    open(Level16::Wires);
    EXPECT_EQ(popup().closeButton->getPosition(), Vec2(719, 759));
    EXPECT_EQ(hint(), kParked);
    int joined = 0;
    for (auto [w, fromLeft] : GetParam().joins) {
        SCOPED_TRACE("wire " + std::to_string(w + 1));
        // To the wrong end first: nothing joins and the trail stops on release.
        const Sprite* start = fromLeft ? popup().leftEnds[w] : popup().rightEnds[w];
        // The next wire, wrapping from 2 to 0, serves as the wrong target. If it is joined already
        // its ends are parked and cannot be aimed at, which in all three orders happens just for
        // the last wire.
        const int other = (w + 1) % 3;
        if (!popup().joined[other]) {
            dragIn(middle(start), middle(fromLeft ? popup().rightEnds[other] : popup().leftEnds[other]));
            EXPECT_FALSE(popup().joined[other]);
            EXPECT_FALSE(popup().joined[w]);
            EXPECT_FALSE(popup().trail->isActive());
            // Both at -1 means no wire is held from either side; a value left over here would let
            // the next touch carry on the failed attempt.
            EXPECT_EQ(popup().fromLeft, -1);
            EXPECT_EQ(popup().fromRight, -1);
        }
        wire(w, fromLeft);
        ++joined;
        EXPECT_TRUE(popup().joined[w]);
        EXPECT_EQ(popup().leftEnds[w]->getPosition(), kParked);
        EXPECT_EQ(popup().rightEnds[w]->getPosition(), kParked);
        EXPECT_EQ(pictureOf(popup().wirePictures[w]), "Phase16_popUp6_DoneImg_" + std::to_string(w + 1) + ".png");
        EXPECT_EQ(plays("common wire joint.mp3"), static_cast<size_t>(joined));
    }
    expectFinished();
    EXPECT_EQ(pictureOf(level->getOrangeLight()), "Phase16_OrangeLightImg_2.png");
}

INSTANTIATE_TEST_SUITE_P(Orders, WireOrders,
                         ::testing::Values(WireOrder{{{0, true}, {1, true}, {2, true}}},
                                           WireOrder{{{2, false}, {0, true}, {1, false}}},
                                           WireOrder{{{1, false}, {2, true}, {0, false}}}));

TEST_F(RepairPopupTest, TheWireTapRepeatsAtMostEvery185Seconds) {
    open(Level16::Wires);
    const Vec2 from = middle(popup().leftEnds[0]);
    press(0, at(from).x, at(from).y);
    EXPECT_EQ(plays("common wire tap.mp3"), 1u);
    EXPECT_TRUE(popup().trail->isActive());
    for (int f = 0; f < 240; ++f) {  // 4 s of wandering in a corner
        step(1);
        // The x position changes by a pixel or so each frame, so every call is a real movement
        // while the finger stays clear of the wire ends.
        move(0, at({300 + static_cast<float>(f % 7), 300}).x, at({300, 300}).y);
    }
    EXPECT_EQ(plays("common wire tap.mp3"), 3u);
    release(0, at({300, 300}).x, at({300, 300}).y);
    EXPECT_FALSE(popup().trail->isActive());
}

// --- closing -----------------------------------------------------------------------------------------

struct CloseCase {
    // Used as the last part of the test's name, so it must be unique and hold only letters, digits
    // or underscores.
    const char* name;
    int kind;
    std::function<void(RepairPopupTest&)> midway;  ///< brings the popup into the moment of the close
};

class PopupClose : public RepairPopupTest, public ::testing::WithParamInterface<CloseCase> {};

// Each case stops its popup at a moment when something is still moving, sounding or half done. The
// close must cancel all of it, give the level its touches back, and leave the popup able to be
// solved from the start.
TEST_P(PopupClose, LeavesNoLateCallbackNoSoundAndAFreshPopupNextTime) {
    const CloseCase& c = GetParam();
    open(c.kind);
    c.midway(*this);
    const Sprite* close = popup().closeButton;
    // Marked after the midway steps, so the list below holds only what the close itself plays: the
    // button and the closing sound, in that order and nothing else.
    const size_t m = mark();
    tapAt(middle(close));
    EXPECT_FALSE(level->isPopupOpen());
    EXPECT_EQ(playedSince(m), (std::vector<std::string>{"Other button.mp3", "popup close.mp3"}));
    EXPECT_EQ(hint(), kParked);
    EXPECT_TRUE(level->getPanel()->getMenuButton()->isVisible());
    EXPECT_EQ(level->getChildByTag(Level16::kPopupTag), nullptr);

    // Nothing comes late: no sound, no hint, no finish.
    const size_t after = mark();
    // Long enough for whatever was pending to show up. Closed 1.1 s into the hammering, for
    // example, the second knock would have come about 1 s later.
    advance(4.0);
    EXPECT_EQ(playedSince(after), std::vector<std::string>{});
    EXPECT_EQ(hint(), kParked);
    EXPECT_EQ(level->getItem(c.kind)->getOpacity(), 255);
    EXPECT_EQ(level->getRepairedCount(), 0);
    EXPECT_TRUE(level->getTouchListener()->isEnabled());

    // Opened again it starts from the beginning.
    openPopupOf(c.kind);
    // The counters of all six kinds are checked whichever popup was opened, so progress left
    // behind by one kind is noticed in any case.
    EXPECT_EQ(popup().fadersOn, 0);
    EXPECT_EQ(popup().bulbStep, 0);
    EXPECT_EQ(popup().chairStep, 0);
    EXPECT_EQ(popup().screwStep, 0);
    EXPECT_EQ(popup().partsPlaced, 0);
    EXPECT_EQ(popup().joined, (std::array<bool, 3>{false, false, false}));
    EXPECT_FALSE(level->isDragging());
    solvePopup();
    EXPECT_EQ(level->getItem(c.kind)->getOpacity(), 150);
}

INSTANTIATE_TEST_SUITE_P(
    Moments, PopupClose,
    ::testing::Values(
        CloseCase{"FadersHalfOn", Level16::Faders,
                  [](RepairPopupTest& t) {
                      t.fader(1);
                      t.fader(3);
                  }},
        CloseCase{"BulbGlassSeated", Level16::Bulb, [](RepairPopupTest& t) { t.bulbStep(); }},
        CloseCase{"ChairDuringTheCut", Level16::Chair,
                  [](RepairPopupTest& t) {
                      t.chairStep();
                      // At 0.7 s the first saw sound is still running and the second, due at 1.28
                      // s, has not started, so the close has both a sound to stop and one to call
                      // off.
                      t.advance(0.7);
                  }},
        CloseCase{"ChairDuringTheHammer", Level16::Chair,
                  [](RepairPopupTest& t) {
                      for (int s = 0; s < 4; ++s) {
                          // Settling before each step lets the previous tool finish its work;
                          // until then the next one cannot be taken.
                          t.settlePopup();
                          t.chairStep();
                      }
                      t.advance(1.1);  // the first knock sounds
                  }},
        CloseCase{"ChairToolDroppedShort", Level16::Chair,
                  [](RepairPopupTest& t) { t.dragIn(t.middle(t.popup().tools[0]), {300, 500}); }},
        CloseCase{"ScrewBeingDriven", Level16::Screws,
                  [](RepairPopupTest& t) {
                      t.screwStep();
                      t.settlePopup();
                      t.screwStep();
                      // Ten frames are about 0.17 s of the 0.9 s of driving, so the screw is still
                      // turning when the popup closes.
                      t.step(10);
                  }},
        CloseCase{"PartDroppedShort", Level16::Parts,
                  [](RepairPopupTest& t) { t.dragIn(t.middle(t.popup().parts[0]), {20, 900}); }},
        CloseCase{"TwoWiresJoined", Level16::Wires,
                  [](RepairPopupTest& t) {
                      t.wire(0);
                      t.wire(1);
                      // The third wire stays open, so the popup cannot finish by itself during
                      // these 2 s and is still there to be closed.
                      t.advance(2.0);
                  }}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

}  // namespace
