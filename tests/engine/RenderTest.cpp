// Pixel tests of the GL renderer on the offscreen path: sprites, blending, draw order,
// placeholders, batching.
#include <GLES3/gl3.h>

#include <cmath>
#include <functional>

#include "engine/platform/SDLGLView.h"
#include "engine/render/Image.h"
#include "engine/render/PictureAtlas.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Offscreen.h"

using namespace engine;
using testsupport::near;
using testsupport::str;

namespace {

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

class Render : public testsupport::Offscreen {};

// Whether the point lies inside the convex polygon (corners in order), with a margin: +1 inside
// by more than the margin, -1 outside by more than it, 0 on the edge band.
int side(const std::vector<Vec2>& poly, Vec2 p, float margin) {
    float minDist = 1e9f;
    bool inside = true;
    for (size_t i = 0; i < poly.size(); ++i) {
        Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        Vec2 e = b - a;
        float cross = e.x * (p.y - a.y) - e.y * (p.x - a.x);
        float d = cross / e.length();
        // Corners come counter-clockwise: inside means every d > 0.
        if (d < 0) inside = false;
        minDist = std::min(minDist, std::fabs(d));
    }
    if (minDist <= margin) return 0;
    return inside ? 1 : -1;
}

}  // namespace

struct PlacementCase {
    const char* name;
    Vec2 position;
    float scaleX, scaleY, rotation;
};

class SpritePlacement : public Render, public ::testing::WithParamInterface<PlacementCase> {};

