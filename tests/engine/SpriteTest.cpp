// Sprites, frames, frame animations and progress timers under the null renderer.
#include "engine/actions/ActionAnimate.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionProgressTimer.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Shaders.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Animation.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"
#include "tests/support/Headless.h"
#include "tests/support/Pictures.h"

using namespace engine;

namespace {

// Checks how sprites, frame animations and progress timers behave, mostly through sizes,
// rectangles and quads that can be read back without drawing anything. The set-up writes three
// white pictures of different sizes, so a sprite's content size tells which one it shows. Plain
// property tests set a value and read it back at once. Tests of actions first put the node in a
// running scene and then advance it frame by frame, where the first step of a new action adds no
// time. That is why their step counts are one higher than duration times frame rate.
class Sprites : public testsupport::Headless {
protected:
    void SetUp() override {
        Headless::SetUp();
        pictures.write("p40x20.png", 40, 20, Color4B::WHITE);
        pictures.write("p10x30.png", 10, 30, Color4B::WHITE);
        pictures.write("p8x8.png", 8, 8, Color4B::WHITE);
    }
    testsupport::Pictures pictures;
};

/// Counts colour updates the way a subclass (a hue sprite) sees them.
class CountingSprite : public Sprite {
public:
    // Hands out an autoreleased sprite, so a caller that wants to keep it must retain it or add it
    // to a parent. When the picture cannot be set up, the object is deleted directly, since it has
    // not reached the autorelease pool yet, and the caller gets null.
    static CountingSprite* create(const std::string& file) {
        auto* s = new CountingSprite();
        if (!s->initWithFile(file)) {
            delete s;
            return nullptr;
        }
        s->autorelease();
        return s;
    }
    int updates = 0;
    uint8_t lastOpacity = 0;

protected:
    // The base version still has to run, because this override takes its place in the virtual
    // call. Counting comes after it, so a recorded update is one that Sprite has already handled.
    void updateColor() override {
        Sprite::updateColor();
        ++updates;
        lastOpacity = _displayedOpacity;
    }
};

}  // namespace

TEST_F(Sprites, EveryWayOfMakingOneGivesTheExpectedPictureAndSize) {
    Texture2D* tex = director()->getTextureCache()->addImage("p40x20.png");
    // Each row pairs one way of creating a sprite with the size and texture rectangle it must end
    // up with. The size follows the rectangle, not the texture: Rect(5, 2, 10, 8) of the 40 x 20
    // picture gives 10 x 8.
    struct Case {
        const char* what;
        Sprite* sprite;
        Size size;
        Rect rect;
    } cases[] = {
        {"file", Sprite::create("p40x20.png"), {40, 20}, {0, 0, 40, 20}},
        {"file and rect", Sprite::create("p40x20.png", Rect(5, 2, 10, 8)), {10, 8}, {5, 2, 10, 8}},
        {"texture", Sprite::createWithTexture(tex), {40, 20}, {0, 0, 40, 20}},
        {"texture and rect", Sprite::createWithTexture(tex, Rect(0, 0, 4, 4)), {4, 4}, {0, 0, 4, 4}},
        {"frame", Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(tex, Rect(1, 1, 6, 7))), {6, 7},
         {1, 1, 6, 7}},
        {"nothing", Sprite::create(), {0, 0}, {0, 0, 0, 0}},
    };
    for (auto& c : cases) {
        // A null sprite ends the test here, before the lines below dereference it; the streamed
        // text names the row.
        ASSERT_NE(c.sprite, nullptr) << c.what;
        EXPECT_EQ(c.sprite->getContentSize(), c.size) << c.what;
        EXPECT_EQ(c.sprite->getTextureRect(), c.rect) << c.what;
        EXPECT_EQ(c.sprite->getAnchorPoint(), Vec2(0.5f, 0.5f)) << c.what;
    }
    // An unknown frame name gives null, not an empty sprite, so callers must check the result.
    EXPECT_EQ(Sprite::createWithSpriteFrameName("no such frame"), nullptr);
    SpriteFrameCache::getInstance()->addSpriteFrame(SpriteFrame::createWithTexture(tex, Rect(2, 3, 9, 5)), "piece");
    auto* named = Sprite::createWithSpriteFrameName("piece");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->getContentSize(), Size(9, 5));
    EXPECT_TRUE(named->isFrameDisplayed(SpriteFrameCache::getInstance()->getSpriteFrameByName("piece")));
}

