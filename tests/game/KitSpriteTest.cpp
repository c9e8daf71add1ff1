// Sprite helpers and the picture swap: the four createSprite forms with their z-orders and
// scales under a layer or a plain node, and CCImageChange after a move, after a delay, and
// cancelled by stopAllActions.
#include <string>

#include "engine/actions/Actions.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "kit/CCFadeOutSlot.h"
#include "kit/CCImageChange.h"
#include "kit/Helpers.h"
#include "tests/support/FixtureAssets.h"
#include "tests/support/Headless.h"

using namespace engine;
using testsupport::FixtureAssets;
using testsupport::Headless;

namespace {

// Creates sprites from two small pictures of different sizes, so that a sprite's content size
// tells which picture it shows. The tests place sprites under a layer or a plain node, run the
// swap or fade actions on them, and step the clock to find when a change lands or to confirm that
// none does. SetUp writes the pictures before any sprite asks for them and puts the layer in the
// running scene, so actions on its children advance with the clock.
class KitSprite : public Headless {
protected:
    std::unique_ptr<FixtureAssets> assets;
    Scene* scene = nullptr;
    Layer* layer = nullptr;

    void SetUp() override {
        Headless::SetUp();
        assets = std::make_unique<FixtureAssets>();
        assets->writePicture("before.png", 10, 10);
        assets->writePicture("after.png", 20, 30);
        scene = Scene::create();
        layer = Layer::create();
        scene->addChild(layer);
        runScene(scene);
    }

    void TearDown() override {
        assets.reset();
        Headless::TearDown();
    }
};

TEST_F(KitSprite, CreateSpriteForms) {
    // The forms take the position as two floats or as a Vec2, each with or without a z-order;
    // leaving the z-order out must give 0.
    Sprite* a = createSprite(layer, "before.png", 10.f, 20.f);
    Sprite* b = createSprite(layer, "before.png", Vec2(30, 40));
    Sprite* c = createSprite(layer, "before.png", Vec2(50, 60), 7);
    Sprite* d = createSprite(layer, "after.png", 70.f, 80.f, -2);
    struct Case {
        Sprite* s;
        Vec2 at;
        int z;
        Size size;
    };
    for (Case k : {Case{a, {10, 20}, 0, {10, 10}}, Case{b, {30, 40}, 0, {10, 10}}, Case{c, {50, 60}, 7, {10, 10}},
                   Case{d, {70, 80}, -2, {20, 30}}}) {
        ASSERT_NE(k.s, nullptr);
        EXPECT_EQ(k.s->getParent(), layer);
        EXPECT_EQ(k.s->getPosition(), k.at);
        EXPECT_EQ(k.s->getLocalZOrder(), k.z);
        EXPECT_EQ(k.s->getContentSize(), k.size);
        EXPECT_FLOAT_EQ(k.s->getScaleX(), 1.f);  // the layout factors under a layer
        EXPECT_FLOAT_EQ(k.s->getScaleY(), 1.f);
    }
    // createSprite attaches the sprite itself, so four calls must leave exactly four children.
    EXPECT_EQ(layer->getChildrenCount(), 4u);
}

TEST_F(KitSprite, CreateSpriteUnderAPlainNodeKeepsScaleOne) {
    Node* plain = Node::create();
    // A parent scale other than 1 shows whether the sprite copies it (3) or cancels it (1/3); the
    // sprite's own scale must stay 1.
    plain->setScale(3.f);
    layer->addChild(plain);
    Sprite* s = createSprite(plain, "before.png", 1.f, 2.f);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getParent(), plain);
    EXPECT_FLOAT_EQ(s->getScaleX(), 1.f);
    // With no parent to attach to, the result is null rather than a loose sprite.
    EXPECT_EQ(createSprite(nullptr, "before.png", 1.f, 2.f), nullptr);
    // a missing picture gives the engine's stand-in, still added
    Sprite* missing = createSprite(layer, "absent.png", 5.f, 5.f);
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->getParent(), layer);
}

TEST_F(KitSprite, ImageChangeSwapsWhenItsSpanEnds) {
    struct Case {
        const char* what;
        float delay;
    };
    for (Case c : {Case{"right after the move", 0.f}, Case{"half a second later", 0.5f}}) {
        SCOPED_TRACE(c.what);
        Sprite* s = createSprite(layer, "before.png", 100.f, 100.f);
        double t0 = now();
        s->runAction(Sequence::create(MoveBy::create(1.f, Vec2(50, 0)), CCImageChange::create("after.png", c.delay)));
        // Stays negative until the new size is first seen, so the assertion after the loop also
        // catches a swap that never came.
        double swapped = -1;
        // Polls frame by frame and runs on to 3 s, well past the latest swap allowed (1.55 s), so
        // a picture that changed back would be noticed.
        while (now() - t0 < 3.0) {
            step(1);
            if (swapped < 0 && s->getContentSize() == Size(20, 30)) swapped = now() - t0;
        }
        ASSERT_GE(swapped, 0.0);
        // the move ends on the 61st step; the swap lands on that frame or the next
        EXPECT_GE(swapped, 1.0 + c.delay);
        EXPECT_LE(swapped, 1.0 + c.delay + 3.0 / 60);
        EXPECT_EQ(s->getContentSize(), Size(20, 30));  // and stays
        EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(KitSprite, StoppingTheSpritesActionsCancelsAPendingSwap) {
    Sprite* s = createSprite(layer, "before.png", 100.f, 100.f);
    auto* change = CCImageChange::create("after.png", 0.5f);
    EXPECT_EQ(change->getFileName(), "after.png");
    s->runAction(change);
    // 0.2 s is inside the 0.5 s delay, so the swap is still pending when the actions are stopped.
    // The further 1 s goes well beyond the time it would have happened.
    advance(0.2);
    s->stopAllActions();
    advance(1.0);
    EXPECT_EQ(s->getContentSize(), Size(10, 10));
}

TEST_F(KitSprite, ImageChangeOnAPlainNodeDoesNothing) {
    Node* plain = Node::create();
    // This size matches neither picture, so taking over a picture's size would show.
    plain->setContentSize(Size(5, 5));
    layer->addChild(plain);
    plain->runAction(CCImageChange::create("after.png", 0.f));
    advance(0.5);
    EXPECT_EQ(plain->getContentSize(), Size(5, 5));
    EXPECT_EQ(plain->getNumberOfRunningActions(), 0u);
}

TEST_F(KitSprite, SlotFadeOnASpriteIsHarmless) {
    Sprite* s = createSprite(layer, "before.png", 100.f, 100.f);
    // A partial opacity makes a change in either direction visible; the slot fade must not act on
    // the sprite's own opacity.
    s->setOpacity(180);
    s->runAction(CCFadeOutSlot::create(0.5f, "Hair/1"));
    // The checks at 0.3 and 0.6 s lie on either side of the 0.5 s span, so the action has to last
    // its full length and then end.
    advance(0.3);
    EXPECT_EQ(s->getNumberOfRunningActions(), 1u);
    advance(0.3);
    EXPECT_EQ(s->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(s->getOpacity(), 180);
}

}  // namespace
