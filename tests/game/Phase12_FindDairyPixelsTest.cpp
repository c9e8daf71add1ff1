// Level 12's laptop view on the real GL path: the window-size picture of the room it draws is
// transparent exactly where the laptop's frame picture is (its half-clear edge stays half
// clear, everything else stays opaque) and holds the room where the room lies, so it covers
// what it copies; on screen the sliding picture shows only through the frame's window, with the
// small picture above it all. Also with the scene drawn at a vertical scale other than 1.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/director/Director.h"
#include "engine/render/Image.h"
#include "engine/scene/Layer.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "levels/chores/Phase12_FindDairy.h"
#include "tests/game/GamePixelsFixture.h"

using engine::Color4B;
using engine::Vec2;
using testsupport::near;
using testsupport::str;
using Level = Phase12_FindDairy;

namespace {

// The laptop's frame: 300 x 240 at (385, 535), so it spans x 235 to 535 and y 415 to 655 of the
// level. Its window (x 50 to 250, y 50 to 190 of the picture, y from the top) is clear, a strip
// along its left edge (x below 20) half clear, the rest opaque.
constexpr int kFrameW = 300, kFrameH = 240;
const Color4B kFrame{40, 160, 60, 255};
const Color4B kObject{120, 90, 200, 255};
// The dim covers the window at scale 2 and is drawn at opacity 220; it lets most of the room
// through, so the room's bands still tell apart in the picture.
const Color4B kDim{0, 0, 100, 64};
const Color4B kSlide{255, 0, 0, 255};
const Color4B kTop{255, 255, 0, 255};
const Color4B kClear{0, 0, 0, 0};

// The room: bands of 64 rows, the green channel telling which (0 at the bottom).
constexpr int kBand = 64, kBandStep = 16;
int bandAt(float y) { return int(y) / kBand; }
Color4B roomPixel(int, int yFromTop) {
    return {200, static_cast<uint8_t>(kBandStep * bandAt(float(1023 - yFromTop))), 140, 255};
}
/// The band the room shows in a pixel of the picture, under the dim.
int bandIn(const Color4B& c) {
    const float keep = 1.f - (kDim.a / 255.f) * (220.f / 255.f);
    return int(std::lround(c.g / (keep * kBandStep)));
}

Color4B framePixel(int x, int y) {
    if (x >= 50 && x < 250 && y >= 50 && y < 190) return kClear;
    if (x < 20) return {kFrame.r, kFrame.g, kFrame.b, 128};
    return kFrame;
}

/// Points of the level and the alpha the laptop's picture holds there.
struct Probe {
    const char* where;
    Vec2 at;
    int alpha;
};
const Probe kProbes[] = {
    {"window, lower left", {300, 480}, 0},
    {"window, upper right", {470, 590}, 0},
    {"window, middle", {385, 535}, 0},
    {"window, under the small picture", {384, 512}, 0},
    {"window, by its top edge", {385, 600}, 0},
    {"window, by its bottom edge", {385, 470}, 0},
    {"half-clear edge", {245, 535}, 128},
    {"frame, right", {520, 535}, 255},
    {"frame, just below the window", {385, 458}, 255},
    {"frame, just above the window", {385, 612}, 255},
    {"frame, bottom", {385, 425}, 255},
    {"frame, top", {385, 645}, 255},
    {"room, lower left", {100, 100}, 255},
    {"room, upper right", {700, 900}, 255},
    {"room, on the laptop object", {674, 406}, 255},
    {"room, on the purse", {371, 406}, 255},
};
// Points of the room, each in the middle of a band and clear of the objects and the frame.
const Vec2 kRoomPoints[] = {{100, 32}, {100, 224}, {700, 480}, {150, 736}, {600, 992}};

bool sameColour(const Color4B& a, const Color4B& b, int tolerance = 3) {
    return near(Color4B(a.r, a.g, a.b, 0), Color4B(b.r, b.g, b.b, 0), tolerance);
}

class Phase12LaptopPixels : public testsupport::GamePixels, public ::testing::WithParamInterface<float> {
protected:
    void SetUp() override {
        GamePixels::SetUp();
        assets->write("Phs12_BG.png", 768, 1024, roomPixel);
        assets->writePicture("Phs12_BG_Light.png", 8, 8, 0, 0, 0, 0);
        for (int n = 1; n <= Level::kObjectCount; ++n) {
            assets->writePicture(Level::objectPicture(n), 60, 60, kObject.r, kObject.g, kObject.b);
            assets->writePicture(Level::glowPicture(n), 60, 60, kObject.r, kObject.g, kObject.b);
        }
        assets->writePicture("PopUp_Bg.png", 384, 512, kDim.r, kDim.g, kDim.b, kDim.a);
        assets->write("Phs12_Object1_Animation_Part1.png", kFrameW, kFrameH, framePixel);
        assets->writePicture("Phs12_Object1_Animation_Part2.png", 20, 20, kTop.r, kTop.g, kTop.b);
        assets->writePicture("Phs12_Object1_Animation_Part4.png", 200, 60, kSlide.r, kSlide.g, kSlide.b);
        // The story's and the panel's pictures: clear, so only the room and the view show.
        for (const char* name : {"Phs12_Thinking_Popup.png", "Phs12_Object2_Animation_Part3.png", "Setting_Done.png",
                                 "Setting_Skip.png", "Setting_menu.png", "Setting_replay.png", "P2_popup.png"})
            assets->writePicture(name, 8, 8, 0, 0, 0, 0);
        // No story character: the intro is over in about two seconds.
        runScene(Level::createScene());
        level = running<Level>();
        ASSERT_NE(level, nullptr);
        ASSERT_GE(waitFor([this] { return !level->isStoryShown(); }, 5.0), 0.0);
        director()->getRunningScene()->setScaleY(GetParam());
    }
    void TearDown() override {
        level = nullptr;
        GamePixels::TearDown();
    }

