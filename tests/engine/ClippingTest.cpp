// Clipping nodes on the offscreen GL path.
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Offscreen.h"

using namespace engine;
using testsupport::str;

namespace {

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

// The mask: 60 x 60, an opaque 20 x 20 square in the middle, a ring of alpha 0.9 (not above
// the threshold 0.95) around it up to 40 x 40, fully transparent outside.
Color4B maskPixel(int x, int y) {
    if (x >= 20 && x < 40 && y >= 20 && y < 40) return {255, 255, 255, 255};
    if (x >= 10 && x < 50 && y >= 10 && y < 50) return {255, 255, 255, 230};
    return {255, 255, 255, 0};
}

class Clipping : public testsupport::Offscreen {
protected:
    void SetUp() override {
        Offscreen::SetUp();
        pictures.write("mask.png", 60, 60, maskPixel);
        pictures.write("bar.png", 100, 10, Color4B::WHITE);
        scene = Scene::create();
        runScene(scene);
    }
    /// A clipping node at the origin holding a full-window red layer, with the stencil given.
    ClippingNode* redClip(Node* stencil, float threshold, bool inverted) {
        auto* clip = ClippingNode::create(stencil);
        clip->setAlphaThreshold(threshold);
        clip->setInverted(inverted);
        clip->addChild(LayerColor::create(kRed));
        scene->addChild(clip, 1);
        return clip;
    }
    Scene* scene = nullptr;
};

}  // namespace

struct ClipCase {
    const char* name;
    float threshold;
    bool inverted;
    // Expected at the centre, in the ring, outside the mask's picture, far away.
    Color4B centre, ring, inside, far;
    int redAroundTheMask;  // red pixels in the 80 x 80 square around the picture
};

class ClipShapes : public Clipping, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(ClipShapes, ShowChildrenWhereTheStencilLets) {
    const ClipCase& c = GetParam();
    auto* mask = Sprite::create("mask.png");
    mask->setPosition(200, 300);  // the picture covers 170..229 x 270..329
    redClip(mask, c.threshold, c.inverted);
    drawFrame();
    EXPECT_EQ(pixel(200, 300), c.centre) << str(pixel(200, 300));
    EXPECT_EQ(pixel(200, 285), c.ring) << str(pixel(200, 285));
    EXPECT_EQ(pixel(175, 275), c.inside) << str(pixel(175, 275));
    EXPECT_EQ(pixel(600, 800), c.far) << str(pixel(600, 800));
    EXPECT_EQ(countPixels(160, 260, 240, 340, kRed, 0), c.redAroundTheMask);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClipShapes,
    ::testing::Values(ClipCase{"thresholdOnlyOpaque", 0.95f, false, kRed, kBlack, kBlack, kBlack, 20 * 20},
                      ClipCase{"thresholdInverted", 0.95f, true, kBlack, kRed, kRed, kRed, 80 * 80 - 20 * 20},
                      ClipCase{"lowThresholdTakesTheRing", 0.5f, false, kRed, kRed, kBlack, kBlack, 40 * 40},
                      ClipCase{"noThresholdTakesTheWholePicture", 1.f, false, kRed, kRed, kRed, kBlack, 60 * 60}),
    [](const auto& info) { return std::string(info.param.name); });

// The stencil is at the same time an ordinary (visible) child of the scene; swapping it at run
// time changes the shape at once.
TEST_F(Clipping, StencilSharedWithTheSceneAndSwappedAtRunTime) {
    auto* mask = Sprite::create("mask.png");
    mask->setPosition(200, 300);
    mask->setColor(Color3B(0, 0, 255));
    scene->addChild(mask, 0);
    auto* bar = Sprite::create("bar.png");
    bar->setPosition(500, 600);  // covers 450..549 x 595..604
    bar->setVisible(false);
    scene->addChild(bar, 0);
    auto* clip = redClip(mask, 0.95f, false);
    drawFrame();
    EXPECT_EQ(pixel(200, 300), kRed);                       // clipped paint over the mask
    EXPECT_EQ(pixel(200, 285).b, 230);                      // the mask itself shows in the ring
    EXPECT_EQ(pixel(500, 600), kBlack);
    bar->setVisible(true);
    mask->setVisible(false);
    clip->setStencil(bar);
    drawFrame();
    EXPECT_EQ(pixel(200, 300), kBlack);
    EXPECT_EQ(pixel(500, 600), kRed);
    EXPECT_EQ(countPixels(400, 550, 600, 650, kRed, 0), 100 * 10);
    // A hidden stencil shows nothing (inverted: everything).
    bar->setVisible(false);
    drawFrame();
    EXPECT_EQ(pixel(500, 600), kBlack);
    clip->setInverted(true);
    drawFrame();
    EXPECT_EQ(pixel(500, 600), kRed);
}

TEST_F(Clipping, NestedClipsIntersect) {
    auto* outer = ClippingNode::create(Sprite::create("bar.png"));
    outer->getStencil()->setPosition(300, 300);  // 250..349 x 295..304
    outer->setAlphaThreshold(0.5f);
    auto* innerStencil = Sprite::create("bar.png");
    innerStencil->setRotation(90);
    innerStencil->setPosition(300, 300);  // 295..304 x 250..349
    auto* inner = ClippingNode::create(innerStencil);
    inner->setAlphaThreshold(0.5f);
    inner->addChild(LayerColor::create(kRed));
    outer->addChild(inner);
    scene->addChild(outer);
    drawFrame();
    EXPECT_EQ(countPixels(240, 240, 360, 360, kRed, 0), 10 * 10);
    EXPECT_EQ(pixel(300, 300), kRed);
}

// A paint canvas (render texture) inside a clip shows only on the stencil's opaque pixels.
TEST_F(Clipping, RenderTextureInsideAClip) {
    auto* mask = Sprite::create("mask.png");
    mask->setPosition(384, 512);
    scene->addChild(mask);
    auto* clip = ClippingNode::create(mask);
    clip->setAlphaThreshold(0.95f);
    auto* canvas = RenderTexture::create(768, 1024);
    canvas->setPosition(384, 512);
    clip->addChild(canvas, 1);
    scene->addChild(clip, 1);
    auto* brush = Sprite::create("bar.png");
    brush->setColor(Color3B(0, 255, 0));
    brush->setScale(8, 20);  // a wide stroke over the whole mask
    brush->setPosition(384, 512);
    canvas->begin();
    canvas->visitNode(brush);
    canvas->end();
    drawFrame();
    EXPECT_EQ(pixel(384, 512), Color4B(0, 255, 0, 255));
    EXPECT_EQ(countPixels(300, 400, 460, 620, Color4B(0, 255, 0, 255), 0), 20 * 20);
}
