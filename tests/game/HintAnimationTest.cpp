// The hint overlay's timelines, sampled on the fixed clock: the arrow's delay and bob in each
// direction, the sliding, one-way and blinking hands with their counts, replacement of a running
// hint, and parking by HideHint.
#include <string>
#include <vector>

#include "engine/scene/Sprite.h"
#include "kit/HintAnimation.h"
#include "tests/support/FixtureAssets.h"
#include "tests/support/Headless.h"

using namespace engine;
using testsupport::FixtureAssets;
using testsupport::Headless;

namespace {

// Plays each hint on a HintAnimation in a running scene and reads the sprites back at chosen
// moments. A test starts a hint, marks the moment with begin(), then moves the clock with at(),
// whose times count from that mark and must increase within one hint. The arrow, the hand and the
// tapping hand are separate sprites, so their hints can run side by side, while a new hint on the
// same sprite takes the place of the old one. kParked is the far-off point where the arrow and the
// tapping hand wait out of sight.
const Vec2 kParked(10000, 10000);

class KitHint : public Headless {
protected:
    std::unique_ptr<FixtureAssets> assets;
    HintAnimation* hint = nullptr;
    // Clock reading at the last begin(). A test that starts several hints must mark each one anew,
    // or at() would count from the earlier hint.
    double t0 = 0;

    void SetUp() override {
        Headless::SetUp();
        // The two pictures are written before the hint is created, so that its sprites have
        // textures to load. Their different sizes let the set-up test tell from the content size
        // which picture a sprite carries.
        assets = std::make_unique<FixtureAssets>();
        assets->writePicture("Common_Indication_Hand.png", 60, 80);
        assets->writePicture("Common_ArrowIndication.png", 40, 50);
        Scene* scene = Scene::create();
        hint = HintAnimation::create();
        scene->addChild(hint, 50);
        runScene(scene);
    }

    void TearDown() override {
        assets.reset();
        Headless::TearDown();
    }

    /// Marks the start of a hint (call right after the operation).
    void begin() { t0 = now(); }
    /// Steps until `seconds` after begin() (the operation's actions take their first step,
    /// which adds no time, in the first frame, so elapsed action time is one frame less).
    void at(double seconds) { advance(seconds + 1.0 / 60 - (now() - t0)); }

