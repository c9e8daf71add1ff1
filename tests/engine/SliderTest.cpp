// The slider: values set from code clamp to the whole range and are reported every time;
// dragging keeps to the allowed range; the touches it claims and swallows, also turned upright
// as the game's hue slider stands.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/EventDispatcher.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Slider.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Headless.h"
#include "tests/support/Pictures.h"

using namespace engine;

namespace {

constexpr float kEps = 1e-4f;

class SliderFixture : public testsupport::Headless {
protected:
    void SetUp() override {
        Headless::SetUp();
        pictures.write("track.png", 200, 20, Color4B(80, 80, 80, 255));
        pictures.write("progress.png", 200, 20, Color4B(255, 255, 0, 255));
        pictures.write("thumb.png", 30, 40, Color4B(255, 255, 255, 255));
    }

    /// A layer underneath that takes every touch offered to it, and the slider above it at
    /// (384, 512): its 200 x 20 track spans x 284..484 and y 502..522 on screen. Configured as
    /// the hue slider is: range 0..6.8, value 0.2, allowed 0.2..6.5.
    void build() {
        scene = Scene::create();
        addTouchCatcher(scene, &underBegan);
        holder = Layer::create();
        scene->addChild(holder, 1);
        slider = Slider::create("track.png", "progress.png", "thumb.png");
        ASSERT_NE(slider, nullptr);
        slider->setPosition(384, 512);
        slider->setMinimumValue(0);
        slider->setMaximumValue(6.8f);
        slider->setValue(0.2f);
        slider->setMaximumAllowedValue(6.5f);
        slider->setMinimumAllowedValue(0.2f);
        slider->setValueChangedCallback([this](Slider* sender, float value) {
            EXPECT_EQ(sender, slider);
            reports.push_back(value);
        });
        holder->addChild(slider, 90);
        runScene(scene);
    }

    testsupport::Pictures pictures;
    Scene* scene = nullptr;
    Layer* holder = nullptr;
    Slider* slider = nullptr;
    std::vector<float> reports;
    int underBegan = 0;
};

}  // namespace

