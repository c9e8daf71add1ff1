// Pixel tests of the GL renderer on the offscreen path: sprites, blending, draw order,
// placeholders, batching.
#include <cmath>

#include "engine/render/Image.h"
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
