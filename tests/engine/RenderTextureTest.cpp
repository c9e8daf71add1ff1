// Render textures on the offscreen GL path: drawing into them when asked, custom blend
// functions, showing them upright, saving and reading back, capturing the scene. And under the
// null renderer: they keep their size and save a transparent picture.
#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Offscreen.h"

using namespace engine;
using testsupport::near;
using testsupport::str;

namespace {

// Gives each test a running, empty scene and a 10 x 10 opaque red stamp.png. Tests that stay off
// the screen ignore the scene and draw straight into a texture; the others add nodes to it and
// call drawFrame.
class RenderTextures : public testsupport::Offscreen {
protected:
    void SetUp() override {
        Offscreen::SetUp();
        pictures.write("stamp.png", 10, 10, Color4B(255, 0, 0, 255));
        scene = Scene::create();
        runScene(scene);
    }
    /// A pixel of an upright image with y from the bottom (as in design space).
    static Color4B at(Image* img, int x, int y) { return img->getPixel(x, img->getHeight() - 1 - y); }
    // A raw pointer that holds no reference; it is set anew by SetUp for each test.
    Scene* scene = nullptr;
};

}  // namespace

TEST_F(RenderTextures, AStampDrawnTwiceLandsWhereExpectedAtOnce) {
    auto* rt = RenderTexture::create(200, 100);
    ASSERT_NE(rt, nullptr);
    auto* stamp = Sprite::create("stamp.png");
    rt->begin();
    stamp->setPosition(20, 30);
    // The stamp has no parent, so with the identity transform its position is a canvas coordinate.
    // Centred on (20, 30), it covers 15..24 x 25..34.
    stamp->visit(director()->getRenderer(), AffineTransform::IDENTITY, 0);
    // One sprite serves for both stamps: moving it after a visit must not shift the square already
    // stamped. The second goes through visitNode, so both ways of drawing are covered.
    stamp->setPosition(150, 80);
    rt->visitNode(stamp);
    rt->end();
    // No frame has been drawn: the stamps are there already.
    RefPtr<Image> img = rt->newImage();
    ASSERT_EQ(img->getWidth(), 200);
    ASSERT_EQ(img->getHeight(), 100);
    int red = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) red += at(img, x, y) == Color4B(255, 0, 0, 255);
    // Two squares of 10 x 10 that do not overlap give 100 + 100; a lost, clipped or misplaced
    // stamp changes the sum.
    EXPECT_EQ(red, 200);
    EXPECT_EQ(at(img, 15, 25), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(img, 24, 34), Color4B(255, 0, 0, 255));
    // The first column to the right of the first stamp. It reads as fully transparent, although
    // begin() was given no clear colour.
    EXPECT_EQ(at(img, 25, 30), Color4B(0, 0, 0, 0));
    EXPECT_EQ(at(img, 145, 75), Color4B(255, 0, 0, 255));
}

TEST_F(RenderTextures, ShownAsAnUprightSpriteCentredOnItsPosition) {
    pictures.write("topRed.png", 40, 40, [](int, int y) {
        return y < 20 ? Color4B(255, 0, 0, 255) : Color4B(0, 0, 255, 255);  // y from the top
    });
    auto* rt = RenderTexture::create(100, 100);
    auto* pic = Sprite::create("topRed.png");
    pic->setPosition(50, 50);
    // An opaque green background tells the texture's empty margin apart from the black screen
    // around it.
    rt->beginWithClear(0, 1, 0, 1);
    rt->visitNode(pic);
    rt->end();
    rt->setPosition(300, 400);  // covers 250..349 x 350..449
    scene->addChild(rt);
    drawFrame();
    // The picture covers 280..319 x 380..419 on screen, its red top half on top.
    EXPECT_EQ(pixel(300, 415), Color4B(255, 0, 0, 255));
    // Row 385 lies in the lower half of the picture, 380..399, so a texture shown upside down
    // would give red here and blue at 415.
    EXPECT_EQ(pixel(300, 385), Color4B(0, 0, 255, 255));
    EXPECT_EQ(pixel(255, 355), Color4B(0, 255, 0, 255));
    EXPECT_EQ(pixel(345, 445), Color4B(0, 255, 0, 255));
    EXPECT_EQ(pixel(245, 355), Color4B(0, 0, 0, 255));
    EXPECT_EQ(rt->getBoundingBox(), Rect(250, 350, 100, 100));
}