TEST_F(Sprites, ChangingThePictureByFileFollowsTheNewPicture) {
    // Starts from a 5 x 5 part of the picture, so that the later switch to the full rectangle
    // shows up in the size.
    auto* s = Sprite::create("p40x20.png", Rect(0, 0, 5, 5));
    s->setPosition(100, 100);
    s->setTexture("p10x30.png");
    EXPECT_EQ(s->getContentSize(), Size(10, 30));
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 10, 30));
    EXPECT_EQ(s->getBoundingBox().size, Size(10, 30));
    // A texture alone keeps the rectangle; a sprite without a picture takes all of it.
    s->setTexture(director()->getTextureCache()->addImage("p8x8.png"));
    // The rectangle stays at 10 x 30 even though the new texture is just 8 x 8. Code that swaps
    // textures directly has to set the rectangle itself if the sizes differ.
    EXPECT_EQ(s->getContentSize(), Size(10, 30));
    auto* empty = Sprite::create();
    empty->setTexture(director()->getTextureCache()->addImage("p8x8.png"));
    EXPECT_EQ(empty->getContentSize(), Size(8, 8));
}

TEST_F(Sprites, FlippingMirrorsTheTextureCoordinatesOnly) {
    auto* s = Sprite::create("p40x20.png");
    auto* child = Sprite::create("p8x8.png");
    child->setPosition(3, 4);
    s->addChild(child);
    auto* scene = Scene::create();
    scene->addChild(s);
    runScene(scene);
    // A copy, not a reference: the comparisons below need the coordinates from before the flip.
    Quad before = s->getQuad();
    s->setFlippedX(true);
    // Mirroring swaps the u values of the left and right corners, while the x positions checked
    // below do not move.
    EXPECT_FLOAT_EQ(s->getQuad().tl.u, before.tr.u);
    EXPECT_FLOAT_EQ(s->getQuad().tr.u, before.tl.u);
    EXPECT_FLOAT_EQ(s->getQuad().tl.x, before.tl.x);  // the quad stays where it was
    // The same kind of change made through an action: it takes effect when the scene is stepped,
    // hence the step before the checks.
    s->runAction(FlipY::create(true));
    step(1);
    EXPECT_TRUE(s->isFlippedY());
    EXPECT_FLOAT_EQ(s->getQuad().tl.v, before.bl.v);
    // A flip is not passed on to children: neither the child's position nor its own flip flag
    // changes.
    EXPECT_EQ(child->getPosition(), Vec2(3, 4));
    EXPECT_FALSE(child->isFlippedX());
}

TEST_F(Sprites, VertexColoursArePremultipliedAndTheHookSeesEveryChange) {
    auto* s = CountingSprite::create("p8x8.png");
    // Creating the sprite may already have called the hook, so the test counts from here and not
    // from zero.
    int before = s->updates;
    s->setColor(Color3B(200, 100, 0));
    s->setOpacity(128);
    // Each channel is scaled by opacity / 255: 200 * 128 / 255 is about 100.4 and gives 100, 100
    // gives 50, and 0 stays 0. Alpha itself is stored as 128.
    EXPECT_EQ(s->getQuad().tl.color, Color4B(100, 50, 0, 128));
    // Two setters, two calls: each change reaches the hook once.
    EXPECT_EQ(s->updates, before + 2);
    EXPECT_EQ(s->lastOpacity, 128);
    // A fading parent with cascading opacity changes the displayed opacity of the sprite.
    auto* parent = Node::create();
    // Without this flag the parent's opacity would not be passed down, and the sprite would keep
    // showing 128.
    parent->setCascadeOpacityEnabled(true);
    parent->addChild(s);
    parent->setOpacity(0);
    EXPECT_EQ(s->lastOpacity, 0);
    EXPECT_EQ(s->getQuad().br.color, Color4B(0, 0, 0, 0));
}

