// The stickers of levels 7 and 9: the sticker tree a request makes, requests out of range, the
// scan from the newest tag down and the raise at the lift, the drag band, turning and resizing by
// handle, the pinch, the handles' counter-scale, the hue per sticker, delete; and the sticker
// picker's states, its guards and the sticker each box item asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Random.h"
#include "engine/input/EventDispatcher.h"
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/scene/Slider.h"
#include "kit/SpriteWithHue.h"
#include "levels/nail_art/NailSticker.h"
#include "tests/game/NailArtFixture.h"

using namespace nailart;
using engine::Color3B;
using engine::Node;
using engine::Sprite;
using engine::Vec2;

namespace {

constexpr const char* kNewStickerSound = "Sparkle 4.mp3";
constexpr const char* kThumbSound = "main panel tap.mp3";
constexpr const char* kStickerSound = "sub panel tap.mp3";
constexpr Vec2 kNewAt{384.f, 512.f};
/// A point of the scene with nothing on it in the sticker step.
constexpr Vec2 kEmpty{650.f, 250.f};

class NailArtSticker : public NailArtTest {
protected:
    /// The scene of the variant in the sticker step.
    NailArtScene* inStickerStep(Variant v) {
        NailArtScene* s = openInPlay(v);
        if (!s) return nullptr;
        goToStep(s, NailArtScene::kStickerStep);
        advance(1.1);  // next's bounce
        return s;
    }
    static Node* handle(NailArtScene* s, int tag, int handleTag) { return s->getSticker(tag)->getChildByTag(handleTag); }
    static SpriteWithHue* picture(NailArtScene* s, int tag) { return NailArtScene::stickerPicture(s->getSticker(tag)); }
    /// The child of `parent` that shows `file`, null when none does.
    static Sprite* childShowing(const Node* parent, const std::string& file) {
        for (Node* child : parent->getChildren())
            if (auto* sprite = dynamic_cast<Sprite*>(child); sprite && pictureOf(sprite) == file) return sprite;
        return nullptr;
    }
    static Sprite* shineOf(const Node* stickerPicture) { return childShowing(stickerPicture, "Ph9_Sticker_Shine.png"); }
    /// A touch that takes a sticker's picture at its centre and lifts there: the tag it has then.
    int tapPicture(NailArtScene* s, const Vec2& at) {
        pressAt(0, s, at);
        releaseAt(0, s, at);
        return s->getNextStickerTag() - 1;
    }
    /// Moves a sticker's centre to `to` by its picture (the finger 80 below); its new tag.
    int dragSticker(NailArtScene* s, const Vec2& from, const Vec2& to) {
        pressAt(0, s, from);
        moveTo(0, s, to - Vec2(0.f, 80.f));
        releaseAt(0, s, to - Vec2(0.f, 80.f));
        return s->getNextStickerTag() - 1;
    }
    void tapEmpty(NailArtScene* s) {
        pressAt(0, s, kEmpty);
        releaseAt(0, s, kEmpty);
    }
    /// The slider's track point at `share` (0 left end, 1 right end) on screen.
    static Vec2 onTrack(const engine::Slider* slider, float share) {
        const engine::Size size = slider->getContentSize();
        return slider->convertToWorldSpace(Vec2(size.width * share, size.height / 2.f));
    }
};

class NailArtStickerTest : public NailArtSticker, public ::testing::WithParamInterface<Variant> {};
using NailArtOneSceneStickerTest = NailArtSticker;

// --- the sticker a request makes ------------------------------------------------------------------

TEST_P(NailArtStickerTest, ARequestMakesTheStickerTreeInTheMiddle) {
    NailArtScene* s = inStickerStep(GetParam());
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(shownOutlines(s).empty());  // before any sticker nothing is visited
    s->Hide_All_Sticker_OUTLine();
    EXPECT_EQ(s->getNextStickerTag(), 3000);
    EXPECT_EQ(s->getNextStepButton()->getNumberOfRunningActions(), 0u);

    // Category 6 (1-based), sticker 30: the last of its list.
    const int tag = addSticker(s, 5, 29);
    ASSERT_EQ(tag, 3000);
    EXPECT_EQ(s->getNextStickerTag(), 3001);
    Sprite* frame = s->getSticker(tag);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->getParent(), s);
    EXPECT_EQ(frame->getLocalZOrder(), 10);
    EXPECT_EQ(frame->getPosition(), kNewAt);
    EXPECT_EQ(pictureOf(frame), "Ph9_Sticker_Frame.png");
    EXPECT_EQ(plays(kNewStickerSound), 1u);
    EXPECT_GT(s->getNextStepButton()->getNumberOfRunningActions(), 0u);  // the hint on next