// One row of the blend table. The stamp is given in straight colour, as picture files hold it,
// while canvas and result are premultiplied like the pixels newImage returns, so they compare
// without conversion.
struct StampBlend {
    const char* name;
    BlendFunc blend;
    Color4B stamp;       // straight colour of the stamp picture
    uint8_t opacity;
    Color4B canvas;      // premultiplied canvas colour before
    Color4B expected;    // premultiplied canvas colour after
};

class StampBlends : public RenderTextures, public ::testing::WithParamInterface<StampBlend> {};

// {ZERO, SRC_ALPHA}: canvas x stamp alpha (erasing keeps as much as the stamp's alpha);
// {ONE, ZERO}: the stamp's premultiplied pixels replace the canvas; the default: over.
TEST_P(StampBlends, ActAsTheirFormulasSay) {
    const StampBlend& c = GetParam();
    pictures.write("brush.png", 10, 10, c.stamp);
    auto* rt = RenderTexture::create(50, 50);
    rt->beginWithClear(c.canvas.r / 255.f, c.canvas.g / 255.f, c.canvas.b / 255.f, c.canvas.a / 255.f);
    // Nothing is drawn in this pair: the clear alone has to fill the canvas.
    rt->end();
    auto* brush = Sprite::create("brush.png");
    brush->setBlendFunc(c.blend);
    brush->setOpacity(c.opacity);
    brush->setPosition(25, 25);
    // Plain begin() keeps what the texture holds. Clearing here would wipe the canvas colour that
    // the blend needs as its destination.
    rt->begin();
    rt->visitNode(brush);
    rt->end();
    RefPtr<Image> img = rt->newImage();
    EXPECT_TRUE(near(at(img, 25, 25), c.expected, 2)) << str(at(img, 25, 25));
    // The brush covers 20..29 on both axes, so (5, 5) must still hold the canvas colour: the blend
    // may touch only the pixels under the stamp.
    EXPECT_TRUE(near(at(img, 5, 5), c.canvas, 1)) << str(at(img, 5, 5));
}