    // The tolerance holds for x and y separately, not for the distance between the points.
    static void expectNear(const Vec2& a, const Vec2& b, float tol = 0.01f) {
        EXPECT_NEAR(a.x, b.x, tol);
        EXPECT_NEAR(a.y, b.y, tol);
    }
};

// The idle sprites are out of sight in different ways: the hand is visible but transparent and
// very far away, the tapping hand sits at the origin but invisible, and the arrow is only parked.
// The tapping hand shares the hand's texture and hangs from its top-left corner, anchor (0, 1),
// where the hand is centred.
TEST_F(KitHint, SetUpPlacesTheThreeSprites) {
    Sprite* hand = hint->getHand();
    Sprite* tap = hint->getTapHand();
    Sprite* arrow = hint->getArrow();
    EXPECT_EQ(hand->getPosition(), Vec2(1000000, 1000000));
    EXPECT_EQ(hand->getOpacity(), 0);
    EXPECT_TRUE(hand->isVisible());
    EXPECT_EQ(hand->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(tap->getPosition(), Vec2(0, 0));
    EXPECT_FALSE(tap->isVisible());
    EXPECT_EQ(tap->getAnchorPoint(), Vec2(0, 1));
    EXPECT_EQ(tap->getTexture(), hand->getTexture());
    EXPECT_EQ(arrow->getPosition(), kParked);
    EXPECT_EQ(arrow->getLocalZOrder(), 20);
    EXPECT_EQ(arrow->getContentSize(), Size(40, 50));
    EXPECT_EQ(hand->getContentSize(), Size(60, 80));
    for (Sprite* s : {hand, tap, arrow}) {
        EXPECT_EQ(s->getParent(), hint);
        EXPECT_FLOAT_EQ(s->getScaleX(), 1.f);
        EXPECT_FLOAT_EQ(s->getScaleY(), 1.f);
    }
}

TEST_F(KitHint, ArrowWaitsItsDelayThenBobsForEver) {
    hint->ShowArrowHint({400, 300}, 0, 0.3f, 0);
    begin();
    // The samples run from 0 to 0.25 s, all inside the 0.3 s delay, so the arrow must not appear
    // at its point early.
    for (double t = 0; t < 0.29; t += 0.05) {
        at(t);
        EXPECT_EQ(hint->getArrow()->getPosition(), kParked) << t;
    }
    struct Sample {
        double t;
        Vec2 p;
    };
    // One bob takes 1 s, half of it down and half back. At 0.55 s the arrow is 0.25 s into the way
    // down, half of 15 units: 300 - 7.5 = 292.5. The samples at 20.3 and 20.8 s come twenty bobs
    // later and show that the loop neither stops nor drifts.
    for (Sample s : {Sample{0.3, {400, 300}}, Sample{0.55, {400, 292.5f}}, Sample{0.8, {400, 285}},
                     Sample{1.3, {400, 300}}, Sample{1.8, {400, 285}}, Sample{20.3, {400, 300}},
                     Sample{20.8, {400, 285}}}) {
        at(s.t);
        SCOPED_TRACE(s.t);
        expectNear(hint->getArrow()->getPosition(), s.p, 0.05f);
    }
    EXPECT_EQ(hint->getArrow()->getOpacity(), 255);
}

// Directions 0 to 3 move along one axis and 4 to 7 along both, 15 units on each axis. Other
// values, here 8, 9 and -1, still place the arrow at its point but leave it at rest. The 45 degree
// rotation turns only the picture: the offsets stay on the parent's axes.
TEST_F(KitHint, ArrowBobsInEachDirection) {
    struct Case {
        int direction;
        Vec2 offset;
    };
    const Case cases[] = {{0, {0, -15}},  {1, {0, 15}},   {2, {15, 0}},    {3, {-15, 0}},
                          {4, {-15, -15}}, {5, {15, 15}}, {6, {15, -15}}, {7, {-15, 15}},
                          {8, {0, 0}},    {9, {0, 0}},    {-1, {0, 0}}};
    const Vec2 point(200, 500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        // No hide comes between the cases, so each call must also replace the endless bob of the
        // case before it. An old bob still running would pull the arrow off the new path.
        hint->ShowArrowHint(point, 45.f, 0.f, c.direction);
        begin();
        at(0.5);
        expectNear(hint->getArrow()->getPosition(), point + c.offset);
        at(1.0);
        expectNear(hint->getArrow()->getPosition(), point);
        EXPECT_FLOAT_EQ(hint->getArrow()->getRotation(), 45.f);
    }
}

TEST_F(KitHint, ArrowHiddenDuringItsDelayNeverShows) {
    hint->ShowArrowHint({400, 300}, 0, 0.3f, 0);
    begin();
    at(0.1);
    hint->HideArrowHint();
    // 90 frames are 1.5 s, well past the 0.3 s delay, so a delayed placement left pending by
    // HideArrowHint would show up here. Every frame is checked because the arrow might appear only
    // briefly.
    for (int i = 0; i < 90; ++i) {
        step(1);
        ASSERT_EQ(hint->getArrow()->getPosition(), kParked) << i;
    }
    EXPECT_EQ(hint->getArrow()->getNumberOfRunningActions(), 0u);
}

TEST_F(KitHint, DirectionalHandLoopsItsTimeline) {
    Sprite* hand = hint->getHand();
    // The arguments are the delay, the start, the end, the number of loops (-1 runs for ever) and
    // the time of one leg.
    hint->DirectionalHandHint(0.f, 100, 200, 400, 200, -1, 0.3f);
    begin();
    EXPECT_EQ(hand->getPosition(), Vec2(100, 200));
    EXPECT_FLOAT_EQ(hand->getRotation(), 0.f);
    // one loop: fade in 0.1, to start 0.3, to end 0.3, to start 0.3, to end 0.3, fade out 0.2,
    // jump to the start, rest 0.6: 2.1 s
    struct Sample {
        double t;
        float x;
        int opacity;  // -1: not checked
    };
    // Offsets of whole loops: the first, the second and the eleventh (10 * 2.1 = 21.0). A loop
    // with a wrong length might pass the first round but would be far out of step by the last.
    for (double loop : {0.0, 2.1, 21.0}) {
        // The first leg goes to where the hand already is, so it stands still from 0.1 to 0.4 s.
        // It is halfway at 0.55 s, x = 250. By 1.55 s the fade-out has ended and the hand is back
        // at its start, so the jump is not seen.
        for (Sample s : {Sample{0.1, 100, 255}, Sample{0.4, 100, 255}, Sample{0.55, 250, 255}, Sample{0.7, 400, 255},
                         Sample{1.0, 100, 255}, Sample{1.3, 400, 255}, Sample{1.55, 100, 0}, Sample{1.9, 100, 0}}) {
            SCOPED_TRACE(loop + s.t);
            at(loop + s.t);
            EXPECT_NEAR(hand->getPositionX(), s.x, 0.1f);
            EXPECT_NEAR(hand->getPositionY(), 200, 0.01f);
            if (s.opacity >= 0) {
                EXPECT_NEAR(hand->getOpacity(), s.opacity, 1);
            }
        }
    }
    EXPECT_EQ(hand->getNumberOfRunningActions(), 1u);
}

TEST_F(KitHint, DirectionalHandRestsTransparentAtItsStartWhenDone) {
    hint->DirectionalHandHint(0.5f, 100, 200, 400, 300, 2, 0.25f);
    begin();
    at(0.4);
    EXPECT_EQ(hint->getHand()->getOpacity(), 0);  // the delay
    // Each loop is a 0.1 s fade in, four legs of 0.25 s, a 0.2 s fade out and a rest of two legs,
    // 0.5 s: 1.8 s. With the 0.5 s delay, two loops end at 4.1 s, and the sample falls 0.05 s
    // later.
    at(0.5 + 2 * (0.1 + 1.0 + 0.2 + 0.5) + 0.05);
    EXPECT_EQ(hint->getHand()->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(hint->getHand()->getPosition(), Vec2(100, 200));
    EXPECT_EQ(hint->getHand()->getOpacity(), 0);
}

TEST_F(KitHint, OneWayHandsTravelAndEndParked) {
    struct Case {
        const char* what;
        bool tap;
        Vec2 from, to;  // as drawn
    };
    // Both hints get the same coordinates, (132, 475) to (631, 358), but the plain hand is drawn
    // 50 units further right at both ends. The tapping hand is drawn where it is told.
    const Case cases[] = {
        {"hand, shifted 50 units right", false, {182, 475}, {681, 358}},
        {"tapping hand, turned", true, {132, 475}, {631, 358}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sprite* s = c.tap ? hint->getTapHand() : hint->getHand();
        if (c.tap)
            hint->OneWayHandHint(0.2f, 30.f, 132, 475, 631, 358, 2, 1);
        else
            hint->OneWayHintAnimation(0.2f, 132, 475, 631, 358, 2, 1);
        // A round is a 1 s trip and 0.2 s hidden at the start. With the 0.2 s delay, the first
        // trip is halfway at 0.7 s, the second at 1.9 s, and both rounds are over at 2.6 s.
        begin();
        EXPECT_EQ(s->getPosition(), c.from);
        at(0.1);
        EXPECT_EQ(s->getPosition(), c.from);
        at(0.2 + 0.5);
        expectNear(s->getPosition(), (c.from + c.to) * 0.5f, 0.1f);
        EXPECT_EQ(s->getOpacity(), 255);
        EXPECT_TRUE(s->isVisible());
        at(0.2 + 1.1);  // arrived, hidden, back at the start for 0.2 s
        EXPECT_EQ(s->getPosition(), c.from);
        EXPECT_FALSE(s->isVisible());
        at(0.2 + 1.2 + 0.5);  // second trip
        EXPECT_TRUE(s->isVisible());
        expectNear(s->getPosition(), (c.from + c.to) * 0.5f, 0.1f);
        at(0.2 + 2.4 + 0.05);
        EXPECT_EQ(s->getPosition(), kParked);
        EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
        EXPECT_FLOAT_EQ(s->getRotation(), c.tap ? 30.f : 0.f);
    }
}

TEST_F(KitHint, BlinkLastsOneAndAHalfSecondsPerBlink) {
    Sprite* hand = hint->getHand();
    // Hidden on purpose: BlinkHint has to make the hand visible itself, since an earlier user may
    // have left it hidden.
    hand->setVisible(false);
    hint->BlinkHint({300, 600}, 3);
    begin();
    EXPECT_EQ(hand->getPosition(), Vec2(300, 600));
    at(0.5);
    EXPECT_TRUE(hand->isVisible());
    EXPECT_NEAR(hand->getOpacity(), 255, 1);
    at(1.0);
    EXPECT_NEAR(hand->getOpacity(), 255, 1);
    at(1.3);
    EXPECT_NEAR(hand->getOpacity(), 0, 1);
    at(2.0);
    EXPECT_NEAR(hand->getOpacity(), 255, 1);
    // Three blinks of 1.5 s end at 4.5 s, so the action still runs at 4.4 s and is gone just
    // after. Unlike the one-way hints, the hand then stays at its point, transparent, and is not
    // parked.
    at(4.4);
    EXPECT_EQ(hand->getNumberOfRunningActions(), 1u);
    at(4.5 + 0.02);
    EXPECT_EQ(hand->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(hand->getOpacity(), 0);
    EXPECT_EQ(hand->getPosition(), Vec2(300, 600));
}

TEST_F(KitHint, NewHandHintReplacesTheRunningOne) {
    Sprite* hand = hint->getHand();
    hint->DirectionalHandHint(0.f, 100, 200, 400, 200, -1, 0.3f);
    // At 0.6 s the hand is on its way to the end point. Were the old slide still running, it would
    // carry the hand away from (50, 60) during the next second.
    advance(0.6);
    hint->BlinkHint({50, 60}, -1);
    EXPECT_EQ(hand->getPosition(), Vec2(50, 60));
    advance(1.0);
    EXPECT_EQ(hand->getPosition(), Vec2(50, 60));
    // Starts at x = 50 although 0 is passed, because of this hint's shift to the right. The single
    // running action shows that the endless blink is gone too.
    hint->OneWayHintAnimation(0.f, 0, 0, 100, 0, 1, 1);
    EXPECT_EQ(hand->getPosition(), Vec2(50, 0));
    EXPECT_EQ(hand->getNumberOfRunningActions(), 1u);
}

TEST_F(KitHint, HideHintParksEverySprite) {
    hint->ShowArrowHint({400, 300}, 0, 0.f, 0);
    hint->DirectionalHandHint(0.f, 100, 200, 400, 200, -1, 0.3f);
    hint->OneWayHandHint(0.f, 10.f, 10, 20, 300, 400, -1, 2);
    // Moves the anchor off centre so that the check below proves HideHint puts it back, not merely
    // that it was never changed.
    hint->getArrow()->setAnchorPoint(Vec2(0, 1));
    advance(0.75);  // mid-bob
    hint->HideHint();
    EXPECT_EQ(hint->getArrow()->getPosition(), kParked);
    EXPECT_EQ(hint->getArrow()->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // The hand has its own parking place, with a y ten times that of kParked.
    EXPECT_EQ(hint->getHand()->getPosition(), Vec2(10000, 100000));
    EXPECT_EQ(hint->getHand()->getOpacity(), 0);
    EXPECT_EQ(hint->getTapHand()->getPosition(), kParked);
    bool tapVisible = hint->getTapHand()->isVisible();
    // Long enough for a surviving bob, slide or trip to move its sprite away from the parking
    // place again.
    advance(2.0);
    for (Sprite* s : {hint->getArrow(), hint->getHand(), hint->getTapHand()})
        EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(hint->getArrow()->getPosition(), kParked);
    EXPECT_EQ(hint->getHand()->getPosition(), Vec2(10000, 100000));
    EXPECT_EQ(hint->getTapHand()->isVisible(), tapVisible);  // visibility is left as it was
}

}  // namespace