    SpriteWithHue* pic = picture(s, tag);
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pictureOf(pic), "Ph9_Used_Sticker_6_30.png");
    EXPECT_EQ(pic->getPosition(), Vec2(kFrameSize / 2.f, kFrameSize / 2.f));
    EXPECT_FLOAT_EQ(pic->getHue(), 0.f);
    EXPECT_EQ(pic->getName(), "");

    Sprite* shadow = childShowing(pic, "Ph9_Used_Sticker_6_30.png");
    Sprite* shine = shineOf(pic);
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->getLocalZOrder(), -1);
    EXPECT_EQ(shadow->getPosition(), Vec2(kStickerW / 2.f, kStickerH / 2.f - 5.f));
    ASSERT_NE(shine, nullptr);
    EXPECT_EQ(shine->getPosition(), Vec2(66, 66));
    EXPECT_EQ(shine->getOpacity(), 0);
    EXPECT_GT(shine->getNumberOfRunningActions(), 0u);
    step(1);
    EXPECT_EQ(shadow->getColor(), Color3B(100, 100, 100));  // the tint of no duration

    // The handles at the frame's corners, shown with the frame.
    const float w = kFrameSize, h = kFrameSize;
    const std::vector<std::pair<int, Vec2>> corners = {{201, {0, h}}, {202, {w, h}}, {203, {w, 0}}, {204, {0, 0}}};
    for (const auto& [handleTag, at] : corners) {
        SCOPED_TRACE(handleTag);
        auto* hs = dynamic_cast<Sprite*>(frame->getChildByTag(handleTag));
        ASSERT_NE(hs, nullptr);
        EXPECT_EQ(hs->getPosition(), at);
        EXPECT_EQ(hs->getOpacity(), 255);
        EXPECT_EQ(pictureOf(hs), "Ph9_Sticker_Frame_Action_" + std::to_string(handleTag - 200) + ".png");
    }
    EXPECT_EQ(shownOutlines(s), std::vector<int>({3000}));

    // A second sticker hides the first one's outline; next keeps the pulse it runs.
    ASSERT_EQ(addSticker(s, 0, 0), 3001);
    EXPECT_EQ(shownOutlines(s), std::vector<int>({3001}));
    EXPECT_EQ(frame->getChildByTag(201)->getOpacity(), 0);
    EXPECT_EQ(s->getNextStepButton()->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(s->getCurrentSticker(), 0);  // only a tap makes a sticker current
}

TEST_F(NailArtOneSceneStickerTest, ShinesStandAtTheirOwnPointsExceptInCategoriesThreeAndFour) {
    NailArtScene* s = inStickerStep(Variant::Hand);
    ASSERT_NE(s, nullptr);
    struct Case {
        int category, index;
        bool shine;
        Vec2 at;
    };
    const std::vector<Case> cases = {{0, 0, true, {26, 117}},   {0, 29, true, {39, 122}}, {1, 0, true, {52, 114}},
                                     {1, 29, true, {98, 115}},  {2, 0, false, {}},        {3, 29, false, {}},
                                     {4, 0, true, {75, 110}},   {4, 29, true, {46, 98}},  {5, 0, true, {40, 63}},
                                     {6, 0, true, {129, 103}},  {6, 29, true, {50, 120}}, {7, 0, true, {74, 115}},
                                     {7, 29, true, {98, 116}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.category) + " " + std::to_string(c.index));
        const int tag = s->getNextStickerTag();
        s->Generate_Sticker(c.category, c.index);
        SpriteWithHue* pic = picture(s, tag);
        ASSERT_NE(pic, nullptr);
        Sprite* shine = shineOf(pic);
        ASSERT_EQ(shine != nullptr, c.shine);
        if (shine) {
            EXPECT_EQ(shine->getPosition(), c.at);
        }
    }
    // Every shine list holds one point per sticker, inside the stickers' pictures.
    for (int c = 0; c < 8; ++c) {
        const auto& points = s->getShinePoints(c);
        EXPECT_EQ(points.size(), c == 2 || c == 3 ? 0u : 30u) << c;
        for (const Vec2& p : points) {
            EXPECT_TRUE(p.x >= 9 && p.x <= 131 && p.y >= 55 && p.y <= 148) << c << ": " << p.x << ", " << p.y;
        }
    }
}

TEST_F(NailArtOneSceneStickerTest, TheShineWaitIsDrawnOncePerSticker) {
    NailArtScene* s = inStickerStep(Variant::Feet);
    ASSERT_NE(s, nullptr);
    // The largest draw waits 3 s: one round is 2 + 2 + 3 s, after which the twinkle starts again.
    engine::scriptRandom32({0xFFFFFFFFu});
    const int tag = s->getNextStickerTag();
    s->Generate_Sticker(0, 0);
    Sprite* shine = shineOf(picture(s, tag));
    ASSERT_NE(shine, nullptr);
    advance(1.6);
    EXPECT_EQ(shine->getOpacity(), 255);  // faded in within 1.5 s
    advance(2.5);
    EXPECT_EQ(shine->getOpacity(), 0);  // faded out by 4 s
    const float waiting = shine->getScale();
    advance(2.8);
    EXPECT_FLOAT_EQ(shine->getScale(), waiting);  // still waiting at 6.9 s
    advance(0.3);
    EXPECT_LT(shine->getScale(), 1.f);  // the next round has begun
}

// Requests outside the categories and their stickers are ignored: no sticker, no sound, no tag.
TEST_P(NailArtStickerTest, RequestsOutOfRangeAreIgnored) {
    NailArtScene* s = inStickerStep(GetParam());
    ASSERT_NE(s, nullptr);
    const std::vector<std::pair<int, int>> bad = {{-1, 0}, {8, 0}, {0, -1}, {0, 30}, {2, 30}, {100, 1000}, {-5, -5}};
    const size_t children = s->getChildrenCount();
    for (const auto& [category, index] : bad) {
        SCOPED_TRACE(std::to_string(category) + " " + std::to_string(index));
        s->Generate_Sticker(category, index);
        EXPECT_EQ(s->getNextStickerTag(), 3000);
        EXPECT_EQ(s->getChildrenCount(), children);
        EXPECT_EQ(plays(kNewStickerSound), 0u);
        EXPECT_EQ(s->getNextStepButton()->getNumberOfRunningActions(), 0u);
    }
    EXPECT_TRUE(logs.contains("Generate_Sticker"));
    // The edges of the ranges are stickers.
    s->Generate_Sticker(7, 29);
    s->Generate_Sticker(0, 0);
    EXPECT_EQ(s->getNextStickerTag(), 3002);
}