    Color4B screenPixel(const Vec2& p) const {
        const Vec2 s = level->convertToWorldSpace(p);
        return pixel(int(s.x), int(s.y));
    }
    void openLaptop() {
        tap(level->convertToWorldSpace(Level::objectPosition(Level::kLaptop)));
        ASSERT_EQ(level->getCurrentObject(), Level::kLaptop);
        ASSERT_GE(waitFor([this] { return level->getLaptopTexture() != nullptr; }, 1.0), 0.0);
    }

    Level* level = nullptr;
};

}  // namespace

TEST_P(Phase12LaptopPixels, ThePictureIsClearExactlyWhereTheFrameIs) {
    openLaptop();
    engine::RenderTexture* texture = level->getLaptopTexture();
    ASSERT_EQ(texture->getPixelsWide(), 768);
    ASSERT_EQ(texture->getPixelsHigh(), 1024);
    engine::RefPtr<engine::Image> picture = texture->newImage();
    ASSERT_NE(picture.get(), nullptr);
    for (const Probe& p : kProbes) {
        const Color4B c = pixelAt(*picture, p.at);
        EXPECT_NEAR(c.a, p.alpha, 2) << p.where << ": " << str(c);
    }
    // The room lies where it lies in the level: each point shows its own band.
    for (const Vec2& p : kRoomPoints) {
        const Color4B c = pixelAt(*picture, p);
        EXPECT_EQ(bandIn(c), bandAt(p.y)) << p.x << "," << p.y << ": " << str(c);
    }
    // The small picture is not in it: it is added above the picture once drawn.
    const Color4B under = pixelAt(*picture, Vec2(384, 512));
    EXPECT_FALSE(sameColour(under, kTop)) << str(under);
    // Nor is the sliding picture, though it lies below the frame's bottom edge.
    const Color4B edge = pixelAt(*picture, Vec2(385, 450));
    EXPECT_FALSE(sameColour(edge, kSlide)) << str(edge);
}

TEST_P(Phase12LaptopPixels, TheSlidingPictureShowsOnlyThroughTheWindow) {
    openLaptop();
    engine::RefPtr<engine::Image> picture = level->getLaptopTexture()->newImage();
    drawFrame();
    // Part 3 starts at (385, 467): 60 high, half in the window and half behind the frame's edge.
    EXPECT_TRUE(sameColour(screenPixel({385, 480}), kSlide)) << str(screenPixel({385, 480}));
    EXPECT_TRUE(sameColour(screenPixel({385, 450}), pixelAt(*picture, Vec2(385, 450))))
        << str(screenPixel({385, 450}));
    // Where the window holds nothing, the dim shows: the frame cleared the room behind it.
    const Color4B empty = screenPixel({385, 590});
    const auto dimBlue = static_cast<uint8_t>(std::lround(kDim.b * (kDim.a / 255.f) * (220.f / 255.f)));
    EXPECT_TRUE(sameColour(empty, Color4B(0, 0, dimBlue, 255))) << str(empty);
    // The small picture lies above all; the room and the frame show as drawn into the picture.
    EXPECT_TRUE(sameColour(screenPixel({384, 512}), kTop)) << str(screenPixel({384, 512}));
    for (const Vec2& p : {Vec2(100, 100), Vec2(700, 900), Vec2(520, 535), Vec2(385, 425)})
        EXPECT_TRUE(sameColour(screenPixel(p), pixelAt(*picture, p)))
            << p.x << "," << p.y << ": " << str(screenPixel(p));

    // Risen to (385, 608): now in the window's top and behind the frame's top edge.
    ASSERT_GE(waitFor([this] { return level->getPart(3)->getPosition() == Vec2(385, 608); }, 2.0), 0.0);
    drawFrame();
    EXPECT_TRUE(sameColour(screenPixel({385, 590}), kSlide)) << str(screenPixel({385, 590}));
    EXPECT_TRUE(sameColour(screenPixel({385, 625}), pixelAt(*picture, Vec2(385, 625))))
        << str(screenPixel({385, 625}));
    EXPECT_FALSE(sameColour(screenPixel({385, 480}), kSlide)) << str(screenPixel({385, 480}));
}

INSTANTIATE_TEST_SUITE_P(SceneScales, Phase12LaptopPixels, ::testing::Values(1.f, 0.91f),
                         [](const ::testing::TestParamInfo<float>& i) { return i.param == 1.f ? "Full" : "Squeezed"; });
