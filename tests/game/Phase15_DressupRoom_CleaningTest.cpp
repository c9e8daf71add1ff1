// Level 15, the dressing room: where each thing is aimed, the snap distance, the book and towel
// pairs, praise and the level end, a drop that goes home, the idle voice, and the level played
// through from its tile.
#include <algorithm>

#include "engine/actions/Actions.h"
#include "kit/Helpers.h"
#include "levels/chores/Phase15_DressupRoom_Cleaning.h"
#include "tests/game/ChoresFixture.h"

namespace {

using namespace chores;
using engine::AudioCall;
using engine::Vec2;
using Level = Phase15_DressupRoom_Cleaning;

constexpr const char* kMakeoverPraise[] = {"amazing.mp3", "awesome.mp3", "beautiful.mp3", "febulous.mp3", "fentastic.mp3",
                                           "lovely.mp3",  "pretty.mp3",  "wonderful.mp3", "wow.mp3"};

// The cupboard picture's size decides where its places stand in the level.
constexpr int kCupboardW = 400, kCupboardH = 700;

class Phase15Test : public ChoresPlayTest<Level> {
protected:
    void SetUp() override {
        ChoresPlayTest::SetUp();
        assets->writePicture("Phs15_Cupboard_Part1.png", kCupboardW, kCupboardH);
        // Things are small, so no two of them overlap where they lie.
        for (const char* p : {"Phs15_Makeup_Item1_2.png", "Phs15_Makeup_Item2_1.png", "Phs15_Makeup_Item3_2.png",
                              "Phs15_Goggle2_2.png", "Phs15_Goggle3_2.png", "Phs15_Book1_1.png", "Phs15_Book2_1.png",
                              "Phs15_Sandal1_1.png", "Phs15_Sandal2_1.png", "Phs15_Sandal3_1.png", "Phs15_Towel1_1.png",
                              "Phs15_Towel2_1.png", "Phs15_Dress1_2.png", "Phs15_Dress2_2.png", "Phs15_Dress3_2.png",
                              "Phs15_Dress4_2.png"})
            assets->writePicture(p, 20, 20);
    }