// --- scan, raise and the current sticker -------------------------------------------------------

TEST_P(NailArtStickerTest, TheNewestTagWinsAndTheLiftRaisesTheStickerTouched) {
    NailArtScene* s = inStickerStep(GetParam());
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(addSticker(s, 0, 0), 3000);
    ASSERT_EQ(addSticker(s, 1, 0), 3001);
    Sprite* older = s->getSticker(3000);
    Sprite* newer = s->getSticker(3001);

    // Both lie under the finger: the newest is taken; the buttons hide until the lift.
    pressAt(0, s, kNewAt);
    EXPECT_EQ(s->getTouchMode(), NailArtScene::kStickerHeld);
    EXPECT_EQ(s->getCurrentSticker(), 3001);
    EXPECT_FALSE(sceneButtonsShown(s));
    releaseAt(0, s, kNewAt);
    EXPECT_TRUE(sceneButtonsShown(s));
    // The lift gives it the highest tag; the current sticker keeps the old one.
    EXPECT_EQ(newer->getTag(), 3002);
    EXPECT_EQ(s->getNextStickerTag(), 3003);
    EXPECT_EQ(s->getCurrentSticker(), 3001);
    EXPECT_EQ(s->getSticker(3001), nullptr);
    EXPECT_EQ(shownOutlines(s), std::vector<int>({3002}));

    // Dragged away (and raised again), it leaves the older one alone under the finger.
    EXPECT_EQ(dragSticker(s, kNewAt, Vec2(600, 600)), 3003);
    EXPECT_EQ(newer->getTag(), 3003);
    EXPECT_EQ(newer->getPosition(), Vec2(600, 600));
    EXPECT_EQ(tapPicture(s, kNewAt), 3004);
    EXPECT_EQ(older->getTag(), 3004);
    EXPECT_EQ(shownOutlines(s), std::vector<int>({3004}));
    EXPECT_EQ(s->getCurrentSticker(), 3000);

    // Where they overlap, the one touched last is the one tested first, and it is drawn in front.
    EXPECT_EQ(dragSticker(s, kNewAt, Vec2(560, 600)), 3005);
    pressAt(0, s, Vec2(580, 600));
    EXPECT_EQ(s->getCurrentSticker(), 3005);
    releaseAt(0, s, Vec2(580, 600));
    EXPECT_EQ(older->getTag(), 3006);
    const auto& kids = s->getChildren();
    EXPECT_LT(std::find(kids.begin(), kids.end(), newer), std::find(kids.begin(), kids.end(), older));

    // A touch on nothing hides every outline; tags never fall.
    tapEmpty(s);
    EXPECT_TRUE(shownOutlines(s).empty());
    EXPECT_EQ(s->getNextStickerTag(), 3007);
}

TEST_P(NailArtStickerTest, ADraggedStickerRidesAboveTheFingerInsideTheBand) {
    NailArtScene* s = inStickerStep(GetParam());
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(addSticker(s, 0, 0), 3000);
    Sprite* sticker = s->getSticker(3000);
    struct Case {
        Vec2 finger;
        float y;  // the sticker's y afterwards
    };
    // The band: -359 < y < 803 (169 - 4 x 132 up to the step panel's top).
    const std::vector<Case> cases = {{{300, 400}, 480},        {{500, 802.9f}, 882.9f},   {{420, 803.1f}, 882.9f},
                                     {{200, 900}, 882.9f},     {{250, -358.9f}, -278.9f}, {{260, -359.1f}, -278.9f},
                                     {{384, 432}, 512}};
    pressAt(0, s, kNewAt);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.finger.y));
        moveTo(0, s, c.finger);
        EXPECT_NEAR(sticker->getPositionX(), c.finger.x, 1e-3f);
        EXPECT_NEAR(sticker->getPositionY(), c.y, 1e-2f);
    }
    releaseAt(0, s, Vec2(384, 432));
}

// --- handles -----------------------------------------------------------------------------------

TEST_P(NailArtStickerTest, TheTurnHandleSetsTheRotationFromTheFingersDirection) {
    NailArtScene* s = inStickerStep(GetParam());
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(addSticker(s, 0, 0), 3000);
    Sprite* sticker = s->getSticker(3000);
    const size_t taps = plays("Other button.mp3");
    pressAt(0, s, handlePoint(s, 3000, NailArtScene::kTurnHandleTag));
    EXPECT_EQ(s->getTouchMode(), NailArtScene::kTurning);
    EXPECT_EQ(s->getCurrentSticker(), 3000);
    EXPECT_EQ(plays("Other button.mp3"), taps + 1);
    // -57.29578 x atan2(dy, dx) + 134 degrees, dx and dy from the sticker's centre to the finger.
    struct Case {
        Vec2 offset;
        float rotation;
    };
    const std::vector<Case> cases = {{{0, 100}, 44.f},    {{100, 0}, 134.f},   {{-100, -100}, 269.f},
                                     {{-100, 100}, -1.f}, {{100, 100}, 89.f},  {{0, -50}, 224.f},
                                     {{-80, 80}, -1.f}};
    for (const Case& c : cases) {
        moveTo(0, s, kNewAt + c.offset);
        EXPECT_NEAR(sticker->getRotation(), c.rotation, 1e-2f) << c.offset.x << ", " << c.offset.y;
        EXPECT_EQ(sticker->getPosition(), kNewAt);
    }
    releaseAt(0, s, kNewAt + Vec2(-80, 80));
    EXPECT_EQ(sticker->getTag(), 3000);  // a handle gesture raises nothing
}

