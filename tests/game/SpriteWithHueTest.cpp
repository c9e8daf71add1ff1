// The hue sprite: its matrix and alpha follow the hue and the displayed opacity (not the tint),
// one shared program, pictures changed under it; and on the GL path the colours read back.
#include <cmath>
#include <numbers>

#include "engine/render/DriverWarmUp.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/TextureCache.h"
#include "kit/HueMatrix.h"
#include "kit/SpriteWithHue.h"
#include "tests/support/FixtureAssets.h"
#include "tests/support/Headless.h"
#include "tests/support/Offscreen.h"

using namespace engine;
using testsupport::FixtureAssets;
using testsupport::Headless;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The expected matrix comes from the kit's own two steps, hue first and then the factor. A match
// shows that the sprite fed in the right hue and factor. It says nothing about the mathematics of
// hueMatrix itself, which the pixel test further down covers. The factor is an opacity divided by
// 255.
void expectMatrix(const float (&got)[3][3], float hue, float factor) {
    float want[3][3];
    hueMatrix(want, hue);
    premultiplyAlpha(want, factor);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(got[i][j], want[i][j], 1e-6f) << i << j;
}

// The start value -1 lies outside the range 0 to 1 of any opacity factor, so a lookup that fails
// and leaves it alone cannot pass the caller's comparison by chance.
float alphaUniform(SpriteWithHue* s) {
    float a = -1;
    EXPECT_TRUE(s->getGLProgramState()->getUniformFloat("u_alpha", &a));
    return a;
}

class HueSprite : public Headless {
protected:
    // Exists only between the base fixture's SetUp and TearDown.
    std::unique_ptr<FixtureAssets> assets;
    void SetUp() override {
        Headless::SetUp();
        assets = std::make_unique<FixtureAssets>();
        assets->writePicture("item.png", 20, 30, 255, 0, 0);
        assets->writePicture("other.png", 8, 8, 0, 255, 0);
    }
    void TearDown() override {
        // Reverse order of SetUp. Left to the destructor, the assets would outlive the headless
        // teardown.
        assets.reset();
        Headless::TearDown();
    }
};