// The picture covers the pixels whose centres lie inside its transformed rectangle, and no
// others (pixels within half a pixel of an edge may go either way).
TEST_P(SpritePlacement, CoversExactlyTheTransformedRectangle) {
    const PlacementCase& c = GetParam();
    pictures.write("red10.png", 10, 10, kRed);
    auto* scene = Scene::create();
    auto* s = Sprite::create("red10.png");
    ASSERT_NE(s, nullptr);
    s->setPosition(c.position);
    s->setScale(c.scaleX, c.scaleY);
    s->setRotation(c.rotation);
    scene->addChild(s);
    runScene(scene);
    drawFrame();

    AffineTransform t = s->getNodeToWorldTransform();
    std::vector<Vec2> poly = {t.apply(Vec2(0, 0)), t.apply(Vec2(10, 0)), t.apply(Vec2(10, 10)), t.apply(Vec2(0, 10))};
    // Mirroring (a negative scale on one axis) turns the corner order round.
    if (c.scaleX * c.scaleY < 0) std::reverse(poly.begin(), poly.end());
    Rect box = s->getBoundingBox();
    int inside = 0, mismatches = 0;
    for (int y = int(box.getMinY()) - 3; y <= int(box.getMaxY()) + 3; ++y)
        for (int x = int(box.getMinX()) - 3; x <= int(box.getMaxX()) + 3; ++x) {
            int where = side(poly, Vec2(x + 0.5f, y + 0.5f), 0.5f);
            if (where == 0) continue;
            Color4B want = where > 0 ? kRed : kBlack;
            if (where > 0) ++inside;
            if (!near(pixel(x, y), want, 1)) {
                if (++mismatches < 5) ADD_FAILURE() << "pixel " << x << "," << y << " is " << str(pixel(x, y));
            }
        }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(inside, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpritePlacement,
    ::testing::Values(PlacementCase{"plain", {100, 200}, 1, 1, 0}, PlacementCase{"scaled", {300, 400}, 3, 2, 0},
                      PlacementCase{"quarterTurn", {50, 60}, 2, 4, 90},
                      PlacementCase{"turned30", {400, 500}, 5, 5, 30},
                      PlacementCase{"mirrored", {200, 700}, -2, 3, -45}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Render, SpriteAtGivenPositionFillsTheExpectedSquare) {
    pictures.write("red10.png", 10, 10, kRed);
    auto* scene = Scene::create();
    auto* s = Sprite::create("red10.png");
    s->setPosition(105, 205);  // centre: covers 100..109 x 200..209
    scene->addChild(s);
    runScene(scene);
    drawFrame();
    EXPECT_EQ(countPixels(100, 200, 110, 210, kRed, 0), 100);
    EXPECT_EQ(countPixels(95, 195, 115, 215, kRed, 0), 100);
    EXPECT_EQ(drawCalls(), 1);
}

struct BlendCase {
    const char* name;
    Color4B texel;      // straight colour of the picture
    uint8_t opacity;    // of the sprite
    Color4B expected;   // over opaque blue (0, 0, 255)
};

class PremultipliedBlending : public Render, public ::testing::WithParamInterface<BlendCase> {};

// result = source (premultiplied) + destination x (1 - source alpha)
TEST_P(PremultipliedBlending, OverAKnownColour) {
    const BlendCase& c = GetParam();
    pictures.write("texel.png", 8, 8, c.texel);
    auto* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255)));
    auto* s = Sprite::create("texel.png");
    s->setPosition(50, 50);
    s->setOpacity(c.opacity);
    scene->addChild(s);
    runScene(scene);
    drawFrame();
    EXPECT_TRUE(near(pixel(50, 50), c.expected, 2)) << str(pixel(50, 50));
    EXPECT_TRUE(near(pixel(10, 10), Color4B(0, 0, 255, 255), 0));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PremultipliedBlending,
    ::testing::Values(BlendCase{"opaqueRedAtHalfOpacity", {255, 0, 0, 255}, 128, {128, 0, 127, 255}},
                      BlendCase{"halfTransparentRed", {255, 0, 0, 128}, 255, {128, 0, 127, 255}},
                      BlendCase{"halfTransparentWhiteAtHalfOpacity", {255, 255, 255, 128}, 128, {64, 64, 255, 255}},
                      BlendCase{"fullyTransparent", {255, 255, 0, 0}, 255, {0, 0, 255, 255}},
                      BlendCase{"opaqueGreen", {0, 255, 0, 255}, 255, {0, 255, 0, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

// Children with negative z draw under their parent, the others over it, in order of z and then
// arrival; a global z lifts a whole subtree over its later siblings.
TEST_F(Render, DrawOrderFollowsLocalAndGlobalZ) {
    pictures.write("white.png", 20, 20, Color4B::WHITE);
    auto make = [](Color3B c, float x, float y) {
        auto* s = Sprite::create("white.png");
        s->setColor(c);
        s->setAnchorPoint(Vec2::ZERO);
        s->setPosition(x, y);
        return s;
    };
    auto* scene = Scene::create();
    auto* parent = make(Color3B::GREEN, 100, 100);
    scene->addChild(parent);
    parent->addChild(make(Color3B::RED, 5, 5), -1);   // under the parent: hidden where they overlap
    parent->addChild(make(Color3B::BLUE, 10, 10), 1);  // over it
    parent->addChild(make(Color3B::YELLOW, 12, 12), 1);  // same z, arrived later: over the blue one
    // A global z draws a subtree after everything at the default global z.
    auto* lifted = make(Color3B(255, 0, 255), 300, 300);
    lifted->setGlobalZOrder(5);
    lifted->addChild(make(Color3B(0, 255, 255), 5, 0));
    scene->addChild(lifted);
    scene->addChild(make(Color3B::WHITE, 310, 300));  // added later, yet under both
    runScene(scene);
    drawFrame();
    EXPECT_EQ(pixel(102, 102), Color4B(0, 255, 0, 255));      // parent only
    EXPECT_EQ(pixel(107, 107), Color4B(0, 255, 0, 255));      // red child below the parent
    EXPECT_EQ(pixel(123, 107), Color4B(255, 0, 0, 255));      // red child sticking out
    EXPECT_EQ(pixel(111, 111), Color4B(0, 0, 255, 255));      // blue over the parent
    EXPECT_EQ(pixel(125, 125), Color4B(255, 255, 0, 255));    // yellow over blue
    EXPECT_EQ(pixel(302, 302), Color4B(255, 0, 255, 255));    // lifted
    EXPECT_EQ(pixel(312, 302), Color4B(0, 255, 255, 255));    // its child, over the white sprite
    EXPECT_EQ(pixel(327, 302), Color4B(255, 255, 255, 255));  // white where nothing lifted lies
}

TEST_F(Render, TintAndFlipChangeOnlyThePicture) {
    pictures.write("halves.png", 20, 10, [](int x, int) {
        return x < 10 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 255);
    });
    pictures.write("white.png", 4, 4, Color4B::WHITE);
    auto* scene = Scene::create();
    auto* s = Sprite::create("halves.png");
    s->setAnchorPoint(Vec2::ZERO);
    s->setPosition(100, 100);
    auto* child = Sprite::create("white.png");
    child->setAnchorPoint(Vec2::ZERO);
    child->setPosition(0, 20);  // above the sprite's left end
    child->setColor(Color3B(0, 255, 0));
    s->addChild(child);
    scene->addChild(s);
    runScene(scene);
    drawFrame();
    EXPECT_EQ(pixel(102, 105), Color4B(255, 0, 0, 255));
    EXPECT_EQ(pixel(117, 105), Color4B(0, 0, 255, 255));
    EXPECT_EQ(pixel(101, 121), Color4B(0, 255, 0, 255));
    s->setFlippedX(true);
    drawFrame();
    EXPECT_EQ(pixel(102, 105), Color4B(0, 0, 255, 255));
    EXPECT_EQ(pixel(117, 105), Color4B(255, 0, 0, 255));
    EXPECT_EQ(pixel(101, 121), Color4B(0, 255, 0, 255));  // the child did not move
    s->setColor(Color3B(0, 0, 128));
    drawFrame();
    EXPECT_TRUE(near(pixel(102, 105), Color4B(0, 0, 128, 255), 1)) << str(pixel(102, 105));
    EXPECT_EQ(pixel(117, 105), Color4B(0, 0, 0, 255));
}

TEST_F(Render, MissingPictureDrawsThePlaceholderAndLogsItsNameOnce) {
    auto* scene = Scene::create();
    auto* a = Sprite::create("no_such_picture.png");
    auto* b = Sprite::create("no_such_picture.png");
    ASSERT_NE(a, nullptr);
    a->setPosition(200, 200);
    b->setPosition(500, 500);
    scene->addChild(a);
    scene->addChild(b);
    runScene(scene);
    drawFrame();
    EXPECT_EQ(logs.count("\"no_such_picture.png\""), 1u) << logs.dump();
    Color4B fill = pixel(200, 200), frame = pixel(151, 200);
    EXPECT_NE(fill, Color4B(0, 0, 0, 255));
    EXPECT_NE(frame, fill);
    EXPECT_EQ(pixel(500, 500), fill);
    // 100 x 100 pixels, centred on the position.
    EXPECT_EQ(countPixels(140, 140, 260, 260, Color4B(0, 0, 0, 255), 0), 120 * 120 - 100 * 100);
}

// Draw calls follow the runs of one texture; small pictures share a page of pictures, so with
// the pages on, runs of different small pictures are one run of their page. A picture too
// large for a page keeps a texture of its own.
TEST_F(Render, BatchingFollowsTextureRuns) {
    pictures.write("a.png", 4, 4, Color4B(255, 0, 0, 255));
    pictures.write("b.png", 4, 4, Color4B(0, 255, 0, 255));
    pictures.write("wide.png", PictureAtlas::kMaxPictureSide + 1, 4, Color4B(0, 0, 255, 255));
    struct Case {
        const char* what;
        std::function<const char*(int)> picture;
        std::function<BlendFunc(int)> blend;
        int ownTextures, inPages;
    } cases[] = {
        {"one texture", [](int) { return "a.png"; }, nullptr, 1, 1},
        {"alternating", [](int i) { return i % 2 ? "b.png" : "a.png"; }, nullptr, 200, 1},
        {"two runs", [](int i) { return i < 100 ? "a.png" : "b.png"; }, nullptr, 2, 1},
        {"alternating with a picture too wide for a page", [](int i) { return i % 2 ? "wide.png" : "a.png"; },
         nullptr, 200, 200},
        {"blend changes every 50", [](int) { return "a.png"; },
         [](int i) { return (i / 50) % 2 ? BlendFunc::ADDITIVE : BlendFunc::ALPHA_PREMULTIPLIED; }, 4, 4},
    };
    for (bool pages : {false, true}) {
        for (auto& c : cases) {
            // Fresh textures, so each goes where this pass puts pictures.
            TextureCache::getInstance()->removeAllTextures();
            renderer()->setPictureAtlas(pages);
            auto* scene = Scene::create();
            for (int i = 0; i < 200; ++i) {
                auto* s = Sprite::create(c.picture(i));
                s->setPosition(10 + (i % 20) * 30, 10 + (i / 20) * 30);
                if (c.blend) s->setBlendFunc(c.blend(i));
                scene->addChild(s);
            }
            director()->replaceScene(scene);
            step(1);
            drawFrame();
            EXPECT_EQ(drawCalls(), pages ? c.inPages : c.ownTextures) << c.what << (pages ? ", in pages" : "");
            if (!c.blend) {
                EXPECT_EQ(renderer()->lastTextureRuns(), drawCalls()) << c.what << (pages ? ", in pages" : "");
            }
        }
    }
}

// Opaque fills and pictures join a see-through batch of their texture (blending them changes
// nothing), so colour layers that overlap take one draw call, and the pixels are the same as
// drawing each with its own blending. With the pages of pictures on, the fills' white texel and
// the picture lie in one page: one run, one draw call.
TEST_F(Render, OpaqueDrawsJoinTheBatchOfTheirTexture) {
    pictures.write("opaque.png", 40, 40, Color4B(0, 255, 0, 255));
    // Pages first: the white texel goes into one at its first draw and stays there.
    for (bool pages : {true, false}) {
        TextureCache::getInstance()->removeAllTextures();
        renderer()->setPictureAtlas(pages);
        auto* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(255, 0, 0, 255)));
        auto* veil = LayerColor::create(Color4B(0, 0, 255, 128), 200, 200);
        veil->setPosition(100, 100);
        scene->addChild(veil);
        auto* patch = LayerColor::create(Color4B(255, 255, 255, 255), 50, 50);
        patch->setPosition(500, 500);
        scene->addChild(patch);
        for (int i = 0; i < 3; ++i) {
            auto* s = Sprite::create("opaque.png");
            s->setPosition(600, 100 + 60 * i);
            if (i == 1) s->setOpacity(128);
            scene->addChild(s);
        }
        director()->replaceScene(scene);
        step(1);
        drawFrame();
        const int runs = pages ? 1 : 2;
        SCOPED_TRACE(pages ? "in pages" : "own textures");
        EXPECT_EQ(drawCalls(), runs) << "one per texture run";
        EXPECT_EQ(renderer()->lastTextureRuns(), runs);
        EXPECT_TRUE(near(pixel(50, 50), Color4B(255, 0, 0, 255))) << str(pixel(50, 50));
        EXPECT_TRUE(near(pixel(200, 200), Color4B(127, 0, 128, 255))) << str(pixel(200, 200));
        EXPECT_EQ(pixel(520, 520), Color4B(255, 255, 255, 255));
        EXPECT_EQ(pixel(600, 100), Color4B(0, 255, 0, 255));
        EXPECT_TRUE(near(pixel(600, 160), Color4B(127, 128, 0, 255))) << str(pixel(600, 160));
        EXPECT_EQ(pixel(600, 220), Color4B(0, 255, 0, 255));
    }
}