/// One move of the finger on the resize handle, along the line through the sticker's centre.
struct ResizeStep {
    float dx;  // the finger at the centre + (dx, 0)
    float scale, handles;
};

struct ResizeRoad {
    Variant variant;
    std::vector<ResizeStep> steps;
};

class NailArtResizeTest : public NailArtSticker, public ::testing::WithParamInterface<ResizeRoad> {};

// The new scale is the old one times the ratio of the finger's distances from the centre, now and
// at the last move; a scale past the limits leaves the old one (no clamping). The hand reaches its
// limits 0.5 and 2.0; the feet stop short of 0.5 and 1.4. The handles take 2.7 - s above 1, 2.2 - s
// below and keep their scale at exactly 1.
TEST_P(NailArtResizeTest, TheResizeHandleScalesWithinTheLimitsAndTheHandlesCounterIt) {
    const ResizeRoad& road = GetParam();
    NailArtScene* s = inStickerStep(road.variant);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(addSticker(s, 4, 3), 3000);
    Sprite* sticker = s->getSticker(3000);
    pressAt(0, s, handlePoint(s, 3000, NailArtScene::kResizeHandleTag));
    EXPECT_EQ(s->getTouchMode(), NailArtScene::kResizing);
    for (const ResizeStep& r : road.steps) {
        SCOPED_TRACE(r.dx);
        moveTo(0, s, kNewAt + Vec2(r.dx, 0.f));
        EXPECT_NEAR(sticker->getScale(), r.scale, 1e-5f);
        for (int h = NailArtScene::kTurnHandleTag; h <= NailArtScene::kColourHandleTag; ++h)
            EXPECT_NEAR(sticker->getChildByTag(h)->getScale(), r.handles, 1e-5f) << h;
    }
    releaseAt(0, s, kNewAt);
    // The hand logs each step: the sticker's place and the finger's last one.
    EXPECT_EQ(logs.contains("Sticker : 384.000000,512.000000"), road.variant == Variant::Hand);
    EXPECT_EQ(logs.contains("prevPosTouch2 : "), road.variant == Variant::Hand);
}

INSTANTIATE_TEST_SUITE_P(
    BothScenes, NailArtResizeTest,
    ::testing::Values(
        // The first move is more than twice as far as the handle: no change, handles as they are.
        ResizeRoad{Variant::Hand,
                   {{-300, 1.f, 1.f}, {-150, 0.5f, 1.7f}, {-300, 1.f, 1.7f}, {-600, 2.f, 0.7f}, {-420, 1.4f, 1.3f},
                    {-840, 1.4f, 1.3f}, {-420, 0.7f, 1.5f}}},
        ResizeRoad{Variant::Feet,
                   {{-300, 1.f, 1.f}, {-150, 1.f, 1.f}, {-300, 1.f, 1.f}, {-600, 1.f, 1.f}, {-420, 0.7f, 1.5f},
                    {-840, 0.7f, 1.5f}, {-420, 0.7f, 1.5f}, {-390, 0.65f, 1.55f}}}),
    [](const auto& info) { return std::string(variantName(info.param.variant)); });

TEST_P(NailArtStickerTest, APinchTurnsAndScalesStrictlyWithinTheLimits) {
    const bool hand = GetParam() == Variant::Hand;
    NailArtScene* s = inStickerStep(GetParam());
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(lastMultiTouch(), "multitouchon");
    ASSERT_EQ(addSticker(s, 0, 0), 3000);
    Sprite* sticker = s->getSticker(3000);
    // Window coordinates: the fingers' line as the player sees it. The second finger stays on
    // the first one's row (exact distances) except in the last move.
    const Vec2 w0 = onScreen(s, kNewAt);
    pressAt(0, s, kNewAt);
    dispatcher()->touchesBegan({{1, w0 + Vec2(100, 0)}});
    ASSERT_EQ(s->getTouchCount(), 2);
    struct Pinch {
        Vec2 second;  // finger 1, from finger 0
        float rotation, handScale, feetScale;
    };
    const std::vector<Pinch> moves = {
        {{-100, 0}, 0.f, 1.f, 1.f},       // the first move only records the angle (90)
        {{100, 0}, -180.f, 1.f, 1.f},     // -90 - 90
        {{200, 0}, -180.f, 1.f, 1.f},     // twice as far: 2.0 is a limit, not taken
        {{100, 0}, -180.f, 1.f, 1.f},     // half as far: 0.5 neither
        {{125, 0}, -180.f, 1.25f, 1.25f},
        {{150, 0}, -180.f, 1.5f, 1.25f},  // 1.5 is past the feet's 1.4
        {{-150, 0}, 0.f, 1.5f, 1.25f},
        {{0, 150}, 90.f, 1.5f, 1.25f},    // 180 - 90
    };
    for (const Pinch& m : moves) {
        SCOPED_TRACE(std::to_string(m.second.x) + ", " + std::to_string(m.second.y));
        dispatcher()->touchesMoved({{0, w0}, {1, w0 + m.second}});
        EXPECT_TRUE(s->isPinchStarted());
        EXPECT_NEAR(sticker->getRotation(), m.rotation, 1e-3f);
        const float scale = hand ? m.handScale : m.feetScale;
        EXPECT_NEAR(sticker->getScale(), scale, 1e-5f);
        const float handles = scale > 1.f ? 2.7f - scale : scale < 1.f ? 2.2f - scale : 1.f;
        EXPECT_NEAR(sticker->getChildByTag(NailArtScene::kColourHandleTag)->getScale(), handles, 1e-5f);
        EXPECT_EQ(sticker->getPosition(), kNewAt);  // the two-finger move does not drag
    }
    // The first lift ends the whole gesture (no raise); the next pinch starts afresh.
    dispatcher()->touchesEnded({{1, w0 + Vec2(0, 150)}});
    EXPECT_FALSE(s->isPinchStarted());
    releaseAt(0, s, kNewAt);
    EXPECT_EQ(sticker->getTag(), 3000);
    pressAt(0, s, kNewAt);
    dispatcher()->touchesBegan({{1, w0 + Vec2(0, 100)}});
    dispatcher()->touchesMoved({{0, w0}, {1, w0 + Vec2(100, 0)}});
    EXPECT_NEAR(sticker->getRotation(), 90.f, 1e-3f);
    dispatcher()->touchesMoved({{0, w0}, {1, w0 + Vec2(-100, 0)}});
    EXPECT_NEAR(sticker->getRotation(), 270.f, 1e-3f);  // from -90 to 90
    dispatcher()->touchesEnded({{0, w0}, {1, w0 + Vec2(-100, 0)}});
}