TEST_F(SliderFixture, SetValueClampsToTheWholeRangeAndReportsEveryCall) {
    build();
    struct Case {
        float set, want;
    } cases[] = {
        {-1.f, 0.f}, {0.f, 0.f}, {0.1f, 0.1f},  // below the allowed minimum, yet kept
        {3.f, 3.f},  {3.f, 3.f},                // the same value is reported again
        {6.6f, 6.6f}, {6.8f, 6.8f}, {10.f, 6.8f}, {std::nanf(""), 0.f},
    };
    std::vector<float> want;
    for (const Case& c : cases) {
        slider->setValue(c.set);
        EXPECT_NEAR(slider->getValue(), c.want, kEps) << c.set;
        want.push_back(c.want);
    }
    ASSERT_EQ(reports.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(reports[i], want[i], kEps) << i;

    // thumb and progress follow the value
    slider->setValue(3.4f);
    EXPECT_NEAR(slider->getThumbSprite()->getPositionX(), 100.f, kEps);
    EXPECT_NEAR(slider->getProgressSprite()->getTextureRect().size.width, 100.f, kEps);
    EXPECT_NEAR(slider->getProgressSprite()->getContentSize().width, 100.f, kEps);
    slider->setValue(0.f);
    EXPECT_EQ(slider->getProgressSprite()->getTextureRect().size.width, 0.f);
    slider->setValue(6.8f);
    EXPECT_NEAR(slider->getProgressSprite()->getTextureRect().size.width, 200.f, kEps);
    EXPECT_EQ(slider->getContentSize(), Size(200, 20));
}

TEST_F(SliderFixture, TouchesKeepToTheAllowedRange) {
    build();
    struct Case {
        float x;
        float want;
    } cases[] = {
        {284, 0.2f},   // the left end gives 0, raised to the allowed minimum
        {270, 0.2f},   // on the thumb's overhang beyond the left end
        {384, 3.4f},   // half way
        {434, 5.1f},   // three quarters
        {484, 6.5f},   // the right end gives 6.8, lowered to the allowed maximum
        {498, 6.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        reports.clear();
        press(0, c.x, 512);
        EXPECT_NEAR(slider->getValue(), c.want, 1e-3f);
        EXPECT_TRUE(slider->isSelected());
        release(0, c.x, 512);
        EXPECT_FALSE(slider->isSelected());
        EXPECT_NEAR(slider->getValue(), c.want, 1e-3f);
        // the press, and the release (set again from the thumb)
        ASSERT_EQ(reports.size(), 2u);
        EXPECT_NEAR(reports[1], c.want, 1e-3f);
    }
    // a drag keeps following the finger beyond the slider, within the allowed range
    reports.clear();
    press(0, 384, 512);
    move(0, 1000, 900);
    EXPECT_NEAR(slider->getValue(), 6.5f, 1e-3f);
    move(0, -100, 0);
    EXPECT_NEAR(slider->getValue(), 0.2f, 1e-3f);
    move(0, 434, 700);  // only the position along the track counts
    EXPECT_NEAR(slider->getValue(), 5.1f, 1e-3f);
    release(0, 434, 700);
    EXPECT_EQ(reports.size(), 5u);
    EXPECT_EQ(underBegan, 0);
}

TEST_F(SliderFixture, ClaimsAndSwallowsTouchesOnItsTrackAndThumbOnly) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        Vec2 at;
        bool claimed;
    };
    auto none = [] {};
    const Case cases[] = {
        {"track", none, {384, 512}, true},
        {"thumb overhang at the right", none, {499, 512}, true},
        {"thumb height above the track", none, {384, 532}, true},
        {"above the thumb", none, {384, 533}, false},
        {"left of the overhang", none, {268, 512}, false},
        {"scale 0", [this] { slider->setScale(0); }, {384, 512}, false},
        {"hidden", [this] { slider->setVisible(false); }, {384, 512}, false},
        {"hidden parent", [this] { holder->setVisible(false); }, {384, 512}, false},
        {"disabled", [this] { slider->setEnabled(false); }, {384, 512}, false},
    };
    build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        slider->setScale(1);
        slider->setVisible(true);
        slider->setEnabled(true);
        holder->setVisible(true);
        c.setUp();
        reports.clear();
        underBegan = 0;
        tap(c.at);
        EXPECT_EQ(underBegan, c.claimed ? 0 : 1);
        EXPECT_EQ(reports.empty(), !c.claimed);
    }
}

TEST_F(SliderFixture, TurnedUprightLikeTheHueSlider) {
    build();
    slider->setAnchorPoint(Vec2(0.5f, 1.f));
    slider->setRotation(90);
    slider->setPosition(737, 588);
    // the track now runs from (727, 688) at its minimum down to (727, 488)
    Vec2 threeQuarters = slider->convertToWorldSpace(Vec2(150, 10));
    EXPECT_NEAR(threeQuarters.x, 727.f, 1e-3f);
    EXPECT_NEAR(threeQuarters.y, 538.f, 1e-3f);
    tap(threeQuarters);
    EXPECT_NEAR(slider->getValue(), 5.1f, 1e-3f);
    EXPECT_EQ(underBegan, 0);
    // where the unturned slider would lie, nothing is hit
    tap(800, 580);
    EXPECT_EQ(underBegan, 1);
    // dragging downwards raises the value
    press(0, 727, 688);
    EXPECT_NEAR(slider->getValue(), 0.2f, 1e-3f);
    move(0, 727, 588);
    EXPECT_NEAR(slider->getValue(), 3.4f, 1e-3f);
    release(0, 727, 588);
}

TEST_F(SliderFixture, MinimumAndMaximumResetTheAllowedEnds) {
    build();
    reports.clear();
    slider->setMaximumValue(10);
    EXPECT_EQ(slider->getMaximumAllowedValue(), 10.f);
    EXPECT_EQ(slider->getMinimumAllowedValue(), 0.2f);
    slider->setMinimumValue(1);
    EXPECT_EQ(slider->getMinimumAllowedValue(), 1.f);
    EXPECT_NEAR(slider->getValue(), 1.f, kEps);  // 0.2 is below the new minimum
    slider->setMinimumValue(20);                 // the ends never cross
    EXPECT_EQ(slider->getMaximumValue(), 21.f);
    EXPECT_EQ(reports.size(), 3u);  // each change sets the value again
}
