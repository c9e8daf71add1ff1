// isObjectIntersect across node spaces (direct children by their transformed box, deeper nodes
// by their unscaled size centred on their converted position; edges inside) and
// getFormatedString with good and bad patterns.
#include <string>
#include <vector>

#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "kit/Helpers.h"
#include "tests/support/Headless.h"

using namespace engine;
using testsupport::Headless;

namespace {

// Probes isObjectIntersect with points on, just inside and just outside the expected edges, then
// checks the file name patterns and label creation from the same helpers. The fixture builds a
// small node tree in which one node is a direct child of the tested space and another lies a level
// deeper, since the two are measured by different rules. check() runs a table of these cases
// against one node, with the points given in the coordinates of that space.
struct HitCase {
    const char* what;
    Vec2 point;
    bool hit;
};

class KitHitTest : public Headless {
protected:
    Node* space = nullptr;
    Node* direct = nullptr;     // child of space: 100 x 50 at (200, 300), scale 2, anchor centre
    Node* holder = nullptr;     // child of space at (100, 100), scale 2
    Node* nested = nullptr;     // child of holder at (50, 50): 40 x 20, scale 2

    void SetUp() override {
        Headless::SetUp();
        Scene* scene = Scene::create();
        space = Node::create();
        space->setPosition(30, 40);  // the space is not the world: conversions must go through it
        scene->addChild(space);
        direct = Node::create();
        direct->setContentSize(Size(100, 50));
        direct->setAnchorPoint(Vec2(0.5f, 0.5f));
        direct->setPosition(200, 300);
        direct->setScale(2.f);
        space->addChild(direct);
        // The holder has no size of its own. It is there to shift and scale the nested node's
        // position: 100 + 2 * 50 = 200 on both axes.
        holder = Node::create();
        holder->setPosition(100, 100);
        holder->setScale(2.f);
        space->addChild(holder);
        nested = Node::create();
        nested->setContentSize(Size(40, 20));
        nested->setAnchorPoint(Vec2(0.5f, 0.5f));
        nested->setPosition(50, 50);
        nested->setScale(2.f);
        holder->addChild(nested);
        runScene(scene);
    }