// --- colour and delete -------------------------------------------------------------------------

TEST_P(NailArtStickerTest, TheColourHandleOpensTheSliderOnTheStickersOwnHue) {
    NailArtScene* s = inStickerStep(GetParam());
    ASSERT_NE(s, nullptr);
    engine::Slider* slider = s->getHueSlider();
    ASSERT_NE(slider, nullptr);
    EXPECT_FALSE(slider->isVisible());
    EXPECT_EQ(slider->getPosition(), Vec2(390, 50));
    EXPECT_EQ(slider->getLocalZOrder(), NailArtScene::kHueSliderZ);
    EXPECT_FLOAT_EQ(slider->getMaximumValue(), 6.8f);
    EXPECT_FLOAT_EQ(slider->getMinimumAllowedValue(), 0.2f);
    EXPECT_FLOAT_EQ(slider->getMaximumAllowedValue(), 6.5f);

    ASSERT_EQ(addSticker(s, 2, 4), 3000);
    ASSERT_EQ(addSticker(s, 3, 5), 3001);
    // A sticker never coloured: its empty name reads hue 0, which is then written into it.
    const size_t taps = plays("Other button.mp3");
    const Vec2 colour = handlePoint(s, 3001, NailArtScene::kColourHandleTag);
    pressAt(0, s, colour);
    releaseAt(0, s, colour);
    EXPECT_EQ(plays("Other button.mp3"), taps + 1);
    EXPECT_EQ(s->getCurrentSticker(), 3001);
    EXPECT_TRUE(slider->isVisible());
    EXPECT_FLOAT_EQ(slider->getValue(), 0.f);
    EXPECT_FLOAT_EQ(picture(s, 3001)->getHue(), 0.f);
    EXPECT_EQ(picture(s, 3001)->getName(), "0.000000");
    EXPECT_EQ(picture(s, 3000)->getName(), "");

    // The thumb's left stop is 0.2; a drag on the slider is the slider's alone.
    drag(onTrack(slider, 0.f), onTrack(slider, 0.f), 0.1);
    EXPECT_FLOAT_EQ(picture(s, 3001)->getHue(), 0.2f);
    EXPECT_EQ(picture(s, 3001)->getName(), "0.200000");
    drag(onTrack(slider, 0.f), onTrack(slider, 0.5f), 0.2);
    const float hue = picture(s, 3001)->getHue();
    EXPECT_NEAR(hue, 3.4f, 0.05f);
    EXPECT_EQ(shownOutlines(s), std::vector<int>({3001}));  // the slider's touches do not reach the stickers

    // Another sticker taken hides the slider; its own colour opens on hue 0, the first one's on its hue.
    tapEmpty(s);
    EXPECT_FALSE(slider->isVisible());
    EXPECT_EQ(tapPicture(s, kNewAt + Vec2(0, -60)), 3002);  // the raised 3001, still on top
    dragSticker(s, kNewAt, Vec2(200, 600));
    const int first = s->getNextStickerTag() - 1;
    EXPECT_FLOAT_EQ(picture(s, first)->getHue(), hue);
    tapPicture(s, kNewAt);
    const int second = s->getNextStickerTag() - 1;  // the one left in the middle (3000 before)
    const Vec2 secondColour = handlePoint(s, second, NailArtScene::kColourHandleTag);
    pressAt(0, s, secondColour);
    releaseAt(0, s, secondColour);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.f);
    tapPicture(s, Vec2(200, 600));
    const int again = s->getNextStickerTag() - 1;
    const Vec2 firstColour = handlePoint(s, again, NailArtScene::kColourHandleTag);
    pressAt(0, s, firstColour);
    releaseAt(0, s, firstColour);
    EXPECT_NEAR(slider->getValue(), hue, 1e-5f);
    EXPECT_EQ(picture(s, again)->getName(), nailsticker::hueName(slider->getValue()));
}

