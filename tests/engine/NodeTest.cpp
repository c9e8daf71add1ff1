// Nodes: transforms, bounding boxes, space conversions, draw order, identity look-ups, colour and
// opacity, and the life cycle of subtrees.
#include <cmath>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/director/TransitionFade.h"
#include "engine/input/EventDispatcher.h"
#include "engine/scheduler/Scheduler.h"
#include "tests/engine/Probes.h"
#include "tests/support/Headless.h"

using namespace engine;
using probes::WatchedNode;

namespace {

// Compares the four parts one by one, so a failure names the coordinate that is off. The tolerance
// is absolute, 0.001 by default, because the boxes come out of float sines and products.
void expectRectNear(const Rect& got, const Rect& want, float tol = 1e-3f) {
    EXPECT_NEAR(got.origin.x, want.origin.x, tol);
    EXPECT_NEAR(got.origin.y, want.origin.y, tol);
    EXPECT_NEAR(got.size.width, want.size.width, tol);
    EXPECT_NEAR(got.size.height, want.size.height, tol);
}

void expectVecNear(const Vec2& got, const Vec2& want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
}

// Sends the rect from (0, 0) to the content size through the full chain of parents, which gives
// the upright box in world space. getBoundingBox, used by the BoxCase table, stops at the parent's
// space instead.
Rect worldBox(const Node* n) {
    return n->getNodeToWorldTransform().apply(Rect(Vec2::ZERO, n->getContentSize()));
}

// The position is where the anchor point lands in the parent, not the lower-left corner: box(100,
// 200, 40, 20, kCentre) covers x 80 to 120 and y 190 to 210.
Node* box(float x, float y, float w, float h, Vec2 anchor) {
    auto* n = Node::create();
    n->setPosition(x, y);
    n->setContentSize(Size(w, h));
    n->setAnchorPoint(anchor);
    return n;
}

struct BoxCase {
    const char* name;
    // A maker rather than a finished node, because the table is built at static initialisation,
    // before a fixture has been set up. The node is created when the test body calls it.
    std::function<Node*()> make;
    Rect expected;  // in the parent's space
};

const Vec2 kCentre(0.5f, 0.5f);

const BoxCase kBoxes[] = {
    {"BottomLeftAnchor", [] { return box(100, 200, 40, 20, Vec2(0, 0)); }, Rect(100, 200, 40, 20)},
    {"CentreAnchor", [] { return box(100, 200, 40, 20, kCentre); }, Rect(80, 190, 40, 20)},
    {"TopRightAnchorScaledTwice",
     [] {
         // The anchor stays at (100, 200) while the box grows to 80 x 40 down and to the left, so
         // its origin is (100 - 80, 200 - 40) = (20, 160).
         auto* n = box(100, 200, 40, 20, Vec2(1, 1));
         n->setScale(2);
         return n;
     },
     Rect(20, 160, 80, 40)},
    {"ZeroScaleIsAnEmptyBoxAtTheAnchor",
     [] {
         // The whole content collapses onto the anchor, so the origin is (100, 200) and not the
         // unscaled corner (80, 190).
         auto* n = box(100, 200, 40, 20, kCentre);
         n->setScale(0);
         return n;
     },
     Rect(100, 200, 0, 0)},
    {"ZeroScaleYIsFlat",
     [] {
         // Only the height collapses: y 190 to 210 becomes 200, while x keeps its span of 80 to
         // 120.
         auto* n = box(100, 200, 40, 20, kCentre);
         n->setScaleY(0);
         return n;
     },
     Rect(80, 200, 40, 0)},
    {"NegativeScaleXMirrorsAboutTheAnchor",
     [] {
         // The content's x span of 0 to 40 turns into -40 to 0, hence 60 to 100 in the parent. The
         // box must come back with a positive width, not as origin 100 and width -40.
         auto* n = box(100, 200, 40, 20, Vec2(0, 0));
         n->setScaleX(-1);
         return n;
     },
     Rect(60, 200, 40, 20)},
    {"NegativeScalesAboutTheCentre",
     [] {
         // The width doubles about x = 100 to span 60 to 140. The flip in y maps 190 to 210 onto
         // itself, so that sign leaves no trace in the box.
         auto* n = box(100, 200, 40, 20, kCentre);
         n->setScale(-2, -1);
         return n;
     },
     Rect(60, 190, 80, 20)},
    {"RotatedQuarterTurnClockwise",
     [] {
         // Width and height swap about the centre, giving 90 to 110 by 180 to 220. A turn the
         // other way would give the same box; the RotatedParent case further down pins the
         // direction.
         auto* n = box(100, 200, 40, 20, kCentre);
         n->setRotation(90);
         return n;
     },
     Rect(90, 180, 20, 40)},
    {"RotatedEighthTurn",
     [] {
         // Half the diagonal of a 40 x 40 square is 20 times the root of 2, or 28.28427, and the
         // box reaches that far from the centre on each side.
         auto* n = box(100, 200, 40, 40, kCentre);
         n->setRotation(45);
         return n;
     },
     Rect(100 - 28.28427f, 200 - 28.28427f, 56.56854f, 56.56854f)},
    {"SkewX",
     [] {
         // The tangent of 45 degrees is 1, so the top edge slides right by the full height of 10
         // and the box widens from 10 to 20.
         auto* n = box(0, 0, 10, 10, Vec2(0, 0));
         n->setSkewX(45);
         return n;
     },
     Rect(0, 0, 20, 10)},
    {"ScaleAppliesAfterSkew",
     [] {
         // The order shows in the width: skewing first gives 20, which the scale doubles to 40.
         // Scaling first would give 20 plus a slide of 10, which is 30.
         auto* n = box(0, 0, 10, 10, Vec2(0, 0));
         n->setSkewX(45);
         n->setScale(2, 1);
         return n;
     },
     Rect(0, 0, 40, 10)},
    {"LayerPositionIsItsLowerLeftCorner",
     [] {
         // No content size is set here, so the expected 768 x 1024 is the size a layer has from
         // its creation.
         auto* l = Layer::create();
         l->setPosition(10, 20);
         return l;
     },
     Rect(10, 20, 768, 1024)},
    {"LayerScalesAboutItsCentre",
     [] {
         // The centre is (10 + 384, 20 + 512) = (394, 532). Half of the 384 x 512 box lies on
         // either side of it, so the origin is (202, 276).
         auto* l = Layer::create();
         l->setPosition(10, 20);
         l->setScale(0.5f);
         return l;
     },
     Rect(202, 276, 384, 512)},
    {"SceneSqueezedFromItsBottomCentre",
     [] {
         // With the anchor on the bottom edge that edge stays at y = 0, and only the height
         // shrinks: 1024 * 0.91 = 931.84.
         auto* s = Scene::create();
         s->setAnchorPoint(Vec2(0.5f, 0));
         s->setScaleY(0.91f);
         return s;
     },
     Rect(0, 0, 768, 931.84f)},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BoxCase. Without it a failing parameter is printed as raw bytes.
void PrintTo(const BoxCase& c, std::ostream* os) { *os << c.name; }

class BoundingBox : public testsupport::Headless, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoundingBox, IsTheBoxOfTheTransformedContent) {
    // The node is not added to a parent, so the box depends on its own transform alone.
    Node* n = GetParam().make();
    expectRectNear(n->getBoundingBox(), GetParam().expected);
    n->setVisible(false);
    expectRectNear(n->getBoundingBox(), GetParam().expected);  // hidden nodes keep their box
}

// The case name becomes the end of the test name, so names must be unique within the table and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, BoundingBox, ::testing::ValuesIn(kBoxes),
                         [](const ::testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });

class NodeTest : public testsupport::Headless {};

TEST_F(NodeTest, BoxesContainTheirEdgesAndEmptyBoxesNothing) {
    // Spans 10 to 30 on both axes, so (30, 30) is the far corner and still counts as inside.
    Rect r(10, 10, 20, 20);
    EXPECT_TRUE(r.containsPoint(Vec2(10, 10)));
    EXPECT_TRUE(r.containsPoint(Vec2(30, 30)));
    EXPECT_TRUE(r.containsPoint(Vec2(30, 15)));
    EXPECT_FALSE(r.containsPoint(Vec2(30.01f, 15)));
    auto* flat = box(100, 200, 40, 20, kCentre);
    // The box shrinks to zero size at exactly (100, 200). Inclusive edges alone would make that
    // point a hit, so an empty box needs its own rule: it contains nothing.
    flat->setScale(0);
    EXPECT_FALSE(flat->getBoundingBox().containsPoint(Vec2(100, 200)));
    // The two rects share just the corner (30, 30), and touching counts as intersecting. One unit
    // further right leaves a gap.
    EXPECT_TRUE(r.intersectsRect(Rect(30, 30, 5, 5)));
    EXPECT_FALSE(r.intersectsRect(Rect(31, 30, 5, 5)));
    // The nearest point of the rect is (30, 20), exactly 5 away, so touching counts here too. For
    // (35, 35) the nearest point is the corner (30, 30), about 7.07 away, though the circle's own
    // bounding square would touch it.
    EXPECT_TRUE(r.intersectsCircle(Vec2(35, 20), 5));
    EXPECT_FALSE(r.intersectsCircle(Vec2(35, 35), 5));
}

