// The touches of levels 7 and 9: the counting rules, smoothing with its caps and the hint, the
// stamps of a paint stroke, the glitter dots under strokes and the cotton, the wipe, and the own
// menu button.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/input/EventDispatcher.h"
#include "menus/ExitPopUp.h"
#include "tests/game/NailArtFixture.h"

using namespace nailart;
using engine::Vec2;

namespace {

class NailArtTouch : public NailArtTest {
protected:
    ExitPopUp* exitPopup(NailArtScene* s) const {
        for (engine::Node* child : s->getChildren())
            if (auto* popup = dynamic_cast<ExitPopUp*>(child)) return popup;
        return nullptr;
    }
};

class NailArtTouchTest : public NailArtTouch, public ::testing::WithParamInterface<Variant> {};
using NailArtOneSceneTouchTest = NailArtTouch;

TEST_P(NailArtTouchTest, SmoothingRaisesEachShineToItsCapAndPulsesNextWhenAllArePolished) {
    NailArtScene* s = openInPlay(GetParam());
    ASSERT_NE(s, nullptr);
    const bool hand = GetParam() == Variant::Hand;
    const int gain = hand ? 3 : 5;
    const int cap = hand ? 252 : 250;
    const int hitsToPolish = (240 + gain - 1) / gain;  // 80 on a finger, 48 on a toe
    goToStep(s, 2);
    advance(1.1);
    const size_t taps = plays("Other button.mp3");

    tapNode(s->getSmoother());  // taking and lifting at once moves nothing
    const Vec2 grip = centre(s->getSmoother());
    press(0, grip.x, grip.y);
    EXPECT_EQ(s->getTouchMode(), NailArtScene::kSmoothing);
    EXPECT_FALSE(s->getMenuButton()->isVisible());
    EXPECT_FALSE(s->getPanel()->getDoneButton()->isVisible());
    EXPECT_EQ(plays("Other button.mp3") - taps, hand ? 2u : 0u);

    const int nails = s->variant().nailCount;
    engine::MenuItemImage* next = s->getNextStepButton();
    for (int k = 0; k < nails; ++k) {
        engine::Sprite* shine = s->getNailShine(k);
        // The tip stands 10 left of the smoother: the finger 10 right of the shine.
        const Vec2 onShine = shine->getPosition() + Vec2(10.f, 0.f);
        const bool last = k == nails - 1;
        const int hits = last ? hitsToPolish - 1 : hitsToPolish + 10;
        for (int i = 0; i < hits; ++i) moveTo(0, s, onShine + Vec2(0.f, static_cast<float>(i % 2)));
        if (!last) {
            EXPECT_EQ(shine->getOpacity(), cap) << "nail " << k;
            EXPECT_EQ(next->getNumberOfRunningActions(), 0u);
            continue;
        }
        EXPECT_LT(shine->getOpacity(), 240);
        EXPECT_EQ(next->getNumberOfRunningActions(), 0u);
        moveTo(0, s, onShine);
        EXPECT_GE(shine->getOpacity(), 240);
        EXPECT_GT(next->getNumberOfRunningActions(), 0u);
    }
    // The sparkle waits 3 s on the background between plays.
    EXPECT_EQ(plays("nail paint sparkle.mp3"), 1u);
    EXPECT_EQ(s->getSparkleSoundId(), playId("nail paint sparkle.mp3"));

    // Below y 213 the smoother only follows sideways.
    const Vec2 before = s->getSmoother()->getPosition();
    moveTo(0, s, Vec2(300.f, 100.f));
    EXPECT_FLOAT_EQ(s->getSmoother()->getPositionX(), 300.f);
    EXPECT_FLOAT_EQ(s->getSmoother()->getPositionY(), before.y);
    releaseAt(0, s, Vec2(300.f, 100.f));
    EXPECT_EQ(s->getTouchMode(), NailArtScene::kNoTool);
    EXPECT_TRUE(s->getMenuButton()->isVisible());
    EXPECT_TRUE(s->getPanel()->getDoneButton()->isVisible());
}

TEST_P(NailArtTouchTest, AStrokeMakesOneStampPerWholeUnitOfTravel) {
    NailArtScene* s = openInPlay(GetParam());
    ASSERT_NE(s, nullptr);
    goToStep(s, 3);
    struct Case {
        float dx;
        int stamps;  // -1: the last segment's stamps stay
    };
    const Case cases[] = {{1.5f, 1}, {1.0f, -1}, {0.5f, -1}, {10.7f, 10}, {0.f, -1}, {3.2f, 3}};
    Vec2 at(300.f, 500.f);
    pressAt(0, s, at);
    size_t last = 0;
    for (const Case& c : cases) {
        const Vec2 prev = at;
        at.x += c.dx;
        moveTo(0, s, at);
        const size_t expected = c.stamps < 0 ? last : static_cast<size_t>(c.stamps);
        EXPECT_EQ(s->getStampCount(), expected) << "a move of " << c.dx;
        if (c.stamps > 0) {
            // The stamps run from the finger back towards its last place; the probe stays on the last.
            const float d = c.dx;
            const Vec2 probe = at + (prev - at) * (static_cast<float>(c.stamps - 1) / d);
            EXPECT_NEAR(s->getBrushProbe()->getPositionX(), probe.x, 1e-3f);
            EXPECT_NEAR(s->getBrushProbe()->getPositionY(), probe.y, 1e-3f);
        }
        last = expected;
    }
    // A category the picker never sends makes no stamp.
    s->Change_Color_To_Draw(11, 0, engine::Color3B::RED);
    at.x += 5.f;
    moveTo(0, s, at);
    EXPECT_EQ(s->getStampCount(), 0u);
    releaseAt(0, s, at);
    // The paint sound waits 0.8 s on the background.
    EXPECT_EQ(plays("Nail paint.mp3"), 1u);
    advance(0.9);
    pressAt(0, s, at);
    moveTo(0, s, at + Vec2(4.f, 0.f));
    EXPECT_EQ(plays("Nail paint.mp3"), 2u);
    releaseAt(0, s, at);
}

// The counting rules: a touch counts only while none is held; the lift of any finger ends the
// gesture; two fingers that land in one event count once.
TEST_P(NailArtTouchTest, ASecondFingerStopsThePaintUntilEveryFingerIsUp) {
    NailArtScene* s = openInPlay(GetParam());
    ASSERT_NE(s, nullptr);
    goToStep(s, 3);
    dispatcher()->setMultiTouchEnabled(true);  // as the sticker step has it
    const Vec2 a(300.f, 500.f);
    pressAt(0, s, a);
    pressAt(1, s, a + Vec2(100.f, 0.f));
    EXPECT_EQ(s->getTouchCount(), 2);
    moveTo(0, s, a + Vec2(20.f, 0.f));
    EXPECT_EQ(s->getStampCount(), 0u);
    releaseAt(1, s, a + Vec2(100.f, 0.f));
    EXPECT_EQ(s->getTouchCount(), 0);
    moveTo(0, s, a + Vec2(40.f, 0.f));  // the finger left down does nothing until it is lifted
    EXPECT_EQ(s->getStampCount(), 0u);
    releaseAt(0, s, a + Vec2(40.f, 0.f));

    const Vec2 p0 = onScreen(s, a), p1 = onScreen(s, a + Vec2(50.f, 0.f));
    dispatcher()->touchesBegan({{0, p0}, {1, p1}});
    EXPECT_EQ(s->getTouchCount(), 1);
    moveTo(0, s, a + Vec2(10.f, 0.f));
    EXPECT_EQ(s->getStampCount(), 10u);
    dispatcher()->touchesEnded({{0, onScreen(s, a + Vec2(10.f, 0.f))}, {1, p1}});
    EXPECT_EQ(s->getTouchCount(), 0);
}

TEST_P(NailArtTouchTest, TouchesDuringTheStoryAreNotCounted) {
    NailArtScene* s = open(GetParam());
    ASSERT_NE(s, nullptr);
    ASSERT_GE(waitFor([s] { return s->isStoryShown(); }, 3.0), 0.0);
    pressAt(0, s, Vec2(300.f, 500.f));
    EXPECT_EQ(s->getTouchCount(), 0);
    releaseAt(0, s, Vec2(300.f, 500.f));
    s->skipStory();
    step(1);
    pressAt(0, s, Vec2(300.f, 500.f));
    EXPECT_EQ(s->getTouchCount(), 1);
    releaseAt(0, s, Vec2(300.f, 500.f));
    EXPECT_EQ(s->getTouchCount(), 0);
}

TEST_P(NailArtTouchTest, AFingerHeldWhenThePopupOpensLeavesNoGestureBehind) {
    NailArtScene* s = openInPlay(GetParam());
    ASSERT_NE(s, nullptr);
    pressAt(0, s, Vec2(300.f, 500.f));
    s->getPanel()->call_WellDone_Popup();
    releaseAt(0, s, Vec2(300.f, 500.f));
    EXPECT_EQ(s->getTouchCount(), 0);
    EXPECT_FALSE(s->getMenuButton()->isVisible());
}

// Feet: strokes of categories 6 to 8 show the dots under the probe, others hide them, and the
// cotton hides them; the probe stands where the last segment's last stamp left it.
TEST_F(NailArtOneSceneTouchTest, FeetStrokesShowAndHideTheDotsAndTheCottonHidesThem) {
    NailArtScene* s = openInPlay(Variant::Feet);
    ASSERT_NE(s, nullptr);
    goToStep(s, 3);
    const GlitterDots& dots = s->glitter();
    ASSERT_EQ(dots.size(), 128u);
    engine::Sprite* dot = dots.dot(0);
    const Vec2 d = dots.points()[0];
    EXPECT_FALSE(dot->isVisible());

    auto stroke = [&](int category) {
        s->Change_Color_To_Draw(category, 0, engine::Color3B::WHITE);
        pressAt(0, s, d);
        moveTo(0, s, d + Vec2(20.f, 0.f));  // leaves the probe next to the dot
        moveTo(0, s, d + Vec2(40.f, 0.f));  // tests it there
        releaseAt(0, s, d + Vec2(40.f, 0.f));
    };
    stroke(6);
    EXPECT_TRUE(dot->isVisible());
    stroke(1);
    EXPECT_FALSE(dot->isVisible());
    stroke(8);
    EXPECT_TRUE(dot->isVisible());

    goToStep(s, 7);
    const Vec2 grip = centre(s->getCotton());
    press(0, grip.x, grip.y);
    EXPECT_EQ(s->getTouchMode(), NailArtScene::kWiping);
    moveTo(0, s, d);
    moveTo(0, s, d + Vec2(20.f, 0.f));
    EXPECT_TRUE(dot->isVisible());
    moveTo(0, s, d + Vec2(40.f, 0.f));
    EXPECT_FALSE(dot->isVisible());
    // The wipe works in the layer's space: the cotton 70 above the finger, the probe on its path.
    EXPECT_NEAR(s->getCotton()->getPositionY(), d.y + 70.f, 1e-2f);
    EXPECT_NEAR(s->getBrushProbe()->getPositionY(), d.y, 1e-2f);
    EXPECT_NEAR(s->getBrushProbe()->getPositionX(), d.x + 21.f, 1e-2f);
    releaseAt(0, s, d + Vec2(40.f, 0.f));
}

TEST_F(NailArtOneSceneTouchTest, HandStrokesLeaveTheDotsAloneAndTheWipeSizesTheProbe) {
    NailArtScene* s = openInPlay(Variant::Hand);
    ASSERT_NE(s, nullptr);
    goToStep(s, 3);
    s->Change_Color_To_Draw(6, 0, engine::Color3B::WHITE);
    const Vec2 d = s->glitter().points()[0];
    pressAt(0, s, d);
    moveTo(0, s, d + Vec2(20.f, 0.f));
    moveTo(0, s, d + Vec2(40.f, 0.f));
    releaseAt(0, s, d);
    for (size_t i = 0; i < s->glitter().size(); ++i) ASSERT_FALSE(s->glitter().dot(i)->isVisible()) << i;
    EXPECT_FLOAT_EQ(s->getBrushProbe()->getScale(), 0.3f);

    goToStep(s, 7);
    const Vec2 grip = centre(s->getCotton());
    press(0, grip.x, grip.y);
    moveTo(0, s, d);
    EXPECT_FLOAT_EQ(s->getBrushProbe()->getScale(), 1.f);
    releaseAt(0, s, d);
}

// The own menu button opens the exit popup 0.6 s after a release on it, with every touch off
// meanwhile; a stroke that only ends on it does not.
TEST_P(NailArtTouchTest, OwnMenuButtonOpensTheExitPopupOnlyForATouchThatBeganOnIt) {
    NailArtScene* s = openInPlay(GetParam());
    ASSERT_NE(s, nullptr);
    goToStep(s, 3);
    engine::Sprite* menu = s->getMenuButton();
    ASSERT_TRUE(menu->isVisible());
    const Vec2 onMenu = centre(menu);

    // A stroke from the nails to the button.
    pressAt(0, s, Vec2(300.f, 500.f));
    move(0, onMenu.x, onMenu.y);
    release(0, onMenu.x, onMenu.y);
    advance(1.0);
    EXPECT_EQ(exitPopup(s), nullptr);
    EXPECT_TRUE(dispatcher()->isEnabled());

    tapNode(menu);
    EXPECT_FALSE(dispatcher()->isEnabled());
    advance(0.55);
    EXPECT_EQ(exitPopup(s), nullptr);
    EXPECT_FALSE(dispatcher()->isEnabled());
    advance(0.1);
    EXPECT_NE(exitPopup(s), nullptr);
}

TEST_P(NailArtTouchTest, LeavingFromTheStickerStepSwitchesMultiTouchOff) {
    NailArtScene* s = openInPlay(GetParam());
    ASSERT_NE(s, nullptr);
    goToStep(s, 5);
    ASSERT_EQ(lastMultiTouch(), "multitouchon");
    tapNode(s->getMenuButton());
    ASSERT_GE(waitFor([&] { return exitPopup(s) != nullptr; }, 1.0), 0.0);
    advance(0.5);
    tapNode(exitPopup(s)->getYesButton());
    ASSERT_GE(waitFor([&] { return running<NailArtScene>() == nullptr && !director()->getRunningScene()->isTransition(); },
                      5.0),
              0.0);
    EXPECT_EQ(lastMultiTouch(), "multitouchoff");
}

INSTANTIATE_TEST_SUITE_P(BothScenes, NailArtTouchTest, ::testing::Values(Variant::Hand, Variant::Feet),
                         [](const auto& info) { return std::string(variantName(info.param)); });

}  // namespace
