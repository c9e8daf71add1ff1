// Level 13, the bedroom: the draw of the twelve requests, what a box accepts (also before it
// opens), the outline's picture swaps, closing a box, praise, the wrong-drop voice, the idle hint,
// and the level played through from its tile.
#include <algorithm>
#include <set>

#include "engine/base/Random.h"
#include "engine/scene/Layer.h"
#include "levels/chores/Phase13_bedroomCleaning.h"
#include "tests/game/ChoresFixture.h"

namespace {

using namespace chores;
using engine::AudioCall;
using engine::Vec2;
using Level = Phase13_bedroomCleaning;

constexpr const char* kWrongVoices[] = {"incorrect.mp3", "no.mp3",   "not that one.mp3", "not there.mp3",
                                        "ops.mp3",       "play again.mp3", "that's wrong.mp3"};
constexpr const char* kWellDone = "Well done you did a great job.mp3";

class Phase13Test : public ChoresPlayTest<Level> {
protected:
    void SetUp() override {
        ChoresPlayTest::SetUp();
        for (int k = 1; k <= Level::kObjectCount; ++k) {
            assets->writePicture(Level::floorPicture(k), 10, 10);
            assets->writePicture(Level::liftedPicture(k), 40, 40);
            assets->writePicture(Level::boxPicture(k), 30, 30);
            assets->writePicture(Level::outlinePicture(k), 60, 60);
        }
    }