TEST_F(Sprites, BlendFunctionsAndProgramStatesAreKeptPerSprite) {
    auto* a = Sprite::create("p8x8.png");
    auto* b = Sprite::create("p8x8.png");
    EXPECT_EQ(a->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    // Changes one of two sprites that share a picture; the other must keep the default, which
    // shows that the blend function does not live in the shared texture.
    a->setBlendFunc({GLBlend::ZERO, GLBlend::SRC_ALPHA});
    EXPECT_EQ(a->getBlendFunc(), (BlendFunc{GLBlend::ZERO, GLBlend::SRC_ALPHA}));
    EXPECT_EQ(b->getBlendFunc(), BlendFunc::ALPHA_PREMULTIPLIED);
    EXPECT_EQ(a->getGLProgram(), GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_COLOR));

    // A program built from source under a name is found again, without GL too.
    auto* cache = GLProgramCache::getInstance();
    // The name must be free at first, otherwise finding it later would not prove that addGLProgram
    // stored it.
    ASSERT_EQ(cache->getGLProgram("tinted"), nullptr);
    GLProgram* p = GLProgram::createWithByteArrays(shaders::positionTextureColor_vert, shaders::positionTextureColor_frag);
    cache->addGLProgram(p, "tinted");
    EXPECT_EQ(cache->getGLProgram("tinted"), p);
    auto* state = GLProgramState::create(p);
    state->setUniformFloat("u_amount", 0.25f);
    float m3[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    state->setUniformMat3("u_m", m3);
    // The callback body is empty because the test asks just whether one is registered, through
    // hasCallbacks() below.
    state->setUniformCallback("u_cb", [](GLProgram*, Uniform*) {});
    a->setGLProgramState(state);
    EXPECT_EQ(a->getGLProgramState(), state);
    // Setting a state also switches the program that the sprite reports, so the two cannot
    // disagree.
    EXPECT_EQ(a->getGLProgram(), p);
    float v = 0;
    EXPECT_TRUE(state->getUniformFloat("u_amount", &v));
    EXPECT_FLOAT_EQ(v, 0.25f);
    // A 3 x 3 matrix is kept as nine separate floats.
    EXPECT_EQ(state->getUniformFloats("u_m").size(), 9u);
    EXPECT_TRUE(state->hasCallbacks());
    // Changing the picture keeps the program.
    a->setTexture("p10x30.png");
    EXPECT_EQ(a->getGLProgramState(), state);
    EXPECT_EQ(GLProgram::createWithByteArrays("", "x"), nullptr);
}

TEST_F(Sprites, RotatedQuadsForParticles) {
    // The quad is centred on (10, 10), so its top-left corner starts at offset (-2, 1). A quarter
    // turn clockwise maps (x, y) to (y, -x), giving (1, 2) and so the point (11, 12). The
    // bottom-right corner goes from (2, -1) to (-1, -2), which is (9, 8).
    Quad q = Quad::makeRotated(Vec2(10, 10), Size(4, 2), 90.f, 0, 0, 1, 1, Color4B(1, 2, 3, 4));
    // Turned a quarter clockwise: the top-left corner goes to the top right.
    EXPECT_NEAR(q.tl.x, 11.f, 1e-5f);
    // The small tolerance is needed because sine and cosine of 90 degrees are not exact in
    // floating point.
    EXPECT_NEAR(q.tl.y, 12.f, 1e-5f);
    EXPECT_NEAR(q.br.x, 9.f, 1e-5f);
    EXPECT_NEAR(q.br.y, 8.f, 1e-5f);
    EXPECT_EQ(q.bl.color, Color4B(1, 2, 3, 4));
}

// --- frame animations ---------------------------------------------------------------------------

TEST_F(Sprites, AnimateShowsEachFrameForItsDelayAndRestoresTheOriginal) {
    auto* s = Sprite::create("p8x8.png");
    RefPtr<Animation> anim = Animation::create();
    anim->addSpriteFrameWithFile("p40x20.png");
    anim->addSpriteFrameWithFile("p10x30.png");
    anim->addSpriteFrame(SpriteFrame::create("p40x20.png", Rect(0, 0, 3, 3)));
    anim->setDelayPerUnit(0.1f);
    anim->setLoops(2);
    anim->setRestoreOriginalFrame(true);
    // Three frames of 0.1 s make one pass of 0.3 s. The loop count is not part of this value; the
    // action below multiplies it in and lasts 0.6 s.
    EXPECT_FLOAT_EQ(anim->getDuration(), 0.3f);
    auto* scene = Scene::create();
    scene->addChild(s);
    runScene(scene);
    auto* animate = Animate::create(anim.get());
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.6f);
    s->runAction(animate);
    std::vector<Size> seen;
    // 0.6 s is 36 steps, plus the first one that adds no time. The second pass covers indices 18
    // to 35, with the last frame from 30, and index 36 is the step that ends the action.
    for (int i = 0; i < 37; ++i) {
        step(1);
        seen.push_back(s->getContentSize());
    }
    // First step adds no time: frame 0 from the first step; each frame for 6 steps.
    const Size f0(40, 20), f1(10, 30), f2(3, 3);
    EXPECT_EQ(seen[0], f0);
    EXPECT_EQ(seen[5], f0);
    EXPECT_EQ(seen[6], f1);
    EXPECT_EQ(seen[12], f2);
    EXPECT_EQ(seen[18], f0);  // second loop
    EXPECT_EQ(seen[30], f2);
    // Done on the 37th step: the original picture is back.
    EXPECT_EQ(seen[36], Size(8, 8));
    // A finished action is taken off the node without a call to stop it.
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
}