    // The points are in the coordinates of space, not of the world. The nested node's centre is
    // (200, 200) here but (230, 240) in the world, so a test that mixed the two up would miss it.
    void check(Node* object, const std::vector<HitCase>& cases) {
        for (const HitCase& c : cases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(isObjectIntersect(c.point, object, space), c.hit);
        }
    }
};

// The size is doubled around the centre: 200 - 100 * 2 / 2 = 100 on the left and 300 - 50 * 2 / 2
// = 250 at the bottom. Points exactly on an edge count as hits, and 0.05 beyond it is already a
// miss.
TEST_F(KitHitTest, DirectChildUsesItsScaledBox) {
    // box: x 100..300, y 250..350
    check(direct, {
                      {"centre", {200, 300}, true},
                      {"lower-left corner", {100, 250}, true},
                      {"upper-right corner", {300, 350}, true},
                      {"on the left edge", {100, 300}, true},
                      {"just right of the box", {300.05f, 300}, false},
                      {"just above the box", {200, 350.05f}, false},
                      {"inside the unscaled size only", {200, 322}, true},
                  });
}

// The scaled box of 200 x 100 becomes 100 x 200 around the same centre. One point lies only in the
// turned box and one only in the unturned box, so ignoring the rotation fails both ways.
TEST_F(KitHitTest, DirectChildUsesItsRotatedBox) {
    direct->setRotation(90.f);
    // turned a quarter: x 150..250, y 200..400
    check(direct, {
                      {"inside the turned box only", {240, 390}, true},
                      {"inside the unturned box only", {290, 300}, false},
                      {"centre", {200, 300}, true},
                  });
}

TEST_F(KitHitTest, NestedChildUsesItsUnscaledSizeAroundItsConvertedPosition) {
    // position (50, 50) in holder is (200, 200) in space; 40 x 20 around it: x 180..220, y 190..210,
    // whatever the scales of the object and of its parent
    check(nested, {
                      {"converted centre", {200, 200}, true},
                      {"lower-left corner", {180, 190}, true},
                      {"upper-right corner", {220, 210}, true},
                      {"right edge", {220, 200}, true},
                      {"inside the scaled size only", {230, 200}, false},
                      {"just above", {200, 210.05f}, false},
                      {"the unconverted position", {50, 50}, false},
                  });
}

// With anchor (0, 0) a box drawn from the position would reach up and right from (200, 200). The
// hit at (181, 191) and the miss at (235, 215) show that the area remains x 180..220, y 190..210.
TEST_F(KitHitTest, NestedChildIgnoresItsAnchorAndRotation) {
    nested->setAnchorPoint(Vec2(0, 0));
    nested->setRotation(45.f);
    check(nested, {
                      {"centred on the position all the same", {181, 191}, true},
                      {"where the anchored box would reach", {235, 215}, false},
                  });
}

// The point is the centre of the direct child, a sure hit with both nodes present, so the false
// results come from the null node alone.
TEST_F(KitHitTest, MissingNodesNeverHit) {
    EXPECT_FALSE(isObjectIntersect({200, 300}, nullptr, space));
    EXPECT_FALSE(isObjectIntersect({200, 300}, direct, nullptr));
}

// A pattern is filled only if it has exactly one plain int conversion; flags and width such as
// %02d are allowed, and %% becomes a single percent sign. Any other pattern comes back unchanged,
// so a %s or %ld never reads an argument of the wrong type.
TEST(KitFormatedString, FillsTheOneIntegerConversion) {
    struct Case {
        const char* pattern;
        int n;
        const char* expected;
    };
    const Case cases[] = {
        {"tap sparkle %d.mp3", 3, "tap sparkle 3.mp3"},
        {"P2_ButtonOff%d.png", 12, "P2_ButtonOff12.png"},
        {"Levle_No%d.png", -1, "Levle_No-1.png"},
        {"Frame_%02d.png", 7, "Frame_07.png"},
        {"100%% juice %d.png", 2, "100% juice 2.png"},
        {"no conversion.png", 5, "no conversion.png"},
        {"%d and %d.png", 5, "%d and %d.png"},
        {"name %s.png", 5, "name %s.png"},
        {"wide %*d.png", 5, "wide %*d.png"},
        {"long %ld.png", 5, "long %ld.png"},
        {"trailing %", 5, "trailing %"},
    };
    testsupport::LogCapture logs;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(getFormatedString(c.pattern, c.n), c.expected);
    }
    // One log entry for each of the six patterns that were refused: none, two, %s, %*d, %ld and a
    // lone % at the end. The five good patterns log nothing.
    EXPECT_EQ(logs.count("getFormatedString"), 6u);
}

// Uses the fixture for its running engine and none of its nodes. The label's anchor is (0.5, 0.7),
// not the centre, so the given point lies above the middle of the text.
TEST_F(KitHitTest, CreateLabelPlacesATaggedLabelAtZOne) {
    auto* layer = Layer::create();
    Label* label = createLabel(layer, "Do you want to exit?", "arial.ttf", 384, 600, 40, Color3B::WHITE, 77);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getParent(), layer);
    EXPECT_EQ(label->getLocalZOrder(), 1);
    EXPECT_EQ(label->getTag(), 77);
    EXPECT_EQ(label->getPosition(), Vec2(384, 600));
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.7f));
    EXPECT_FLOAT_EQ(label->getScaleX(), 1.f);
    EXPECT_FLOAT_EQ(label->getScaleY(), 1.f);
    EXPECT_EQ(label->getColor(), Color3B::WHITE);
    EXPECT_EQ(label->getString(), "Do you want to exit?");
    // the font is absent here: the fallback still measures the text
    EXPECT_GT(label->getContentSize().width, 0.f);
    // Without a parent no label is made, so callers that may pass null must check the result.
    EXPECT_EQ(createLabel(nullptr, "x", "arial.ttf", 0, 0, 10, Color3B::WHITE, 1), nullptr);
}

}  // namespace