TEST_F(HueSprite, MatrixFollowsHueAndDisplayedOpacityNotTint) {
    SpriteWithHue* s = SpriteWithHue::create("item.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(20, 30));
    EXPECT_FLOAT_EQ(s->getHue(), 0.f);
    expectMatrix(s->getColorMatrix(), 0.f, 1.f);
    EXPECT_FLOAT_EQ(alphaUniform(s), 1.f);

    s->setHue(2 * kPi / 3);
    expectMatrix(s->getColorMatrix(), 2 * kPi / 3, 1.f);
    s->setOpacity(128);
    // Opacity 128 gives 128 / 255, about 0.502. The same factor must show up in the matrix and in
    // u_alpha, since the colours are premultiplied.
    expectMatrix(s->getColorMatrix(), 2 * kPi / 3, 128.f / 255.f);
    EXPECT_FLOAT_EQ(alphaUniform(s), 128.f / 255.f);
    s->setColor(Color3B(10, 200, 30));
    // A tint must leave both the hue and the factor 0.502 as they were.
    expectMatrix(s->getColorMatrix(), 2 * kPi / 3, 128.f / 255.f);

    // the parent's opacity reaches it when cascading
    Node* parent = Node::create();
    parent->setCascadeOpacityEnabled(true);
    parent->addChild(s);
    // The sprite's own opacity goes back to 255 so that the parent's alone decides: 255 * 51 / 255
    // = 51, a factor of 0.2. With 128 left in place the two would multiply to about 25.
    s->setOpacity(255);
    parent->setOpacity(51);
    expectMatrix(s->getColorMatrix(), 2 * kPi / 3, 51.f / 255.f);
    EXPECT_FLOAT_EQ(alphaUniform(s), 51.f / 255.f);
}

TEST_F(HueSprite, AllShareOneProgramAndKeepItWithANewPicture) {
    SpriteWithHue* a = SpriteWithHue::create("item.png");
    SpriteWithHue* b = SpriteWithHue::create("other.png");
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram("hue_program");
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(a->getGLProgram(), program);
    EXPECT_EQ(b->getGLProgram(), program);
    EXPECT_NE(a->getGLProgramState(), b->getGLProgramState());  // uniforms of their own
    EXPECT_NE(program->getFragmentSource().find("uniform mat3 u_hue;"), std::string::npos);
    EXPECT_NE(program->getFragmentSource().find("uniform float u_alpha;"), std::string::npos);

    // A hue other than the initial 0, so that a hue lost in the picture change would be noticed.
    a->setHue(1.f);
    GLProgramState* state = a->getGLProgramState();
    a->setTexture("other.png");
    // The very same state object has to survive setTexture, because it holds this sprite's
    // uniforms. Only the content size follows the new picture, from 20 x 30 to 8 x 8.
    EXPECT_EQ(a->getGLProgramState(), state);
    EXPECT_FLOAT_EQ(a->getHue(), 1.f);
    EXPECT_EQ(a->getContentSize(), Size(8, 8));
    expectMatrix(a->getColorMatrix(), 1.f, 1.f);
}

TEST_F(HueSprite, MissingPictureGivesAPlaceholderSprite) {
    SpriteWithHue* s = SpriteWithHue::create("absent.png");
    ASSERT_NE(s, nullptr);
    // A missing file still yields a usable sprite, with the size of the texture cache's
    // placeholder.
    EXPECT_EQ(s->getContentSize(), Size(TextureCache::kPlaceholderSize, TextureCache::kPlaceholderSize));
    EXPECT_EQ(SpriteWithHue::create(""), nullptr);
}

class HueSpriteOnGL : public testsupport::Offscreen {};

TEST_F(HueSpriteOnGL, PixelsReadBackThroughTheProgram) {
    struct Case {
        const char* what;
        Color4B texel;
        float hue;
        uint8_t opacity;
        Color4B expected;  // premultiplied colour over the opaque black frame
    };
    // The half opacity row, worked out: red turned by a third is green, 255 * 128 / 255 = 128, and
    // the black frame adds no colour. Alpha ends at 128 + 255 * (1 - 128 / 255) = 255.
    const Case cases[] = {
        {"hue 0 keeps red", {255, 0, 0, 255}, 0.f, 255, {255, 0, 0, 255}},
        {"a third turns red into green", {255, 0, 0, 255}, 2 * kPi / 3, 255, {0, 255, 0, 255}},
        {"two thirds turn red into blue", {255, 0, 0, 255}, 4 * kPi / 3, 255, {0, 0, 255, 255}},
        {"grey stays grey", {128, 128, 128, 255}, 1.1f, 255, {128, 128, 128, 255}},
        {"half opacity scales colour and alpha", {255, 0, 0, 255}, 2 * kPi / 3, 128, {0, 128, 0, 255}},
        {"tint changes nothing", {0, 0, 255, 255}, 0.f, 255, {0, 0, 255, 255}},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case writes under a new name, so none can be given a picture cached for an earlier
        // one.
        std::string name = "hue" + std::to_string(i++) + ".png";
        pictures.write(name, 16, 16, c.texel);
        Scene* scene = Scene::create();
        SpriteWithHue* s = SpriteWithHue::create(name);
        ASSERT_NE(s, nullptr);
        s->setPosition(100, 100);
        s->setHue(c.hue);
        s->setOpacity(c.opacity);
        // The counter was already raised when the name was made, so 6 means the sixth row, the
        // tint one. Its texel is blue and the tint red: a multiplied tint would give black. Moving
        // that row or adding one before it means changing this number.
        if (i == 6) s->setColor(Color3B(255, 0, 0));
        scene->addChild(s);
        // The director keeps its scene from one case to the next, so only the first case starts it
        // and the others replace what runs.
        if (director()->getRunningScene())
            director()->replaceScene(scene);
        else
            director()->runWithScene(scene);
        drawFrame();
        drawFrame();
        Color4B got = pixel(100, 100);
        // The tolerance of 3 leaves room for rounding in the shader and in 8-bit channels.
        EXPECT_TRUE(testsupport::near(got, c.expected, 3)) << testsupport::str(got);
    }
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram("hue_program");
    ASSERT_NE(program, nullptr);
    EXPECT_FALSE(program->hasError()) << program->getErrorLog();
    // Six sprites have been drawn by now, yet the shared program was linked a single time.
    EXPECT_EQ(program->getLinkCount(), 1);
}

// The desktop program's start-up warm-up draws hue sprites too (so the driver has compiled the
// hue program's variants before a level shows one): the program is built then, once, and the
// frame after it shows only what the scene draws.
TEST_F(HueSpriteOnGL, TheStartUpWarmUpDrawsThroughTheHueProgramAndLeavesNoTrace) {
    warmUpDriver(renderer(), &SpriteWithHue::addWarmUp);
    // Looked up before the test makes a sprite of its own, so a linked program here can only come
    // from the warm-up.
    GLProgram* program = GLProgramCache::getInstance()->getGLProgram(SpriteWithHue::kProgramName);
    ASSERT_NE(program, nullptr);
    EXPECT_TRUE(program->isLinked());
    pictures.write("red.png", 16, 16, Color4B(255, 0, 0, 255));
    Scene* scene = Scene::create();
    SpriteWithHue* s = SpriteWithHue::create("red.png");
    s->setPosition(100, 100);
    s->setHue(2 * kPi / 3);
    scene->addChild(s);
    director()->runWithScene(scene);
    drawFrame();
    // Still one link after a sprite was drawn, so the sprite took the program the warm-up had
    // built.
    EXPECT_EQ(program->getLinkCount(), 1);
    EXPECT_TRUE(testsupport::near(pixel(100, 100), Color4B(0, 255, 0, 255), 3)) << testsupport::str(pixel(100, 100));
    // Where the warm-up drew: the frame's own black.
    for (int at : {0, 2, 5})
        EXPECT_EQ(pixel(at, at), Color4B(0, 0, 0, 255)) << at << ": " << testsupport::str(pixel(at, at));
}

}  // namespace