TEST_F(NodeTest, NestedTransformsCompose) {
    struct Case {
        const char* name;
        // The root is a plain node without a scene above it, so world space here is the root's
        // space.
        std::function<Node*(Node* root)> make;  // returns the innermost node
        Rect world;
        Vec2 localPoint, worldPoint;
    };
    const Case cases[] = {
        {"ScaledParent",
         [](Node* root) {
             // The child's origin lands at 300 + 2 * 10 = 320 on both axes. Its local (40, 20)
             // goes to (300 + 2 * 50, 300 + 2 * 30) = (400, 360).
             auto* p = box(300, 300, 10, 10, Vec2(0, 0));
             p->setScale(2);
             root->addChild(p);
             auto* c = box(10, 10, 40, 20, Vec2(0, 0));
             p->addChild(c);
             return c;
         },
         Rect(320, 320, 80, 40), Vec2(40, 20), Vec2(400, 360)},
        {"RotatedParent",
         [](Node* root) {
             // Positive rotation is clockwise, so (10, 0) in the parent becomes (0, -10) and lands
             // at (100, 90). The other direction would put it at (100, 110).
             auto* p = box(100, 100, 0, 0, Vec2(0, 0));
             p->setRotation(90);
             root->addChild(p);
             auto* c = box(10, 0, 10, 10, Vec2(0, 0));
             p->addChild(c);
             return c;
         },
         Rect(100, 80, 10, 10), Vec2(0, 0), Vec2(100, 90)},
        {"SqueezedLayerInSqueezedScene",
         [](Node* root) {
             // The layer squeezes about its centre at y = 512, the scene about its bottom edge. So
             // y = 1280 becomes 512 + 768 * 0.8 = 1126.4, then 1126.4 * 0.91 = 1025.024. The
             // height is 50 * 0.8 * 0.91 = 36.4.
             auto* scene = Scene::create();
             scene->setAnchorPoint(Vec2(0.5f, 0));
             scene->setScaleY(0.91f);
             root->addChild(scene);
             auto* layer = Layer::create();
             layer->setScaleY(0.8f);
             scene->addChild(layer);
             auto* c = box(384, 1280, 100, 50, kCentre);
             layer->addChild(c);
             return c;
         },
         Rect(334, 1006.824f, 100, 36.4f), Vec2(50, 25), Vec2(384, 1025.024f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* root = Node::create();
        Node* n = c.make(root);
        expectRectNear(worldBox(n), c.world);
        expectVecNear(n->convertToWorldSpace(c.localPoint), c.worldPoint);
        expectVecNear(n->convertToNodeSpace(c.worldPoint), c.localPoint);
        // Points far outside the content must survive the round trip too: the conversions are not
        // limited to the node's box.
        for (Vec2 p : {Vec2(0, 0), Vec2(13, -7), Vec2(-250, 900)})
            expectVecNear(n->convertToNodeSpace(n->convertToWorldSpace(p)), p);
    }
}

TEST_F(NodeTest, AnchorRelativeConversions) {
    auto* parent = box(200, 300, 0, 0, Vec2(0, 0));
    parent->setScale(2);
    auto* n = box(50, 50, 40, 20, kCentre);
    parent->addChild(n);
    // The anchor (20, 10) of the node sits at the node's position in the parent: (50, 50) -> world (300, 400).
    expectVecNear(n->convertToWorldSpaceAR(Vec2(0, 0)), Vec2(300, 400));
    expectVecNear(n->convertToNodeSpaceAR(Vec2(300, 400)), Vec2(0, 0));
    // Without the anchor variant the same world point is measured from the node's lower-left
    // corner, which gives the anchor's own offset.
    expectVecNear(n->convertToNodeSpace(Vec2(300, 400)), Vec2(20, 10));
    // The world offset from the anchor is (10, 4), and the parent's scale of 2 halves it.
    expectVecNear(n->convertToNodeSpaceAR(Vec2(310, 404)), Vec2(5, 2));
}

TEST_F(NodeTest, ChildrenDrawByLocalZThenArrival) {
    auto* p = WatchedNode::create(&rec, "P");
    std::map<std::string, WatchedNode*> c;
    for (auto [name, z] : {std::pair{"a", 0}, {"b", -1}, {"c", 0}, {"d", 1}, {"e", -1}}) {
        c[name] = WatchedNode::create(&rec, name);
        p->addChild(c[name], z);
    }
    auto drawOrder = [&] {
        // Clearing first makes each call return the draws of one visit, not a growing history.
        rec.clear();
        p->visit(nullptr, AffineTransform::IDENTITY, 0);
        return rec.names();
    };
    // Children with a negative z draw before their parent, zero and above after it. Equal values
    // keep the order of adding: b before e, a before c.
    EXPECT_EQ(drawOrder(), (std::vector<std::string>{"b draw", "e draw", "P draw", "a draw", "c draw", "d draw"}));
    c["a"]->setLocalZOrder(0);  // re-set: moves to the end of its equals
    EXPECT_EQ(drawOrder(), (std::vector<std::string>{"b draw", "e draw", "P draw", "c draw", "a draw", "d draw"}));
    // Moving d to -1 places it behind b and e, which already hold that value.
    p->reorderChild(c["d"], -1);
    EXPECT_EQ(drawOrder(), (std::vector<std::string>{"b draw", "e draw", "d draw", "P draw", "c draw", "a draw"}));
    c["e"]->setVisible(false);
    // Hiding a node hides its whole subtree, so the new child must not turn up in the list either.
    c["e"]->addChild(WatchedNode::create(&rec, "under e"));
    EXPECT_EQ(drawOrder(), (std::vector<std::string>{"b draw", "d draw", "P draw", "c draw", "a draw"}));
    // The child list itself ends up in draw order: a was added first, yet b leads because of its
    // lower z.
    EXPECT_EQ(p->getChildren().front(), c["b"]);
}

TEST_F(NodeTest, LookUpByTagAndNameAmongDirectChildren) {
    auto* p = Node::create();
    auto* n = Node::create();
    EXPECT_EQ(n->getTag(), Node::INVALID_TAG);
    EXPECT_EQ(n->getName(), "");
    auto* first = Node::create();
    auto* second = Node::create();
    auto* deep = Node::create();
    // Two children share tag 5 on purpose: look-up and removal both take the first match, and one
    // removal leaves the second child in place.
    p->addChild(first, 0, 5);
    p->addChild(second, 0, 5);
    // A grandchild, so searching p for tag 9 must find nothing.
    first->addChild(deep, 0, 9);
    p->addChild(n, 0, std::string("named"));
    EXPECT_EQ(p->getChildByTag(5), first);
    EXPECT_EQ(p->getChildByTag(9), nullptr);
    EXPECT_EQ(p->getChildByName("named"), n);
    p->removeChildByTag(5);
    EXPECT_EQ(p->getChildByTag(5), second);
    p->removeChildByName("named");
    EXPECT_EQ(p->getChildByName("named"), nullptr);
    EXPECT_EQ(p->getChildrenCount(), 1u);
}

TEST_F(NodeTest, OpacityAndColourCascadeOnlyWhenAsked) {
    auto* p = Node::create();
    auto* c = Node::create();
    p->addChild(c);
    p->setOpacity(100);
    c->setOpacity(200);
    p->setColor(Color3B(255, 0, 128));
    EXPECT_EQ(c->getDisplayedOpacity(), 200);
    EXPECT_EQ(c->getDisplayedColor(), Color3B::WHITE);
    // Both values were set before the switch is turned on, so enabling the cascade has to
    // recompute what the child displays, without another setter call.
    p->setCascadeOpacityEnabled(true);
    p->setCascadeColorEnabled(true);
    EXPECT_EQ(c->getDisplayedOpacity(), 78);  // 200 * 100 / 255
    EXPECT_EQ(c->getDisplayedColor(), Color3B(255, 0, 128));
    // The cascade changes the displayed value alone. The child's own 200 is kept, which is how
    // switching the cascade off can bring it back.
    EXPECT_EQ(c->getOpacity(), 200);
    p->setCascadeOpacityEnabled(false);
    EXPECT_EQ(c->getDisplayedOpacity(), 200);
}

class NodeLifeCycle : public testsupport::Headless {
protected:
    Scene* scene = nullptr;
    void SetUp() override {
        Headless::SetUp();
        // With a scene already running, addChild on it enters the new nodes at once, which the
        // tests built on this fixture rely on.
        scene = runScene(Scene::create());
    }
};

TEST_F(NodeLifeCycle, AddingToARunningParentEntersTheSubtreeAtOnce) {
    auto* p = WatchedNode::create(&rec, "p");
    p->addChild(WatchedNode::create(&rec, "c"));
    scene->addChild(p);
    EXPECT_TRUE(p->isRunning());
    // Entering takes two passes over the subtree, parent before child in each: all enter first,
    // then all hear that entering has finished. Leaving takes three passes in the same manner.
    EXPECT_EQ(rec.names(), (std::vector<std::string>{"p enter", "c enter", "p enter-finished", "c enter-finished"}));
    rec.clear();
    p->removeFromParent();
    EXPECT_EQ(rec.names(), (std::vector<std::string>{"p exit-started", "c exit-started", "p exit", "c exit",
                                                     "p cleanup", "c cleanup"}));
}

TEST_F(NodeLifeCycle, ChildAddedWhileItsParentEntersIsEnteredToo) {
    auto* p = Node::create();
    auto* first = WatchedNode::create(&rec, "first");
    p->addChild(first);
    first->onEvent = [&](const std::string& what) {
        // Adds to the child list while p is still entering its children. The late node must be
        // neither skipped nor entered twice, hence the exact counts below. The check on the event
        // keeps later events from adding more nodes.
        if (what == "enter") p->addChild(WatchedNode::create(&rec, "late"));
    };
    scene->addChild(p);
    EXPECT_EQ(rec.count("late enter"), 1u);
    EXPECT_EQ(rec.count("late enter-finished"), 1u);
    EXPECT_TRUE(p->getChildren().back()->isRunning());
}

TEST_F(NodeLifeCycle, ChildAddedDuringAnEnteringTransitionHearsOfItsEndOnce) {
    RefPtr<Scene> next = Scene::create();
    director()->replaceScene(TransitionFade::create(0.5f, next.get()));
    // step counts frames and advance counts seconds, so two frames leave the half-second fade
    // unfinished, while the advance of 1.0 below runs past its end.
    step(2);  // the transition runs; the incoming scene has entered
    ASSERT_TRUE(next->isRunning());
    auto* child = WatchedNode::create(&rec, "child", nullptr);
    child->setName("child");
    next->addChild(child, 0, std::string("child"));
    EXPECT_EQ(rec.names(), (std::vector<std::string>{"child enter"}));
    advance(1.0);
    ASSERT_EQ(director()->getRunningScene(), next.get());
    EXPECT_EQ(rec.names(), (std::vector<std::string>{"child enter", "child enter-finished"}));
    auto* late = WatchedNode::create(&rec, "late", nullptr);
    next->addChild(late);
    EXPECT_EQ(rec.count("late enter-finished"), 1u) << "after the transition a new child hears of it at once";
}

TEST_F(NodeLifeCycle, ANameGivenOnAddIsThereWhenTheChildEnters) {
    auto* child = WatchedNode::create(nullptr, "c");
    std::string nameAtEnter;
    child->onEvent = [&](const std::string& what) {
        // Reads the name from inside the enter event, so the test fails if addChild names the node
        // only after entering it.
        if (what == "enter") nameAtEnter = child->getName();
    };
    scene->addChild(child, 0, std::string("named"));
    EXPECT_EQ(nameAtEnter, "named");
}

TEST_F(NodeLifeCycle, RemovedWithCleanupKeepsNoActionsOrTimers) {
    // The scene's reference goes away on removal, so this one keeps p, and through it its child c,
    // alive for the checks and for the return.
    RefPtr<WatchedNode> p = WatchedNode::create(nullptr, "p");
    auto* c = WatchedNode::create(nullptr, "c");
    p->addChild(c);
    scene->addChild(p.get());
    // Parent and child each get one of every kind of work, to show that cleanup reaches down the
    // subtree.
    for (WatchedNode* n : {p.get(), c}) {
        n->runAction(MoveBy::create(1.f, Vec2(10, 0)));
        n->runAction(RepeatForever::create(DelayTime::create(0.1f)));
        n->schedule([&](float) { rec.mark("timer"); }, 0.1f, "t");
        n->schedule(schedule_selector(WatchedNode::tick), 0.2f);
        n->onUpdate = [&](float) { rec.mark("update"); };
        n->scheduleUpdate();
    }
    step(5);
    p->removeFromParent();
    rec.clear();
    Scheduler* s = director()->getScheduler();
    for (WatchedNode* n : {p.get(), c}) {
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
        EXPECT_FALSE(n->isScheduled("t"));
        EXPECT_FALSE(n->isScheduled(schedule_selector(WatchedNode::tick)));
        EXPECT_FALSE(s->isUpdateScheduled(n));
    }
    // Looks at the scheduler's total, so a timer left behind under another target would show up as
    // well.
    EXPECT_EQ(s->timerCount(), 0u);
    // Coming back must not revive anything. The record was cleared after the removal, so whatever
    // it holds now acted later.
    scene->addChild(p.get());
    step(30);
    EXPECT_TRUE(rec.names().empty());
}

TEST_F(NodeLifeCycle, RemovedWithoutCleanupPausesAndResumesOnReturn) {
    RefPtr<Node> n = Node::create();
    scene->addChild(n.get());
    n->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    // Given no interval, the timer fires every frame, which is why 30 more frames must add exactly
    // 30 calls.
    n->schedule([&](float) { rec.mark("timer"); }, "t");
    step(31);
    n->removeFromParentAndCleanup(false);
    const float x = n->getPositionX();
    const size_t calls = rec.count("timer");
    step(30);
    EXPECT_EQ(n->getPositionX(), x);
    EXPECT_EQ(rec.count("timer"), calls);
    scene->addChild(n.get());
    step(30);
    // The 31 frames before and the 30 after the break add up to the full second of movement, so
    // the time spent outside the tree was not counted.
    EXPECT_NEAR(n->getPositionX(), 60.f, 1e-3);
    EXPECT_EQ(rec.count("timer"), calls + 30);
}

TEST_F(NodeLifeCycle, PauseAffectsTheNodeButNotItsChildren) {
    auto* p = Node::create();
    auto* c = Node::create();
    p->addChild(c);
    scene->addChild(p);
    p->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    c->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    p->pause();
    step(31);
    EXPECT_EQ(p->getPositionX(), 0.f);
    // The first of the 31 frames merely starts the action, and the other 30 cover half of the 60
    // units.
    EXPECT_NEAR(c->getPositionX(), 30.f, 1e-3);
    p->resume();
    step(1);
    EXPECT_GT(p->getPositionX(), 0.f);
}

// What a node runs: made before or after its pause(), it holds until resume().
enum class Made { Action, Timer, SelectorTimer, Update, Listener };

struct PauseCase {
    const char* name;
    std::vector<Made> before;  // made on the running node before pause()
    std::vector<Made> after;   // made while it is paused
};

void PrintTo(const PauseCase& c, std::ostream* os) { *os << c.name; }

class PauseHolds : public NodeLifeCycle, public ::testing::WithParamInterface<PauseCase> {
protected:
    /// Makes one thing on the node; it leaves a trace in `rec` each time it acts.
    void make(WatchedNode* n, Made m) {
        switch (m) {
            // An action leaves no mark in the record; activity() notices it through the node's
            // changed position.
            case Made::Action: n->runAction(MoveBy::create(1.f, Vec2(60, 0))); break;
            case Made::Timer: n->schedule([this](float) { rec.mark("timer"); }, "t"); break;
            case Made::SelectorTimer:
                n->onTick = [this](float) { rec.mark("tick"); };
                n->schedule(schedule_selector(WatchedNode::tick));
                break;
            case Made::Update:
                n->onUpdate = [this](float) { rec.mark("update"); };
                n->scheduleUpdate();
                break;
            case Made::Listener: {
                auto* l = EventListenerTouchOneByOne::create();
                l->onTouchBegan = [this](Touch*, Event*) {
                    rec.mark("touch");
                    return true;
                };
                // Ties the listener to the node, so that the node's pause and resume also govern
                // its touches.
                n->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, n);
                break;
            }
        }
    }
    /// Traces left by everything made on the node in one frame and one tap.
    size_t activity(WatchedNode* n, float& x) {
        rec.clear();
        step(1);
        tap(100, 100);
        // x carries the position from one call to the next. Each thing made by make() should add
        // one trace per call, so the result can be compared with the number of things made.
        const bool moved = n->getPositionX() != x;
        x = n->getPositionX();
        return rec.entries().size() + (moved ? 1 : 0);
    }
};

TEST_P(PauseHolds, UntilResume) {
    const PauseCase& c = GetParam();
    auto* n = WatchedNode::create(nullptr, "n");
    scene->addChild(n);
    for (Made m : c.before) make(n, m);
    n->pause();
    for (Made m : c.after) make(n, m);
    float x = n->getPositionX();
    for (int frame = 0; frame < 10; ++frame) EXPECT_EQ(activity(n, x), 0u) << "paused, frame " << frame;
    EXPECT_TRUE(n->isPaused());
    n->resume();
    step(1);  // a new timer does not count its first tick
    // An exact count catches both work that was lost during the pause and work that resume()
    // started twice.
    EXPECT_EQ(activity(n, x), c.before.size() + c.after.size()) << rec.names().size();
}

const PauseCase kPauseCases[] = {
    {"ActionBefore", {Made::Action}, {}},
    {"ActionAfter", {}, {Made::Action}},
    {"TimerBefore", {Made::Timer}, {}},
    {"TimerAfter", {}, {Made::Timer}},
    {"SelectorTimerAfter", {}, {Made::SelectorTimer}},
    {"UpdateAfter", {}, {Made::Update}},
    {"ListenerBefore", {Made::Listener}, {}},
    {"ListenerAfter", {}, {Made::Listener}},
    {"TimerThenListenerAfter", {}, {Made::Timer, Made::Listener}},
    {"ActionBeforeTimerAfter", {Made::Action}, {Made::Timer}},
    {"EverythingAfter", {}, {Made::Action, Made::Timer, Made::SelectorTimer, Made::Update, Made::Listener}},
};

INSTANTIATE_TEST_SUITE_P(Cases, PauseHolds, ::testing::ValuesIn(kPauseCases),
                         [](const ::testing::TestParamInfo<PauseCase>& i) { return std::string(i.param.name); });

TEST_F(NodeLifeCycle, PausedNodeThatLeavesAndReturnsRunsAgain) {
    // Entering a running tree resumes the node, as it always did; what was made while it was
    // paused starts with it.
    RefPtr<Node> n = Node::create();
    scene->addChild(n.get());
    n->pause();
    // Made while the node is paused, so it may not start until the node enters the scene again,
    // which lifts the pause without a resume() call.
    n->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    n->removeFromParentAndCleanup(false);
    scene->addChild(n.get());
    EXPECT_FALSE(n->isPaused());
    step(61);
    EXPECT_NEAR(n->getPositionX(), 60.f, 1e-3);
}

TEST_F(NodeLifeCycle, StopAllActionsLeavesTheChildrensActions) {
    auto* p = Node::create();
    auto* c = Node::create();
    p->addChild(c);
    scene->addChild(p);
    p->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    c->runAction(MoveBy::create(1.f, Vec2(60, 0)));
    p->stopAllActions();
    EXPECT_EQ(p->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(c->getNumberOfRunningActions(), 1u);
}

}  // namespace