    /// Where the finger stands so the held thing stands at p (the thing rides 80 above it).
    static Vec2 fingerFor(const Vec2& p) { return p - Vec2(0, Level::kLiftAbove); }
    /// Thing n dragged to `to` (where the thing itself should stand) and let go.
    void bring(Level* level, int n, const Vec2& to, bool lift = true) {
        dragInLevel(level, Level::homeOf(n), fingerFor(to), 4, lift);
    }
    void putBack(Level* level, int n) { bring(level, n, level->targetOf(n)); }
};

// A thing is aimed at its place's position in the level; a dress 150 (13, 14) or 100 (15, 16) below
// its hanger.
TEST_F(Phase15Test, TargetsAreThePlacesInTheLevelWithTheDressOffsets) {
    Level* level = startInPlay();
    ASSERT_NE(level, nullptr);
    auto inLevel = [level](engine::Node* place) {
        return level->convertToNodeSpace(place->getParent()->convertToWorldSpace(place->getPosition()));
    };
    EXPECT_EQ(level->targetOf(1), inLevel(level->getPlace(1)));
    EXPECT_EQ(level->targetOf(8), inLevel(level->getPlace(11)));
    struct Case {
        int thing, hanger;
        float below;
    };
    for (const Case c : {Case{13, 18, 150.f}, Case{14, 19, 150.f}, Case{15, 20, 100.f}, Case{16, 21, 100.f}}) {
        SCOPED_TRACE(c.thing);
        const Vec2 hanger = inLevel(level->getPlace(c.hanger));
        EXPECT_FLOAT_EQ(level->targetOf(c.thing).x, hanger.x);
        EXPECT_FLOAT_EQ(level->targetOf(c.thing).y, hanger.y - c.below);
    }
}

// A thing snaps in the moment it comes closer than 30 to its target, before the finger lifts; at 30
// it does not. One left away from its place glides home in 0.2 s.
TEST_F(Phase15Test, SnapsBelowThirtyNotAtThirtyElseGoesHome) {
    Level* level = startInPlay();
    ASSERT_NE(level, nullptr);
    bring(level, 1, level->targetOf(1) + Vec2(30.f, 0.f));
    EXPECT_EQ(level->getPlacedCount(), 0);
    const double released = now();
    const double home = waitFor([level] { return level->getThing(1)->getPosition() == Level::homeOf(1); }, 1.0);
    ASSERT_GE(home, 0.0);
    EXPECT_NEAR(home - released, 0.2, 2 * kSlack);
    EXPECT_FALSE(level->getHighlight(1)->isVisible());

    bring(level, 1, level->targetOf(1) + Vec2(29.f, 0.f), false);  // the finger still down
    EXPECT_EQ(level->getPlacedCount(), 1);
    EXPECT_TRUE(level->getPlace(1)->isVisible());
    EXPECT_TRUE(isParked(level->getThing(1)));
    const Vec2 up = screen(level, fingerFor(level->targetOf(1)));
    release(0, up.x, up.y);
    EXPECT_EQ(level->getPlacedCount(), 1);
}

// Books and towels fill the first free place of their pair with the picture of the one dropped.
TEST_F(Phase15Test, BookAndTowelPairsFillTheFirstFreePlace) {
    Level* level = startInPlay();
    ASSERT_NE(level, nullptr);
    struct Case {
        int thing;
        int place;
        const char* picture;
    };
    const Case cases[] = {{7, 8, "Phs15_Book2_2.png"},   {6, 9, "Phs15_Book1_2.png"},
                          {12, 15, "Phs15_Towel2_2.png"}, {11, 16, "Phs15_Towel1_2.png"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.thing);
        ASSERT_FALSE(level->getPlace(c.place)->isVisible());
        putBack(level, c.thing);
        EXPECT_TRUE(level->getPlace(c.place)->isVisible());
        EXPECT_EQ(pictureOf(level->getPlace(c.place)), c.picture);
        EXPECT_FALSE(level->getHighlight(c.place)->isVisible());
    }
}

// Praise after placements 1, 3, 6, 9, 12 and 15, each stopping the line before; 1 s after the
// sixteenth the burst, the pulse and the thanks.
TEST_F(Phase15Test, PraiseAtItsCountsAndTheEndASecondAfterTheLast) {
    Level* level = startInPlay();
    ASSERT_NE(level, nullptr);
    const std::vector<int> praiseAfter{1, 3, 6, 9, 12, 15};
    for (int n = 1; n <= Level::kThingCount; ++n) {
        SCOPED_TRACE(n);
        const size_t m = mark();
        putBack(level, n);
        ASSERT_EQ(level->getPlacedCount(), n);
        const bool praised = std::find(praiseAfter.begin(), praiseAfter.end(), n) != praiseAfter.end();
        EXPECT_EQ(playsOfAny(m, kMakeoverPraise), praised ? 1u : 0u);
    }
    size_t praiseLinesPlaying = 0;
    for (const char* f : kMakeoverPraise) praiseLinesPlaying += playingNow(f) ? 1 : 0;
    EXPECT_EQ(praiseLinesPlaying, 1u) << "each praise line stops the one before";
    const double last = now();
    EXPECT_FALSE(donePulses(level->getPanel()));
    const double pulse = waitFor([level] { return donePulses(level->getPanel()); }, 2.0);
    ASSERT_GE(pulse, 0.0);
    EXPECT_NEAR(pulse - last, 1.0, 2 * kSlack);
    EXPECT_EQ(plays(Level::kThanks), 1u);
    EXPECT_GE(waitFor([level] { return phaseBursts(level->getParticleSetup()) == 1; }, 0.2), 0.0);
}

// The idle voice on the 20th second without a touch, and every 20 s after; a praise line stops it.
TEST_F(Phase15Test, IdleVoiceOnTheTwentiethSecond) {
    Level* level = startInPlay();
    ASSERT_NE(level, nullptr);
    tap(screen(level, Vec2(700, 900)));  // a touch on nothing resets the count
    const double touched = now();
    const double voice = waitFor([this] { return plays(Level::kIdleVoice) == 1; }, 30.0);
    ASSERT_GE(voice, 0.0);
    EXPECT_NEAR(voice - touched, 20.0, 1.0 + kSlack);
    const unsigned nag = level->getVoiceId();
    EXPECT_TRUE(audio->isEffectPlaying(nag));
    putBack(level, 1);  // the first placement praises
    EXPECT_FALSE(audio->isEffectPlaying(nag));
    const double again = waitFor([this] { return plays(Level::kIdleVoice) == 2; }, 30.0);
    ASSERT_GE(again, 0.0);
    EXPECT_GE(again, voice + 20.0 - kSlack);
}

// While a thing is held its highlight blinks and the arrow points at its place; the dresses hang
// while held and lie again when let go.
TEST_F(Phase15Test, HoldingAThingShowsItsPlace) {
    Level* level = startInPlay();
    ASSERT_NE(level, nullptr);
    bring(level, 14, Vec2(400, 500), false);
    EXPECT_EQ(level->getSelectedItem(), 14);
    EXPECT_TRUE(level->getHighlight(19)->isVisible());
    EXPECT_TRUE(arrowShows(level->getHint()));
    EXPECT_EQ(pictureOf(level->getThing(14)), "Phs15_Dress2_1.png");
    const Vec2 up = screen(level, fingerFor(Vec2(400, 500)));
    release(0, up.x, up.y);
    EXPECT_EQ(pictureOf(level->getThing(14)), "Phs15_Dress2_2.png");
    EXPECT_FALSE(level->getHighlight(19)->isVisible());
    EXPECT_FALSE(arrowShows(level->getHint()));
}

// From the tile: the story skipped, every thing put back, the end signal; done opens the popup.
TEST_F(Phase15Test, PlayedThroughFromItsTile) {
    WhichLevel = 15;
    Level* level = openFromLevelSelection<Level>(15);
    ASSERT_NE(level, nullptr);
    skipStoryOnceStarted(level);
    advance(0.1);
    for (int n = 1; n <= Level::kThingCount; ++n) putBack(level, n);
    EXPECT_EQ(level->getPlacedCount(), Level::kThingCount);
    ASSERT_GE(waitFor([level] { return donePulses(level->getPanel()); }, 2.0), 0.0);
    openPopupWithDone(level->getPanel());
}

}  // namespace