// Opacity scales the premultiplied stamp before blending. In eraseFollowsOpacity the stamp's alpha
// becomes 64, so 200 x 64/255 gives 50 and the canvas alpha 255 becomes 64. In premultipliedOver
// the source is (128, 0, 0, 128), the canvas keeps 127/255 of its blue, 200 to 100, and alpha is
// 128 + 127 = 255.
INSTANTIATE_TEST_SUITE_P(
    Cases, StampBlends,
    ::testing::Values(
        StampBlend{"eraseWithOpaqueStamp", {GLBlend::ZERO, GLBlend::SRC_ALPHA}, {255, 255, 255, 255}, 255,
                   {0, 200, 0, 255}, {0, 200, 0, 255}},
        StampBlend{"eraseWithHalfAlphaStamp", {GLBlend::ZERO, GLBlend::SRC_ALPHA}, {255, 255, 255, 128}, 255,
                   {0, 200, 0, 255}, {0, 100, 0, 128}},
        StampBlend{"eraseWithClearStamp", {GLBlend::ZERO, GLBlend::SRC_ALPHA}, {255, 255, 255, 0}, 255,
                   {0, 200, 0, 255}, {0, 0, 0, 0}},
        StampBlend{"eraseFollowsOpacity", {GLBlend::ZERO, GLBlend::SRC_ALPHA}, {255, 255, 255, 255}, 64,
                   {200, 200, 0, 255}, {50, 50, 0, 64}},
        StampBlend{"overwriteAtPartOpacity", {GLBlend::ONE, GLBlend::ZERO}, {200, 100, 0, 255}, 128,
                   {0, 0, 255, 255}, {100, 50, 0, 128}},
        StampBlend{"overwriteWithClear", {GLBlend::ONE, GLBlend::ZERO}, {200, 100, 0, 0}, 255, {0, 0, 255, 255},
                   {0, 0, 0, 0}},
        StampBlend{"premultipliedOver", {GLBlend::ONE, GLBlend::ONE_MINUS_SRC_ALPHA}, {255, 0, 0, 255}, 128,
                   {0, 0, 200, 255}, {128, 0, 100, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderTextures, SavedPngLoadsBackWithTheSamePixels) {
    // Red grows with x and green with y, so no two pixels are alike and a flip or shift shows up.
    // All are opaque, where straight and premultiplied colour are the same, which lets the
    // comparison below be exact.
    pictures.write("pattern.png", 16, 16, [](int x, int y) {
        return Color4B(uint8_t(x * 16), uint8_t(y * 16), uint8_t(255 - x * 8), 255);
    });
    // Held by a RefPtr because it never joins the scene, yet is saved again after drawFrame.
    RefPtr<RenderTexture> rt = RenderTexture::create(64, 32);
    auto* pic = Sprite::create("pattern.png");
    pic->setPosition(20, 16);
    rt->beginWithClear(0, 0, 0, 0);
    rt->visitNode(pic);
    rt->end();
    RefPtr<Image> before = rt->newImage();
    ASSERT_TRUE(rt->saveToFile("saved.png", true));
    std::string path = FileUtils::getInstance()->getWritablePath() + "saved.png";
    RefPtr<Image> loaded = Image::create();
    ASSERT_TRUE(loaded->initWithImageFile(path)) << loaded->getError();
    ASSERT_EQ(loaded->getWidth(), 64);
    ASSERT_EQ(loaded->getHeight(), 32);
    int differ = 0;
    // Both images are read with getPixel in the same row order, without the flip in at(), so a
    // file written upside down would differ.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) differ += loaded->getPixel(x, y) != before->getPixel(x, y);
    EXPECT_EQ(differ, 0);
    // A picture drawn from the saved file shows what the render texture held.
    director()->getTextureCache()->removeAllTextures();
    auto* shown = Sprite::create(path);
    shown->setAnchorPoint(Vec2::ZERO);
    shown->setPosition(100, 100);
    scene->addChild(shown);
    drawFrame();
    // The sprite's lower left corner is at (100, 100), so canvas pixel (20, 16) appears at (120,
    // 116).
    EXPECT_EQ(pixel(100 + 20, 100 + 16), at(before, 20, 16));
    // Without alpha the clear background becomes black; JPEG is written too.
    ASSERT_TRUE(rt->saveToFile("saved_rgb.png", false));
    RefPtr<Image> rgb = Image::create();
    ASSERT_TRUE(rgb->initWithImageFile(FileUtils::getInstance()->getWritablePath() + "saved_rgb.png"));
    // The pattern covers only columns 12..27, so column 60 was clear before saving.
    EXPECT_EQ(rgb->getPixel(60, 2), Color4B(0, 0, 0, 255));
    ASSERT_TRUE(rt->saveToFile("saved", RenderTexture::ImageFormat::JPEG));
    RefPtr<Image> jpg = Image::create();
    // The name was passed without an extension; the JPEG format adds ".jpg".
    ASSERT_TRUE(jpg->initWithImageFile(FileUtils::getInstance()->getWritablePath() + "saved.jpg"));
    EXPECT_EQ(jpg->getWidth(), 64);
    // JPEG is lossy, hence the wide tolerance of 24 where the PNG had to match exactly.
    EXPECT_TRUE(near(jpg->getPixel(20, 16), before->getPixel(20, 16), 24));
}

TEST_F(RenderTextures, CaptureOfTheRunningSceneMatchesTheFrame) {
    pictures.write("blue.png", 30, 60, Color4B(0, 0, 255, 255));
    scene->addChild(LayerColor::create(Color4B(40, 40, 40, 255)));
    auto* s = Sprite::create("blue.png");
    s->setPosition(600, 900);
    s->setRotation(20);
    scene->addChild(s);
    drawFrame();
    // Nothing moves between drawFrame and the capture, so the two pictures can be compared pixel
    // by pixel.
    RefPtr<RenderTexture> rt = RenderTexture::captureScene();
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->getPixelsWide(), 768);
    EXPECT_EQ(rt->getPixelsHigh(), 1024);
    RefPtr<Image> img = rt->newImage();
    int differ = 0;
    // Every third pixel in both directions, about one in nine, still crosses the slanted edges of
    // the rotated sprite.
    for (int y = 0; y < kHeight; y += 3)
        for (int x = 0; x < kWidth; x += 3) differ += !near(at(img, x, y), pixel(x, y), 1);
    EXPECT_EQ(differ, 0);
    // The sprite's centre must be blue, so two equally blank pictures cannot pass as a match.
    EXPECT_EQ(at(img, 600, 900), Color4B(0, 0, 255, 255));
}

// The renderer's queued drawing can be carried out while a render texture is begun; drawing
// after that still goes into the texture.
TEST_F(RenderTextures, RenderingInsideBeginAndEndKeepsTheTarget) {
    auto* rt = RenderTexture::create(40, 40);
    auto* stamp = Sprite::create("stamp.png");
    rt->beginWithClear(0, 0, 0, 0);
    stamp->setPosition(10, 10);
    rt->visitNode(stamp);
    director()->getRenderer()->render();
    stamp->setPosition(30, 30);
    // If render() had left the screen as the target, this second stamp would be missing from the
    // texture and show up in the frame below.
    rt->visitNode(stamp);
    rt->end();
    RefPtr<Image> img = rt->newImage();
    EXPECT_EQ(at(img, 10, 10), Color4B(255, 0, 0, 255));
    EXPECT_EQ(at(img, 30, 30), Color4B(255, 0, 0, 255));
    drawFrame();
    EXPECT_EQ(pixel(10, 10), Color4B(0, 0, 0, 255));  // nothing leaked onto the screen
}

// A zero side, a negative side and an oversized one each give null instead of an unusable object,
// so callers have to check the result.
TEST_F(RenderTextures, BadSizesAreRefused) {
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
    EXPECT_EQ(RenderTexture::create(10, -1), nullptr);
    EXPECT_EQ(RenderTexture::create(100000, 10), nullptr);
}

// Runs without a renderer, as the first assertion of its test confirms.
class NullRenderTextures : public testsupport::Headless {};

TEST_F(NullRenderTextures, KeepTheirSizeAndSaveATransparentPicture) {
    ASSERT_EQ(director()->getRenderer(), nullptr);
    auto* rt = RenderTexture::create(768, 1024);
    ASSERT_NE(rt, nullptr);
    EXPECT_EQ(rt->getSprite()->getContentSize(), Size(768, 1024));
    rt->beginWithClear(1, 1, 1, 1);
    rt->visitNode(Sprite::create());
    rt->end();
    RefPtr<Image> img = rt->newImage();
    ASSERT_NE(img.get(), nullptr);
    EXPECT_EQ(img->getWidth(), 768);
    // The clear asked for opaque white, but with no renderer nothing is drawn, and the image comes
    // back transparent at the full size.
    EXPECT_EQ(img->getPixel(10, 10), Color4B(0, 0, 0, 0));
    EXPECT_TRUE(rt->saveToFile("Image_Save.png", false));
    EXPECT_TRUE(testsupport::TempDir::exists(dataDir->file("Image_Save.png")));
    Texture2D* t = director()->getTextureCache()->addImage(dataDir->file("Image_Save.png"));
    EXPECT_EQ(t->getContentSize(), Size(768, 1024));
    // A picture that cannot be loaded is replaced by a placeholder, so this check shows that the
    // saved file itself was read.
    EXPECT_FALSE(t->isPlaceholder());
}