TEST_P(NailArtStickerTest, DeleteRemovesTheStickerAndTheSliderThenTouchesNothingFreed) {
    NailArtScene* s = inStickerStep(GetParam());
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(addSticker(s, 6, 0), 3000);
    ASSERT_EQ(addSticker(s, 7, 1), 3001);
    const Vec2 colour = handlePoint(s, 3001, NailArtScene::kColourHandleTag);
    pressAt(0, s, colour);
    releaseAt(0, s, colour);
    ASSERT_TRUE(s->getHueSlider()->isVisible());

    const size_t children = s->getChildrenCount();
    const Vec2 del = handlePoint(s, 3001, NailArtScene::kDeleteHandleTag);
    pressAt(0, s, del);
    EXPECT_EQ(s->getSticker(3001), nullptr);
    EXPECT_EQ(s->getChildrenCount(), children - 1);
    EXPECT_EQ(s->getCurrentSticker(), 3001);
    EXPECT_FALSE(s->getHueSlider()->isVisible());
    EXPECT_TRUE(shownOutlines(s).empty());
    releaseAt(0, s, del);

    // The slider's event now finds no sticker: nothing is recoloured, nothing freed is touched.
    s->getHueSlider()->setValue(3.f);
    EXPECT_FLOAT_EQ(picture(s, 3000)->getHue(), 0.f);
    EXPECT_EQ(picture(s, 3000)->getName(), "");
    // The gap in the tags is skipped by every scan.
    s->Hide_All_Sticker_OUTLine();
    EXPECT_EQ(tapPicture(s, kNewAt), 3002);
    EXPECT_EQ(shownOutlines(s), std::vector<int>({3002}));
    EXPECT_EQ(s->getNextStickerTag(), 3003);
}

// --- the step flow -----------------------------------------------------------------------------

TEST_P(NailArtStickerTest, NextAndPrevHideTheOutlinesAndOnlyTheHandHidesTheSlider) {
    const bool hand = GetParam() == Variant::Hand;
    NailArtScene* s = inStickerStep(GetParam());
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(addSticker(s, 0, 0), 3000);
    const Vec2 colour = handlePoint(s, 3000, NailArtScene::kColourHandleTag);
    pressAt(0, s, colour);
    releaseAt(0, s, colour);
    ASSERT_TRUE(s->getHueSlider()->isVisible());
    pressNext(s);
    EXPECT_TRUE(shownOutlines(s).empty());
    EXPECT_EQ(s->getHueSlider()->isVisible(), !hand);
    EXPECT_FALSE(s->getStickerPicker()->strip().isShown());
    // The feet's slider, left open, still colours the current sticker.
    if (!hand) {
        s->getHueSlider()->setValue(1.f);
        EXPECT_FLOAT_EQ(picture(s, 3000)->getHue(), 1.f);
    }
    advance(1.1);
    pressPrev(s);
    EXPECT_EQ(s->getCurrentStep(), NailArtScene::kStickerStep);
    EXPECT_TRUE(s->getStickerPicker()->strip().isShown());
    EXPECT_EQ(lastMultiTouch(), "multitouchon");
    EXPECT_NE(s->getSticker(3000), nullptr);  // stickers stay on the nails in every step
}

INSTANTIATE_TEST_SUITE_P(BothScenes, NailArtStickerTest, ::testing::Values(Variant::Hand, Variant::Feet),
                         [](const auto& info) { return std::string(variantName(info.param)); });

// --- the sticker picker ------------------------------------------------------------------------

class StickerPickerTest : public NailArtSticker, public ::testing::WithParamInterface<Variant> {
protected:
    void SetUp() override {
        NailArtSticker::SetUp();
        scene = inStickerStep(GetParam());
        ASSERT_NE(scene, nullptr);
        picker = scene->getStickerPicker();
        ASSERT_NE(picker, nullptr);
    }
    const PickerStrip& strip() const { return picker->strip(); }
    /// A point of the picker's space on screen.
    Vec2 inPicker(const Vec2& p) const { return picker->convertToWorldSpace(p); }
    void category(int c) { picker->St5_Action_BottomPanel(strip().thumb(c)); }
    void sticker(int k, int i) { picker->St5_Box_Action_BottomPanel(k, picker->box(k)->item(i)); }

    NailArtScene* scene = nullptr;
    NailPaint_Hand_Step_5* picker = nullptr;
};

TEST_P(StickerPickerTest, BuiltFromItsTables) {
    EXPECT_EQ(picker->getParent(), scene);
    EXPECT_EQ(picker->getLocalZOrder(), NailArtScene::kPickerZ);
    EXPECT_FLOAT_EQ(picker->getPositionY(), GetParam() == Variant::Hand ? 20.f : 50.f);
    EXPECT_FLOAT_EQ(picker->getScale(), 0.95f);
    EXPECT_EQ(strip().Thumb_Count, 8);
    EXPECT_EQ(strip().config.Page_Sizes, std::vector<int>({5, 3}));
    EXPECT_EQ(strip().thumb(0)->getPosition(), Vec2(115, 1031));
    EXPECT_EQ(strip().thumb(4)->getPosition(), Vec2(659, 1031));
    EXPECT_EQ(strip().config.Thumb_Positions[7], Vec2(387, 1031));
    EXPECT_EQ(strip().Next_Button->getPosition(), Vec2(726, 1031));
    EXPECT_EQ(strip().Prev_Button->getPosition(), Vec2(47, 1031));
    // The second page's thumbnails are made when it is first shown.
    EXPECT_EQ(strip().thumb(7), nullptr);
    tapNode(strip().Next_Button);
    advance(0.6);
    EXPECT_EQ(strip().thumb(7)->getPosition(), Vec2(387, 1031));
    EXPECT_EQ(pictureOf(dynamic_cast<Sprite*>(strip().thumb(7)->getNormalImage())), "Ph9_Thumb_Sticker_8.png");
    for (int k = 1; k <= 8; ++k) {
        SCOPED_TRACE(k);
        const PickerBox* b = picker->box(k);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->Thumb_Count, 30);
        EXPECT_EQ(b->Box_Layer->getPosition(), Vec2(1100, 0));
        EXPECT_EQ(b->Box_Sprite->getPosition(), Vec2(378, 407));
        EXPECT_EQ(pictureOf(b->Box_Sprite), "Common_thumb_box.png");
        // A box's stickers are made when it first opens.
        EXPECT_FALSE(b->hasItems());
        EXPECT_EQ(b->item(0), nullptr);
    }
    for (int k = 1; k <= 8; ++k) {
        SCOPED_TRACE(k);
        category(k - 1);
        advance(0.6);
        const PickerBox* b = picker->box(k);
        ASSERT_TRUE(b->hasItems());
        EXPECT_EQ(b->Box_Menu->getChildrenCount(), 30u);
        EXPECT_EQ(b->item(0)->getAnchorPoint(), Vec2(0.5f, 0.5f));
        const std::vector<float> rows = {765, 632, 498, 362, 231};
        for (int i = 0; i < 30; ++i)
            EXPECT_EQ(b->item(i)->getPosition(), Vec2(67.f + 126.f * (i % 6), rows[static_cast<size_t>(i / 6)])) << i;
        EXPECT_EQ(pictureOf(dynamic_cast<Sprite*>(b->item(29)->getNormalImage())),
                  "Ph9_Thumb_Sticker_" + std::to_string(k) + "_30.png");
    }
    EXPECT_EQ(picker->box(0), nullptr);
    EXPECT_EQ(picker->box(9), nullptr);
}