// The design space is fitted exactly onto any frame: half the frame size, half the pixels.
TEST_F(Render, DesignSpaceIsFittedExactlyOntoTheFrame) {
    auto* view = SDLGLView::createOffscreen(Size(384, 256), "small");
    ASSERT_NE(view, nullptr);
    view->setDesignResolutionSize(768, 1024, ResolutionPolicy::EXACT_FIT);
    director()->setRenderer(nullptr);
    director()->setOpenGLView(view);
    auto* r = GLRenderer::create(view);
    director()->setRenderer(r);
    pictures.write("red.png", 20, 40, kRed);
    auto* scene = Scene::create();
    auto* s = Sprite::create("red.png");
    s->setAnchorPoint(Vec2::ZERO);
    s->setPosition(100, 200);
    scene->addChild(s);
    runScene(scene);
    std::vector<uint8_t> px(384 * 256 * 4);
    ASSERT_TRUE(r->readPixels(0, 0, 384, 256, px.data()));
    auto at = [&](int x, int y) { return px[(size_t(y) * 384 + size_t(x)) * 4]; };
    int red = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 384; ++x) red += at(x, y) == 255;
    EXPECT_EQ(red, 10 * 10);  // 20 x 40 design units at 1/2 x 1/4
    EXPECT_EQ(at(50, 50), 255);
    EXPECT_EQ(at(59, 59), 255);
    EXPECT_EQ(at(60, 50), 0);
}