TEST_F(Sprites, AnimateKeepsTheLastFrameOrRestoresWhenStoppedEarly) {
    auto* s = Sprite::create("p8x8.png");
    auto* scene = Scene::create();
    scene->addChild(s);
    runScene(scene);
    RefPtr<Animation> anim = Animation::create();
    anim->addSpriteFrameWithFile("p40x20.png");
    anim->addSpriteFrameWithFile("p10x30.png");
    anim->setDelayPerUnit(0.05f);
    s->runAction(Animate::create(anim.get()));
    // Two frames of 0.05 s are over after about 7 steps, so 20 steps are well past the end.
    // Restoring was not asked for, and the last frame stays.
    step(20);
    EXPECT_EQ(s->getContentSize(), Size(10, 30));

    // Works on a clone, so the restore flag is not set on the animation that the first sprite
    // used.
    auto* restoring = anim->clone();
    restoring->setRestoreOriginalFrame(true);
    auto* t = Sprite::create("p8x8.png");
    scene->addChild(t);
    t->runAction(Animate::create(restoring));
    // Each frame lasts 3 steps and the first step adds no time, so after two steps the first frame
    // is still showing and the action is stopped midway.
    step(2);
    EXPECT_EQ(t->getContentSize(), Size(40, 20));
    t->stopAllActions();
    EXPECT_EQ(t->getContentSize(), Size(8, 8));
    EXPECT_EQ(Animate::create(nullptr), nullptr);
}

// --- progress timers ---------------------------------------------------------------------------

TEST_F(Sprites, ProgressActionsMoveThePercentage) {
    auto* pt = ProgressTimer::create(Sprite::create("p40x20.png"));
    ASSERT_NE(pt, nullptr);
    EXPECT_EQ(pt->getContentSize(), Size(40, 20));
    auto* scene = Scene::create();
    scene->addChild(pt);
    runScene(scene);
    pt->setPercentage(20);
    // ProgressTo starts from the current percentage, 20. After 31 steps half a second has passed,
    // giving 20 + 50 * 0.5 = 45. One step moves the value by about 0.83, so the tolerance of 0.5
    // still catches a count that is off by one.
    pt->runAction(ProgressTo::create(1.f, 70));
    step(31);
    EXPECT_NEAR(pt->getPercentage(), 45.f, 0.5f);
    step(30);
    EXPECT_FLOAT_EQ(pt->getPercentage(), 70.f);
    pt->runAction(ProgressFromTo::create(0.5f, 100, 0));
    // ProgressFromTo ignores the current 70 and jumps to its own start value on the first step.
    step(1);
    EXPECT_NEAR(pt->getPercentage(), 100.f, 0.01f);
    step(30);
    EXPECT_FLOAT_EQ(pt->getPercentage(), 0.f);
    // Values outside 0 to 100 are clamped to the nearer end.
    pt->setPercentage(150);
    EXPECT_FLOAT_EQ(pt->getPercentage(), 100.f);
    pt->setPercentage(-1);
    EXPECT_FLOAT_EQ(pt->getPercentage(), 0.f);
    EXPECT_EQ(ProgressTimer::create(nullptr), nullptr);
}