TEST_P(StickerPickerTest, TheStatesOutBrowsingAndBoxOpen) {
    // Browsing: the strip on screen, no box, the buttons shown.
    EXPECT_TRUE(strip().isShown());
    EXPECT_TRUE(picker->getPickerListener()->isEnabled());
    EXPECT_FALSE(picker->isBoxOpen());
    EXPECT_EQ(picker->getSelectedIndex(), -1);
    EXPECT_TRUE(sceneButtonsShown(scene));

    // A category: its box slides in, the buttons hide, the strip and the listener rest 0.5 s.
    tapNode(strip().thumb(2));
    EXPECT_EQ(plays(kThumbSound), 1u);
    EXPECT_TRUE(picker->isBoxOpen());
    EXPECT_EQ(picker->getSelectedIndex(), 2);
    EXPECT_FALSE(sceneButtonsShown(scene));
    EXPECT_FALSE(picker->getPickerListener()->isEnabled());
    EXPECT_FALSE(strip().Bottom_Menu->isEnabled());
    EXPECT_TRUE(picker->box(3)->Box_Menu->isEnabled());
    // Stickers wait for the slide.
    stepTo(now() + 0.4);
    sticker(3, 0);
    EXPECT_EQ(plays(kStickerSound), 0u);
    EXPECT_EQ(scene->getNextStickerTag(), 3000);
    stepTo(now() + 0.15);
    EXPECT_EQ(picker->box(3)->Box_Layer->getPosition(), Vec2(0, 0));
    EXPECT_TRUE(picker->getPickerListener()->isEnabled());
    EXPECT_TRUE(strip().Bottom_Menu->isEnabled());
    EXPECT_EQ(strip().thumb(2)->getColor(), Color3B(100, 100, 100));

    // The open category again: nothing at all.
    category(2);
    EXPECT_EQ(plays(kThumbSound), 1u);
    EXPECT_TRUE(picker->isBoxOpen());
    EXPECT_EQ(picker->box(3)->Box_Layer->getNumberOfRunningActions(), 0u);

    // Another category: the old box out to the left, the new one in from the right, together.
    category(4);
    EXPECT_EQ(picker->getSelectedIndex(), 4);
    EXPECT_FALSE(picker->box(3)->Box_Menu->isEnabled());
    EXPECT_FALSE(sceneButtonsShown(scene));
    advance(0.6);
    EXPECT_EQ(picker->box(3)->Box_Layer->getPosition(), Vec2(-1100, 0));
    EXPECT_EQ(picker->box(5)->Box_Layer->getPosition(), Vec2(0, 0));
    EXPECT_EQ(strip().thumb(2)->getColor(), Color3B(255, 255, 255));

    // Paging keeps the box open and the category's thumbnail dark, also off its page.
    tapNode(strip().Next_Button);
    advance(0.6);
    EXPECT_EQ(strip().Current_Page, 1);
    EXPECT_TRUE(picker->isBoxOpen());
    EXPECT_EQ(strip().thumb(4)->getColor(), Color3B(100, 100, 100));
    tapNode(strip().Prev_Button);
    advance(0.6);
    EXPECT_EQ(picker->box(5)->Box_Layer->getPosition(), Vec2(0, 0));

    // Box 3, item 9 (the fourth sticker of the second row) is sticker 9 of category 2.
    tapNode(strip().thumb(2));
    advance(0.6);
    const Vec2 item = centre(picker->box(3)->item(9));
    tap(item);
    EXPECT_EQ(plays(kStickerSound), 1u);
    EXPECT_EQ(picker->getStickerIndex(), 9);
    ASSERT_EQ(scene->getNextStickerTag(), 3001);
    EXPECT_EQ(pictureOf(picture(scene, 3000)), "Ph9_Used_Sticker_3_10.png");
    EXPECT_EQ(pictureOf(dynamic_cast<Sprite*>(picker->box(3)->item(9)->getNormalImage())),
              "Ph9_Thumb_Sticker_3_10.png");
    // The sticker closes the box: browsing again.
    EXPECT_FALSE(picker->isBoxOpen());
    EXPECT_EQ(picker->getSelectedIndex(), -1);
    EXPECT_TRUE(sceneButtonsShown(scene));
    EXPECT_TRUE(strip().Bottom_Menu->isEnabled());
    EXPECT_TRUE(picker->getPickerListener()->isEnabled());
    advance(0.6);
    EXPECT_EQ(picker->box(3)->Box_Layer->getPosition(), Vec2(-1100, 0));
    EXPECT_EQ(strip().thumb(2)->getColor(), Color3B(255, 255, 255));

    // Out: the strip leaves, taking nothing.
    pressNext(scene);
    EXPECT_FALSE(strip().isShown());
    EXPECT_EQ(strip().Bottom_Layer->getPosition(), Vec2(0, 1024));
    EXPECT_FALSE(picker->getPickerListener()->isEnabled());
    EXPECT_FALSE(strip().Bottom_Menu->isEnabled());
}