    /// Waits until every box has slid in and opened.
    void waitForOpenBoxes(Level* level) {
        ASSERT_GE(waitFor([level] { return level->getOpenBox(4)->getOpacity() == 255; }, 8.0), 0.0);
    }
    /// Where the finger lets go so the dragged picture stands on box b's outline.
    static Vec2 dropPointFor(int box) { return Level::outlinePositionOf(box) - Vec2(0, Level::kLiftAbove); }
    void dragToBox(Level* level, int object, int box) {
        dragInLevel(level, Level::homeOf(object), dropPointFor(box));
    }
    /// The object the box asks for, dragged into it.
    void fillOnce(Level* level, int box) { dragToBox(level, level->askedBy(box), box); }
    static int notDrawn(const Level* level) {
        for (int k = 1; k <= Level::kObjectCount; ++k)
            if (std::find(level->getTargets().begin(), level->getTargets().end(), k) == level->getTargets().end())
                return k;
        return 0;
    }
};

// Repeated draws are drawn again; twelve different objects, three for each box in draw order.
TEST_F(Phase13Test, TwelveDifferentRequestsThreeABox) {
    // r = 1 + u mod 24: 1, 1 (again), 24, 24 (again), 6, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12
    engine::scriptRandom32({0, 24, 23, 47, 5, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11});
    Level* level = startLevel<Level>();
    ASSERT_NE(level, nullptr);
    const std::array<int, 12> expected{1, 24, 6, 2, 3, 4, 5, 7, 8, 9, 10, 11};
    EXPECT_EQ(level->getTargets(), expected);
    for (int b = 1; b <= Level::kBoxCount; ++b) EXPECT_EQ(level->askedBy(b), expected[static_cast<size_t>(3 * (b - 1))]);

    // Unscripted: always twelve different objects.
    for (uint32_t seed : {1u, 2u, 99u}) {
        TearDown();
        SetUp();
        engine::randomSeed(seed);
        Level* again = startLevel<Level>();
        ASSERT_NE(again, nullptr);
        const std::set<int> distinct(again->getTargets().begin(), again->getTargets().end());
        EXPECT_EQ(distinct.size(), 12u) << "seed " << seed;
    }
}

// A box takes only the object it asks for now, tested on the outline's place in its box layer: also
// while the box is still closed. Anything else goes home at once.
TEST_F(Phase13Test, ABoxTakesOnlyWhatItAsksForNowAlsoBeforeItOpens) {
    Level* level = startInPlay();
    ASSERT_NE(level, nullptr);
    ASSERT_GE(waitFor([level] { return level->getBoxLayer(1)->getPosition() == Vec2(0, 0); }, 3.0), 0.0);
    ASSERT_LT(now(), Level::boxOpensAt(1));
    const auto& t = level->getTargets();
    struct Case {
        const char* what;
        int object;
    };
    const Case refused[] = {{"box 1's next request, before its turn", t[1]},
                            {"box 2's request", t[3]},
                            {"an object no box asks for", notDrawn(level)}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        dragToBox(level, c.object, 1);
        EXPECT_EQ(level->fillOf(1), 0);
        EXPECT_TRUE(level->getFloor(c.object)->isVisible());
        EXPECT_EQ(level->getFloor(c.object)->getPosition(), Level::homeOf(c.object));
        EXPECT_FALSE(level->getLifted(c.object)->isVisible());
    }
    dragToBox(level, t[0], 1);
    EXPECT_EQ(level->fillOf(1), 1);
    EXPECT_FALSE(level->getFloor(t[0])->isVisible());
    EXPECT_LT(now(), Level::boxOpensAt(1)) << "taken while still closed";
    advance(0.3);
    EXPECT_FLOAT_EQ(level->getLifted(t[0])->getScale(), 0.f);
}

// After a correct drop the outline asks for the next object at once (its tag), shows the placed
// object after 0.5 s and the next request's outline after 1 s; the star of that drop fills.
TEST_F(Phase13Test, OutlineSwapsAtHalfASecondAndASecond) {
    Level* level = startInPlay();
    ASSERT_NE(level, nullptr);
    waitForOpenBoxes(level);
    const auto& t = level->getTargets();
    dragToBox(level, t[3], 2);
    const double dropped = now();
    engine::Sprite* outline = level->getOutline(2);
    EXPECT_EQ(outline->getTag(), t[4]);
    EXPECT_EQ(pictureOf(level->getStar(2, 1)), "phase13_Boxstar.png");
    EXPECT_EQ(pictureOf(level->getStar(2, 2)), "phase13_BoxstarBlanck.png");
    const double shown = waitFor([&] { return pictureOf(outline) == Level::boxPicture(t[3]); }, 2.0);
    const double next = waitFor([&] { return pictureOf(outline) == Level::outlinePicture(t[4]); }, 2.0);
    ASSERT_GE(shown, 0.0);
    ASSERT_GE(next, 0.0);
    EXPECT_NEAR(shown - dropped, 0.5, 0.1 + kSlack);
    EXPECT_NEAR(next - dropped, 1.0, 0.1 + kSlack);
}

// The third object closes the box: stars, open box and outline go, the lid comes back. A box
// filled before its opening time stays closed when that time comes.
TEST_F(Phase13Test, TheThirdDropClosesTheBoxAlsoBeforeItOpened) {
    Level* level = startInPlay();
    ASSERT_NE(level, nullptr);
    ASSERT_GE(waitFor([level] { return level->getBoxLayer(1)->getPosition() == Vec2(0, 0); }, 3.0), 0.0);
    for (int i = 0; i < 3; ++i) fillOnce(level, 1);
    ASSERT_LT(now(), Level::boxOpensAt(1));
    EXPECT_EQ(level->fillOf(1), 3);
    for (engine::Node* n : {static_cast<engine::Node*>(level->getOutline(1)), static_cast<engine::Node*>(level->getOpenBox(1)),
                            static_cast<engine::Node*>(level->getStar(1, 1)), static_cast<engine::Node*>(level->getStar(1, 3))})
        EXPECT_FALSE(n->isVisible());
    stepTo(Level::boxOpensAt(2) + 0.5);
    EXPECT_EQ(level->getLid(1)->getOpacity(), 255) << "a full box keeps its lid";
    EXPECT_FALSE(level->getOpenBox(1)->isVisible());
    EXPECT_EQ(level->getOpenBox(2)->getOpacity(), 255) << "the other boxes open";
    EXPECT_EQ(level->getLid(2)->getOpacity(), 0);
}

// Praise after every second correct drop; it stops the praise line before it (and only that), and
// the first praise stops nothing.
TEST_F(Phase13Test, EvenDropsPraiseAndStopTheLastPraise) {
    Level* level = startInPlay();
    ASSERT_NE(level, nullptr);
    waitForOpenBoxes(level);
    const unsigned other = audio->playEffect("level music loop.mp3", true);
    audio->clearCalls();
    fillOnce(level, 1);
    EXPECT_EQ(level->getVoiceId(), 0u);
    fillOnce(level, 2);
    const unsigned first = level->getVoiceId();
    ASSERT_NE(first, 0u);
    EXPECT_EQ(audio->count(AudioCall::Kind::StopEffect), 0u) << "nothing before the first praise to stop";
    fillOnce(level, 3);
    EXPECT_EQ(level->getVoiceId(), first);
    fillOnce(level, 4);
    EXPECT_NE(level->getVoiceId(), first);
    EXPECT_FALSE(audio->isEffectPlaying(first));
    EXPECT_TRUE(audio->isEffectPlaying(other));
}

// A wrong drop near a box's opening stops the effects and says one of seven lines; anywhere else it
// is silent.
TEST_F(Phase13Test, WrongDropVoiceOnlyNearAnOpening) {
    Level* level = startInPlay();
    ASSERT_NE(level, nullptr);
    waitForOpenBoxes(level);
    const int stray = notDrawn(level);
    const size_t m = mark();
    dragInLevel(level, Level::homeOf(stray), Vec2(300, 600));  // the middle of the room
    for (const std::string& f : playedSince(m)) EXPECT_EQ(std::count(std::begin(kWrongVoices), std::end(kWrongVoices), f), 0) << f;

    const size_t m2 = mark();
    dragToBox(level, stray, 3);
    EXPECT_EQ(playsOfAny(m2, kWrongVoices), 1u);
    EXPECT_GE(audio->count(AudioCall::Kind::StopAllEffects), 1u);
}

// A tap on an object only picks it up: it never books a drop, even where the object was last let
// go over a box that now asks for it.
TEST_F(Phase13Test, ATapWithoutAMoveDropsNothing) {
    Level* level = startInPlay();
    ASSERT_NE(level, nullptr);
    waitForOpenBoxes(level);
    const auto& t = level->getTargets();
    dragToBox(level, t[1], 1);  // too early: back home, its picture left at box 1
    ASSERT_EQ(level->fillOf(1), 0);
    dragToBox(level, t[0], 1);
    ASSERT_EQ(level->askedBy(1), t[1]);
    const size_t m = mark();
    tapInLevel(level, Level::homeOf(t[1]));
    EXPECT_EQ(playedSince(m), std::vector<std::string>{"tool pick common.mp3"});
    EXPECT_EQ(level->fillOf(1), 1);
    EXPECT_TRUE(level->getFloor(t[1])->isVisible());
}

// The box-1 hint runs after the story; a correct drop hides it; 50 s after the last touch end it
// runs again; after the closing it never comes back.
TEST_F(Phase13Test, IdleHintEveryFiftySecondsUntilTheClosing) {
    Level* level = startInPlay();
    ASSERT_NE(level, nullptr);
    EXPECT_TRUE(hintRuns(level->getHint()));
    waitForOpenBoxes(level);
    fillOnce(level, 2);
    EXPECT_FALSE(hintRuns(level->getHint()));
    const double touched = now();
    const double again = waitFor([level] { return hintRuns(level->getHint()); }, 60.0);
    ASSERT_GE(again, 0.0);
    EXPECT_NEAR(again - touched, 50.0, 1.0 + kSlack);

    for (int b = 1; b <= Level::kBoxCount; ++b)
        while (level->fillOf(b) < Level::kPerBox) fillOnce(level, b);
    ASSERT_TRUE(level->isClosingScheduled());
    advance(2.5);
    level->getHint()->HideHint();
    advance(60.0);
    EXPECT_FALSE(hintRuns(level->getHint()));
}

// Touches are refused during the story and the closing walk.
TEST_F(Phase13Test, TouchesDuringTheStoryAndTheClosingChangeNothing) {
    Level* level = startLevel<Level>();
    ASSERT_NE(level, nullptr);
    ASSERT_GE(waitFor([level] { return level->isStoryRunning(); }, 2.0), 0.0);
    const int first = level->getTargets()[0];
    tapInLevel(level, Level::homeOf(first));
    EXPECT_EQ(plays("tool pick common.mp3"), 0u);
    level->skipStory();
    waitForOpenBoxes(level);
    for (int b = 1; b <= Level::kBoxCount; ++b)
        while (level->fillOf(b) < Level::kPerBox) fillOnce(level, b);
    advance(2.1);  // the closing walks in
    const size_t picks = plays("tool pick common.mp3");
    tapInLevel(level, Level::homeOf(level->getTargets()[0]));
    EXPECT_EQ(plays("tool pick common.mp3"), picks);
}

// From the tile: story skipped, all twelve objects in their boxes, the closing with the burst, the
// pulse and the well-done voice that stops the last praise; done opens the popup.
TEST_F(Phase13Test, PlayedThroughFromItsTile) {
    WhichLevel = 13;
    Level* level = openFromLevelSelection<Level>(13);
    ASSERT_NE(level, nullptr);
    skipStoryOnceStarted(level);
    waitForOpenBoxes(level);
    for (int b = 1; b <= Level::kBoxCount; ++b)
        while (level->fillOf(b) < Level::kPerBox) fillOnce(level, b);
    EXPECT_EQ(level->getCorrectDrops(), 12);
    const unsigned lastPraise = level->getVoiceId();
    const double full = now();
    const double pulse = waitFor([level] { return donePulses(level->getPanel()); }, 5.0);
    ASSERT_GE(pulse, 0.0);
    // 2 s, the walk-in, then "Idle".
    EXPECT_NEAR(pulse - full, 2.0 + 0.5 + kIdle, 2 * kSlack);
    EXPECT_GE(waitFor([level] { return phaseBursts(level->getParticleSetup()) == 1; }, 0.2), 0.0);
    EXPECT_EQ(plays(kWellDone), 1u);
    EXPECT_FALSE(audio->isEffectPlaying(lastPraise));
    openPopupWithDone(level->getPanel());
}

}  // namespace
