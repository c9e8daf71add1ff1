// The glitter dots of the nail-art scenes: the two dot tables (counts, the nails' bounds in
// table order, no point twice, the telling rows) and the box test under the brush probe.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"
#include "levels/nail_art/GlitterDots.h"
#include "levels/nail_art/NailPaint.h"
#include "tests/game/NailArtFixture.h"

using engine::Rect;
using engine::Vec2;

namespace {

/// A run of table indices that lie on one nail, and the nail's bounds.
struct NailRun {
    // Both ends of a run are inclusive, and so are the bounds. A nail holding a single dot in a
    // run is written with first equal to last, as in {153, 153}.
    size_t first, last;
    int x0, x1, y0, y1;
};

// The points are reached through a function pointer, so a dot table is fetched when a test calls
// it and not while kTables itself is being set up.
struct Table {
    const char* name;
    std::span<const Vec2> (*points)();
    size_t count;
    std::vector<NailRun> runs;
    std::vector<std::pair<size_t, Vec2>> telling;
};

// A nail may own several runs: rows 27 to 63, 154 to 160 and 174 to 188 of the hand share one
// rectangle. The runs follow each other without gaps, so the hand's lengths 27 + 37 + 40 + 49 + 1
// + 7 + 13 + 15 + 19 + 14 give 222. A row added or moved in a dot table means its count and the
// later run indices here must follow.
const std::vector<Table> kTables = {
    {"Hand",
     &GlitterDots::handTable,
     222,
     {{0, 26, 61, 141, 184, 402},
      {27, 63, 229, 334, 406, 682},
      {64, 103, 428, 540, 513, 792},
      {104, 152, 583, 688, 365, 637},
      {153, 153, 428, 540, 513, 792},
      {154, 160, 229, 334, 406, 682},
      {161, 173, 61, 141, 184, 402},
      {174, 188, 229, 334, 406, 682},
      {189, 207, 428, 540, 513, 792},
      {208, 221, 583, 688, 365, 637}},
     {{0, {73, 304}},
      {27, {246, 560}},
      {64, {448, 665}},
      {104, {595, 509}},
      {161, {80, 344}},
      {221, {644, 556}},
      {20, {61, 224}},
      {211, {688, 610}},
      {24, {107, 184}},
      {25, {77, 184}},
      {189, {460, 792}}}},
    {"Feet",
     &GlitterDots::feetTable,
     128,
     {{0, 39, 127, 239, 500, 682},
      {40, 67, 300, 366, 602, 712},
      {68, 90, 417, 473, 528, 619},
      {91, 112, 526, 576, 471, 552},
      {113, 127, 634, 669, 367, 426}},
     {{0, {135, 503}}, {40, {315, 613}}, {68, {438, 590}}, {91, {530, 548}}, {113, {634, 423}}, {127, {669, 396}}}},
};

class GlitterTableTest : public ::testing::TestWithParam<Table> {};

TEST_P(GlitterTableTest, CountsBoundsOrderAndUniqueness) {
    const Table& t = GetParam();
    const std::span<const Vec2> points = t.points();
    // A wrong count has to stop the test here, because the loops below index the span by the run
    // limits without a check of their own.
    ASSERT_EQ(points.size(), t.count);
    ASSERT_LE(points.size(), GlitterDots::kMaxDots);

    std::set<std::pair<float, float>> seen;
    for (const Vec2& p : points) {
        // The insert reports false for a point already in the set. Comparing floats exactly is
        // enough, since the next two checks hold the coordinates to whole numbers.
        EXPECT_TRUE(seen.insert({p.x, p.y}).second) << "(" << p.x << ", " << p.y << ") twice";
        EXPECT_EQ(p.x, std::round(p.x));
        EXPECT_EQ(p.y, std::round(p.y));
    }

    size_t covered = 0;
    for (const NailRun& run : t.runs) {
        for (size_t i = run.first; i <= run.last; ++i) {
            const Vec2& p = points[i];
            EXPECT_TRUE(p.x >= run.x0 && p.x <= run.x1 && p.y >= run.y0 && p.y <= run.y1)
                << "point " << i << " (" << p.x << ", " << p.y << ") off its nail";
        }
        // The added 1 counts the inclusive last row: 40 to 67 is 28 dots. The total must come out
        // at the table's size, so a run list that is too short for its table fails.
        covered += run.last - run.first + 1;
    }
    EXPECT_EQ(covered, t.count);
    for (const auto& [i, p] : t.telling) EXPECT_EQ(points[i], p) << "row " << i;
}

TEST(GlitterTableTest, TheHandsExtremesAreItsTellingRows) {
    const std::span<const Vec2> points = GlitterDots::handTable();
    // The limits 61, 688, 184 and 792 are the outermost edges of the five nail rectangles. The
    // strict comparisons prove that no row but the excepted ones lies on them; that rows 20, 211,
    // 24, 25 and 189 do lie there is checked by the telling rows of kTables.
    for (size_t i = 0; i < points.size(); ++i) {
        if (i != 20) EXPECT_GT(points[i].x, 61.f) << i;
        if (i != 211) EXPECT_LT(points[i].x, 688.f) << i;
        if (i != 24 && i != 25) EXPECT_GT(points[i].y, 184.f) << i;
        if (i != 189) EXPECT_LT(points[i].y, 792.f) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(BothScenes, GlitterTableTest, ::testing::ValuesIn(kTables),
                         [](const auto& info) { return std::string(info.param.name); });

// The box test: dots of 10 x 10 (scale 1) or points (scale 0) against probe boxes.
class GlitterBoxTest : public nailart::NailArtTest {};

TEST_F(GlitterBoxTest, BoxesThatTouchCountAndADotOfScaleZeroIsItsPoint) {
    const std::vector<Vec2> table = {{0, 0}, {20, 0}, {100, 100}};
    struct Case {
        const char* what;
        float scale;
        Rect probe;
        bool shown[3];
    };
    // A dot of scale 1 reaches 5 to each side of its point, so dots 0 and 1 cover x from -5 to 5
    // and from 15 to 25. The first probe spans 5 to 15 and meets both at their edges; the second
    // spans 5.01 to 14.99 and misses both by 0.01. At scale 0 the point alone must lie in the
    // probe or on its edge.
    const Case cases[] = {
        {"touching two edges", 1.f, Rect(5, -5, 10, 10), {true, true, false}},
        {"a hair apart", 1.f, Rect(5.01f, -5, 9.98f, 10), {false, false, false}},
        {"overlapping one", 1.f, Rect(90, 90, 6, 6), {false, false, true}},
        {"a point on the edge", 0.f, Rect(0, 0, 4, 4), {true, false, false}},
        {"a point just outside", 0.f, Rect(0.5f, 0, 4, 4), {false, false, false}},
        {"a point inside", 0.f, Rect(15, -2, 10, 4), {false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::RefPtr<engine::Node> parent = engine::Node::create();
        GlitterDots dots;
        dots.build(parent.get(), table, c.scale);
        ASSERT_EQ(dots.size(), table.size());
        for (size_t i = 0; i < dots.size(); ++i) {
            // Dots start hidden, which the next step relies on: whatever is visible after
            // showUnder was put there by the probe.
            EXPECT_FALSE(dots.dot(i)->isVisible());
            EXPECT_EQ(dots.dot(i)->getPosition(), table[i]);
            EXPECT_EQ(dots.dot(i)->getLocalZOrder(), GlitterDots::kDotZ);
        }
        dots.showUnder(c.probe, true);
        for (size_t i = 0; i < dots.size(); ++i) EXPECT_EQ(dots.dot(i)->isVisible(), c.shown[i]) << "dot " << i;
        // Hiding is the same test the other way; dots outside keep their state.
        dots.dot(2)->setVisible(true);
        // Dot 2 was switched on by hand, so it stays visible exactly when the probe misses it.
        // Dots 0 and 1 end hidden either way: the probe hides them again, or it had not shown
        // them.
        dots.showUnder(c.probe, false);
        for (size_t i = 0; i < 2; ++i) EXPECT_FALSE(dots.dot(i)->isVisible());
        EXPECT_EQ(dots.dot(2)->isVisible(), !c.shown[2]);
    }
}

TEST_F(GlitterBoxTest, EveryDotTwinklesAndATableLargerThanTheSlotsIsCut) {
    std::vector<Vec2> table;
    // 310 points are more than the dot slots, so build has to drop the surplus instead of writing
    // past them.
    for (int i = 0; i < 310; ++i) table.push_back(Vec2(static_cast<float>(i), 0.f));
    engine::RefPtr<engine::Node> parent = engine::Node::create();
    GlitterDots dots;
    dots.build(parent.get(), table, 1.f);
    EXPECT_EQ(dots.size(), GlitterDots::kMaxDots);
    for (size_t i = 0; i < dots.size(); ++i) {
        EXPECT_EQ(dots.dot(i)->getNumberOfRunningActions(), 1u);
        bool known = false;
        // The test accepts whichever entry of kTints a dot received, so it does not depend on how
        // the tint is picked.
        for (const engine::Color3B& c : GlitterDots::kTints) known = known || dots.dot(i)->getColor() == c;
        EXPECT_TRUE(known) << i;
    }
    // The index one past the last slot gives null and not a dot.
    EXPECT_EQ(dots.dot(GlitterDots::kMaxDots), nullptr);
}

}  // namespace