namespace {
// Shoelace formula: sums the cross product of each corner with the next, the modulo closing the
// shape, and halves the result. For the unit square the sum is 2 and the area 1. The absolute
// value makes the winding direction irrelevant. Edges must not cross each other, and an empty list
// gives 0.
double polygonArea(const std::vector<Vec2>& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2& u = p[i];
        const Vec2& v = p[(i + 1) % p.size()];
        a += double(u.x) * v.y - double(v.x) * u.y;
    }
    return std::fabs(a) / 2;
}
}  // namespace

TEST_F(Sprites, ProgressShapesCoverTheirShare) {
    auto* pt = ProgressTimer::create(Sprite::create("p40x20.png"));
    struct Case {
        ProgressTimer::Type type;
        // For bars, rate says how far each axis follows the percentage. With {1, 1} at 50 % both
        // sides are halved and the area is 0.25; with {0, 0} neither shrinks, so even 10 % shows
        // the whole picture.
        Vec2 midpoint, rate;
        bool reverse;
        float percent;
        // Expected share of the picture, where 1.0 is all of it; the shown polygon is in unit
        // coordinates, not in pixels.
        double area;
    } cases[] = {
        {ProgressTimer::Type::BAR, {0, 0.5f}, {1, 0}, false, 50, 0.5},
        {ProgressTimer::Type::BAR, {0.5f, 0.5f}, {1, 1}, false, 50, 0.25},
        {ProgressTimer::Type::BAR, {1, 0}, {0, 1}, false, 30, 0.3},
        {ProgressTimer::Type::BAR, {0, 0}, {0, 0}, false, 10, 1.0},
        {ProgressTimer::Type::RADIAL, {0.5f, 0.5f}, {1, 1}, false, 25, 0.25},
        {ProgressTimer::Type::RADIAL, {0.5f, 0.5f}, {1, 1}, true, 25, 0.25},
        {ProgressTimer::Type::RADIAL, {0.5f, 0.5f}, {1, 1}, false, 62.5f, 0.625},
        {ProgressTimer::Type::RADIAL, {0.5f, 0.5f}, {1, 1}, false, 100, 1.0},
        {ProgressTimer::Type::RADIAL, {0.5f, 0.5f}, {1, 1}, false, 0, 0.0},
    };
    // One timer serves all rows, so each row sets every property; a value left out would carry
    // over from the row before.
    for (auto& c : cases) {
        pt->setType(c.type);
        pt->setMidpoint(c.midpoint);
        pt->setBarChangeRate(c.rate);
        pt->setReverseDirection(c.reverse);
        pt->setPercentage(c.percent);
        std::vector<Vec2> poly = pt->getShownPolygon();
        // Fewer than three corners enclose nothing and count as area 0, which lets the 0 % row
        // pass whether the polygon is empty or degenerate.
        EXPECT_NEAR(poly.size() >= 3 ? polygonArea(poly) : 0.0, c.area, 1e-4)
            << int(c.type) << " " << c.percent << " reverse " << c.reverse;
    }
    // Radial 25 % clockwise is the upper right quarter; reversed, the upper left.
    pt->setType(ProgressTimer::Type::RADIAL);
    pt->setMidpoint({0.5f, 0.5f});
    pt->setPercentage(25);
    pt->setReverseDirection(false);
    // The area is 0.25 in both directions, so the table above cannot tell them apart; the side on
    // which the corners lie can.
    for (const Vec2& p : pt->getShownPolygon()) EXPECT_GE(p.x, 0.5f - 1e-5f);
    pt->setReverseDirection(true);
    for (const Vec2& p : pt->getShownPolygon()) EXPECT_LE(p.x, 0.5f + 1e-5f);
}