TEST_P(StickerPickerTest, EveryCloseTriggerClosesTheOpenBox) {
    struct Trigger {
        const char* name;
        std::function<void()> fire;
        bool stepLeft;
    };
    const std::vector<Trigger> triggers = {
        {"a sticker", [this] { tapNode(picker->box(2)->item(7)); }, false},
        {"the box picture between stickers", [this] { tap(inPicker(Vec2(130, 698))); }, false},
        {"the strip between two thumbnails", [this] { tap(inPicker(Vec2(183, 1031))); }, false},
        {"next", [this] { pressNext(scene); }, true},
        {"prev", [this] { pressPrev(scene); }, true},
    };
    for (const Trigger& t : triggers) {
        SCOPED_TRACE(t.name);
        if (!strip().isShown()) {
            advance(1.1);
            if (scene->getCurrentStep() < NailArtScene::kStickerStep) goToStep(scene, NailArtScene::kStickerStep);
            else pressPrev(scene);
            ASSERT_EQ(scene->getCurrentStep(), NailArtScene::kStickerStep);
        }
        advance(1.1);
        tapNode(strip().thumb(1));
        advance(0.6);
        ASSERT_TRUE(picker->isBoxOpen());
        ASSERT_FALSE(sceneButtonsShown(scene));
        t.fire();
        EXPECT_FALSE(picker->isBoxOpen());
        EXPECT_EQ(picker->getSelectedIndex(), -1);
        EXPECT_TRUE(sceneButtonsShown(scene));
        EXPECT_FALSE(picker->box(2)->Box_Menu->isEnabled());
        EXPECT_EQ(strip().Bottom_Menu->isEnabled(), !t.stepLeft);
        EXPECT_EQ(picker->getPickerListener()->isEnabled(), !t.stepLeft);
        advance(0.6);
        EXPECT_EQ(picker->box(2)->Box_Layer->getPosition(), Vec2(-1100, 0));
    }
    EXPECT_EQ(scene->getNextStickerTag(), 3001);  // only the sticker press made one
}

TEST_P(StickerPickerTest, ATouchOutsideTheButtonsAlsoReachesTheScene) {
    ASSERT_EQ(addSticker(scene, 0, 0), 3000);
    ASSERT_EQ(shownOutlines(scene), std::vector<int>({3000}));
    tapNode(strip().thumb(0));
    advance(0.6);
    tap(inPicker(Vec2(130, 698)));
    EXPECT_FALSE(picker->isBoxOpen());
    EXPECT_TRUE(shownOutlines(scene).empty());  // the scene's scan found nothing there
    // With no box open a touch on the picker changes nothing in it.
    tap(inPicker(Vec2(130, 698)));
    EXPECT_FALSE(picker->isBoxOpen());
    EXPECT_TRUE(strip().Bottom_Menu->isEnabled());
}

TEST_P(StickerPickerTest, TheStripRestsHalfASecondAfterACategory) {
    tapNode(strip().thumb(0));
    stepTo(now() + 0.45);
    tapNode(strip().thumb(1));
    EXPECT_EQ(picker->getSelectedIndex(), 0);
    EXPECT_EQ(plays(kThumbSound), 1u);
    tapNode(strip().Next_Button);
    EXPECT_EQ(strip().Current_Page, 0);
    stepTo(now() + 0.1);
    tapNode(strip().thumb(1));
    EXPECT_EQ(picker->getSelectedIndex(), 1);
}

TEST_P(StickerPickerTest, NothingIsTakenUnderThePopup) {
    tapNode(strip().thumb(0));
    advance(0.6);
    openPopup(scene->getPanel());
    sticker(1, 0);
    category(3);
    picker->St5_Action_BottomPanel(strip().Next_Button);
    EXPECT_EQ(scene->getNextStickerTag(), 3000);
    EXPECT_EQ(picker->getSelectedIndex(), 0);
    EXPECT_EQ(strip().Current_Page, 0);
    EXPECT_EQ(plays(kStickerSound), 0u);
}

INSTANTIATE_TEST_SUITE_P(BothScenes, StickerPickerTest, ::testing::Values(Variant::Hand, Variant::Feet),
                         [](const auto& info) { return std::string(variantName(info.param)); });

// A picker that stands in no nail scene (`Selected_View` names none) adds nothing and touches no
// scene button.
TEST_F(NailArtOneSceneStickerTest, APickerOutsideTheNailScenesAddsNothing) {
    NailArtScene* s = inStickerStep(Variant::Hand);
    ASSERT_NE(s, nullptr);
    NailPaint_Hand_Step_5* picker = s->getStickerPicker();
    Selected_View = 0;
    picker->St5_Action_BottomPanel(picker->strip().thumb(0));
    EXPECT_TRUE(sceneButtonsShown(s));
    advance(0.6);
    picker->St5_Box_Action_BottomPanel(1, picker->box(1)->item(0));
    EXPECT_EQ(s->getNextStickerTag(), 3000);
    EXPECT_FALSE(picker->isBoxOpen());
    Selected_View = 1;
}

}  // namespace