namespace {
/// A node drawing indexed triangles (as a skeleton does).
class TriangleNode : public Node {
public:
    static TriangleNode* create() { return make<TriangleNode>(); }
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    void draw(Renderer* r, const AffineTransform& t, uint32_t) override {
        DrawState s;
        s.globalZ = Renderer::globalZOf(this);
        r->drawTriangles(t, vertices.data(), vertices.size(), indices.data(), indices.size(), s);
    }
};
}  // namespace

TEST_F(Render, TrianglesDrawAndBadIndicesAreDropped) {
    auto* scene = Scene::create();
    auto* good = TriangleNode::create();
    Color4B half{0, 128, 0, 128};  // premultiplied green at half alpha
    good->vertices = {{0, 0, 0, 0, half}, {100, 0, 1, 0, half}, {0, 100, 0, 1, half}, {100, 100, 1, 1, half}};
    good->indices = {0, 1, 2, 2, 1, 3};
    good->setPosition(200, 200);
    auto* bad = TriangleNode::create();
    bad->vertices = good->vertices;
    bad->indices = {0, 1, 7};
    bad->setPosition(400, 200);
    scene->addChild(good);
    scene->addChild(bad);
    runScene(scene);
    drawFrame();
    EXPECT_TRUE(near(pixel(250, 250), Color4B(0, 128, 0, 255), 1)) << str(pixel(250, 250));
    EXPECT_EQ(pixel(450, 250), Color4B(0, 0, 0, 255));
    EXPECT_EQ(drawCalls(), 1);
    EXPECT_EQ(logs.count("outside its 4 vertices"), 1u) << logs.dump();
}

