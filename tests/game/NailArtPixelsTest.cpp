// The nail clip on the offscreen GL path: paint in the canvas shows only where the chosen nail
// mask is opaque enough (alpha above 0.95), and choosing another shape moves what shows.
#include <gtest/gtest.h>

#include "app/Globals.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "engine_additions/SkeletonDataCache.h"
#include "levels/nail_art/NailPaint_Hand_Main.h"
#include "tests/support/Offscreen.h"

using engine::Color4B;
using engine::Vec2;
using testsupport::str;

namespace {

constexpr Color4B kClear{0, 0, 0, 0};
constexpr Color4B kMaskBlue{0, 0, 255, 255};
constexpr int kMaskSize = 200;
constexpr int kBand = 60;  // three bands across the mask, left to right

/// Mask 1: opaque on the left band, alpha 200 (below the threshold) in the middle, clear on the
/// right. Mask 2 the other way round: opaque on the right band.
Color4B maskPixel(int x, bool opaqueLeft) {
    const int band = x < kBand ? 0 : (x < 2 * kBand ? 1 : (x < 3 * kBand ? 2 : 3));
    const int opaqueBand = opaqueLeft ? 0 : 2;
    if (band == opaqueBand) return kMaskBlue;
    if (band == 1) return {0, 0, 255, 200};
    return kClear;
}

class NailArtPixels : public testsupport::Offscreen {
protected:
    void SetUp() override {
        Offscreen::SetUp();
        resetGameGlobals();
        SkeletonDataCache::clearMemory();
        isIphone5 = true;
        I5_Width = 132;
        // What stands near the nails draws nothing, so only the masks and the paint show.
        for (const char* name : {"NP_Hand_BG.png", "Ph9_img_hand_shadow.png", "Ph9_img_hand.png",
                                 "PH9_Hand_Cover_Common.png", "Pencil_Brush.png"})
            pictures.write(name, 8, 8, kClear);
        for (int i = 1; i <= 4; ++i) {
            pictures.write("PH9_Hand_Cover_" + std::to_string(i) + ".png", 8, 8, kClear);
            pictures.write("Ph9_nail_shape_Shine_" + std::to_string(i) + ".png", 8, 8, kClear);
        }
        pictures.write("Ph9_Used_Nail_1.png", kMaskSize, kMaskSize, [](int x, int) { return maskPixel(x, true); });
        pictures.write("Ph9_Used_Nail_2.png", kMaskSize, kMaskSize, [](int x, int) { return maskPixel(x, false); });
    }
    void TearDown() override {
        Offscreen::TearDown();
        SkeletonDataCache::clearMemory();
        resetGameGlobals();
    }

    /// The frame's pixel at the middle height of band b of the visible mask.
    Color4B atBand(engine::Sprite* mask, int b) const {
        const Vec2 p = mask->convertToWorldSpace(Vec2(kBand * b + kBand / 2.f, kMaskSize / 2.f));
        return pixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
};

TEST_F(NailArtPixels, PaintShowsOnlyThroughTheOpaquePartOfTheChosenMask) {
    runScene(NailPaint_Hand_Main::createScene());
    auto* level = running<NailPaint_Hand_Main>();
    ASSERT_NE(level, nullptr);
    level->skipStory();  // nothing to skip yet: the story starts after a second

    // Red paint over the whole canvas.
    engine::RenderTexture* canvas = level->getPaintCanvas();
    canvas->beginWithClear(1.f, 0.f, 0.f, 1.f);
    canvas->end();
    drawFrame();

    engine::Sprite* first = level->getNailMask(0);
    const Color4B red{255, 0, 0, 255};
    EXPECT_TRUE(testsupport::near(atBand(first, 0), red, 8)) << str(atBand(first, 0));
    // Alpha 200 is below the threshold: the mask itself shows there, not the paint.
    EXPECT_LT(atBand(first, 1).r, 40) << str(atBand(first, 1));
    EXPECT_GT(atBand(first, 1).b, 100) << str(atBand(first, 1));
    EXPECT_LT(atBand(first, 2).r, 40) << str(atBand(first, 2));

    level->Change_Nail_Shape(1);
    drawFrame();
    engine::Sprite* second = level->getNailMask(1);
    EXPECT_LT(atBand(second, 0).r, 40) << str(atBand(second, 0));
    EXPECT_TRUE(testsupport::near(atBand(second, 2), red, 8)) << str(atBand(second, 2));
}

}  // namespace