#ifndef NDEBUG
namespace {
/// A node whose next draw, once armed, leaves a GL error behind, as a faulty drawing call would.
class GLErrorNode : public Node {
public:
    static GLErrorNode* create() { return make<GLErrorNode>(); }
    bool armed = false, fired = false;
    void draw(Renderer*, const AffineTransform&, uint32_t) override {
        if (!armed || fired) return;
        fired = true;
        glEnable(0x1234);  // not a capability: GL_INVALID_ENUM
    }
};
}  // namespace

// The renderer looks for GL errors on its own way through a frame: an error left by a draw is
// logged once with the operation after which it was seen, the frame still shows, and the next
// clean frame logs nothing.
TEST_F(Render, GLErrorsDuringAFrameAreFoundByTheRenderer) {
    pictures.write("red10.png", 10, 10, kRed);
    auto* scene = Scene::create();
    auto* bad = GLErrorNode::create();
    scene->addChild(bad);
    auto* s = Sprite::create("red10.png");
    s->setPosition(105, 205);
    scene->addChild(s);
    runScene(scene);
    logs.clear();
    bad->armed = true;
    drawFrame();
    ASSERT_TRUE(bad->fired);
    EXPECT_EQ(logs.count("GL error 0x0500 after "), 1u) << logs.dump();
    EXPECT_EQ(countPixels(100, 200, 110, 210, kRed, 0), 100);
    logs.clear();
    drawFrame();
    EXPECT_EQ(logs.count("GL error"), 0u) << logs.dump();
    EXPECT_EQ(countPixels(100, 200, 110, 210, kRed, 0), 100);
}

TEST_F(Render, GLErrorsAreLoggedWithTheOperation) {
    glEnable(0x1234);  // not a capability
    GLRenderer::checkGLError("probing glEnable");
    EXPECT_TRUE(logs.contains("GL error 0x0500 after probing glEnable")) << logs.dump();
}
#endif
