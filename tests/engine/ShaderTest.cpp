// Shader programs, program states and uniforms on the offscreen GL path; progress timers.
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Shaders.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Offscreen.h"

using namespace engine;
using testsupport::near;
using testsupport::str;

namespace {

// Scales all four channels of the texel, alpha included. On white with u_amount 0.25 the output is
// 0.25 everywhere, and blended as premultiplied alpha over opaque black that leaves a quarter grey
// with full alpha, which is what the first test expects.
const char* const kScaleFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_amount;
void main() {
    gl_FragColor = texture2D(u_texture, v_texCoord) * u_amount;
}
)";

// A colour matrix applied to the texel, the vertex colour unused (as a hue shader does).
const char* const kMatrixFrag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform mat3 u_hue;
uniform float u_alpha;
void main() {
    vec4 pixColor = texture2D(u_texture, v_texCoord);
    vec3 rgbColor = u_hue * pixColor.rgb;
    gl_FragColor = vec4(rgbColor, pixColor.a * u_alpha);
}
)";

// Gives each test a 20 x 20 white picture on disk and a scene already handed to runScene, so a
// test only adds sprites and calls drawFrame before it reads pixels back.
class Shaders : public testsupport::Offscreen {
protected:
    void SetUp() override {
        Offscreen::SetUp();
        pictures.write("white.png", 20, 20, Color4B::WHITE);
        scene = Scene::create();
        runScene(scene);
    }
    // Centres the picture on (x, y): a 20 pixel sprite at 100 shows its left half at 95 and its
    // right half at 105. The sprite is returned so that a test can change its program or colour
    // before the first draw.
    Sprite* spriteAt(const char* file, float x, float y) {
        auto* s = Sprite::create(file);
        s->setPosition(x, y);
        scene->addChild(s);
        return s;
    }
    Scene* scene = nullptr;
};

}  // namespace

// Many sprites share one program out of the cache (built once), each with its own uniform.
TEST_F(Shaders, FloatUniformScalesTheOutputAndOneProgramServesMany) {
    auto* cache = GLProgramCache::getInstance();
    const float amounts[] = {0.25f, 0.5f, 1.f};
    // Taken before any work because the total also counts programs linked earlier; the check below
    // looks only at the difference.
    int linksBefore = GLProgram::totalLinkCount();
    for (int i = 0; i < 3; ++i) {
        // Only the first round can miss in the cache. It builds the program and stores it under
        // the name, and rounds two and three get that same object back.
        GLProgram* p = cache->getGLProgram("scale_program");
        if (!p) {
            p = GLProgram::createWithByteArrays(shaders::positionTextureColor_vert, kScaleFrag);
            cache->addGLProgram(p, "scale_program");
        }
        // The uniform's value belongs to the state, not to the program. One state shared by the
        // three sprites would draw them all with the last amount, 1.
        auto* state = GLProgramState::create(p);
        state->setUniformFloat("u_amount", amounts[i]);
        spriteAt("white.png", 100 + 100 * i, 100)->setGLProgramState(state);
    }
    drawFrame();
    // The second frame shows that drawing again with the same program does not link it again.
    drawFrame();
    GLProgram* p = cache->getGLProgram("scale_program");
    EXPECT_EQ(p->getLinkCount(), 1);
    EXPECT_EQ(GLProgram::totalLinkCount(), linksBefore + 1);
    for (int i = 0; i < 3; ++i) {
        // Rounds to the nearest byte: 0.25 gives 63.75 + 0.5, cut to 64; 0.5 gives 128; 1 gives
        // 255. The tolerance of 1 allows for the rounding of the GL implementation.
        auto v = uint8_t(255 * amounts[i] + 0.5f);
        EXPECT_TRUE(near(pixel(100 + 100 * i, 100), Color4B(v, v, v, 255), 1)) << i << " " << str(pixel(100 + 100 * i, 100));
    }
}

TEST_F(Shaders, MatrixUniformFromACallbackRunsAtEveryDraw) {
    // Three upright stripes of 10 columns each. Centred on x = 200 the picture starts at 185, so x
    // = 190, 200 and 210 below each fall well inside one stripe.
    pictures.write("rgb.png", 30, 10, [](int x, int) {
        return x < 10 ? Color4B(255, 0, 0, 255) : x < 20 ? Color4B(0, 255, 0, 255) : Color4B(0, 0, 255, 255);
    });
    GLProgram* p = GLProgram::createWithByteArrays(shaders::positionTextureColor_vert, kMatrixFrag);
    auto* state = GLProgramState::create(p);
    // Read by GL column by column: red goes to green, green to blue, blue to red.
    const float m[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
    int calls = 0;
    // The lambda holds calls and m by reference, so both must outlive the last drawFrame that uses
    // this state. The location comes from the uniform passed in, so nothing here has to look it up
    // by name.
    state->setUniformCallback("u_hue", [&](GLProgram* program, Uniform* u) {
        ++calls;
        program->setUniformLocationWithMatrix3fv(u->location, m, 1);
    });
    // A GL uniform that is not set reads as zero after linking, which would make the output alpha
    // 0; 1 keeps the texel's own alpha.
    state->setUniformFloat("u_alpha", 1.f);
    auto* s = spriteAt("rgb.png", 200, 200);
    s->setGLProgramState(state);
    s->setColor(Color3B(0, 0, 0));  // the vertex colour is not used by this program
    drawFrame();
    // Red (1, 0, 0) selects the first column of the matrix, (0, 1, 0), which is green. The next
    // two lines check the second and third columns in the same way.
    EXPECT_EQ(pixel(190, 200), Color4B(0, 255, 0, 255));
    EXPECT_EQ(pixel(200, 200), Color4B(0, 0, 255, 255));
    EXPECT_EQ(pixel(210, 200), Color4B(255, 0, 0, 255));
    drawFrame();
    // One sprite drawn in two frames gives two calls: the callback runs for each draw, not once
    // when it is set.
    EXPECT_EQ(calls, 2);
}

namespace {
/// A sprite that recolours its picture through a colour matrix, set up as a game subclass
/// does: the program from the cache by name, a state of its own, uniforms from its colour
/// update.
class MatrixSprite : public Sprite {
public:
    // Construction and set-up are separate steps, so the virtual calls made during set-up reach
    // the overrides of this class. A failed sprite is deleted directly because it has not been
    // given to the autorelease pool yet.
    static MatrixSprite* create(const std::string& file) {
        auto* s = new MatrixSprite();
        if (!s->initWithFile(file)) {
            delete s;
            return nullptr;
        }
        s->autorelease();
        return s;
    }
    // create() calls only initWithFile, which arrives here once the picture is loaded. The base
    // set-up must succeed first; then the program state is installed, and updateColor() is run
    // again because the uniforms have to be set on that new state.
    bool initWithTexture(Texture2D* t, const Rect& r, bool rotated) override {
        if (!Sprite::initWithTexture(t, r, rotated)) return false;
        auto* cache = GLProgramCache::getInstance();
        GLProgram* p = cache->getGLProgram("matrix_program");
        if (!p) {
            p = GLProgram::createWithByteArrays(shaders::positionTextureColor_vert, kMatrixFrag);
            cache->addGLProgram(p, "matrix_program");
        }
        // A state for each sprite, since the matrix and alpha depend on that sprite's opacity
        // while the program is shared through the cache.
        setGLProgramState(GLProgramState::create(p));
        updateColor();
        return true;
    }

protected:
    void updateColor() override {
        Sprite::updateColor();
        // The shader multiplies only alpha by u_alpha, so the opacity must also be put into the
        // matrix to give premultiplied colour. At opacity 128, f is about 0.502: red becomes green
        // at 128 with alpha 0.502.
        float f = _displayedOpacity / 255.f;
        const float swap[9] = {0, 1, 0, 0, 0, 1, 1, 0, 0};
        for (int i = 0; i < 9; ++i) _matrix[i] = swap[i] * f;
        // Captures the sprite itself and reads _matrix at draw time, so this state must not be
        // shared with anything that is drawn after the sprite is gone.
        getGLProgramState()->setUniformCallback("u_hue", [this](GLProgram* p, Uniform* u) {
            p->setUniformLocationWithMatrix3fv(u->location, _matrix, 1);
        });
        getGLProgramState()->setUniformFloat("u_alpha", f);
    }
    // A member rather than a local of updateColor(), because the callback reads it later, when the
    // sprite is drawn.
    float _matrix[9] = {};
};
}  // namespace

// Subclasses that install their program from their set-up keep other sprites batched, and the
// program is built once for all of them.
TEST_F(Shaders, SubclassWithItsOwnProgramAndColourUpdate) {
    pictures.write("red.png", 10, 10, Color4B(255, 0, 0, 255));
    // Fifty sprites in rows of ten, all with the default program, added before the three
    // recoloured ones; fifty more are added after them, so the recoloured sprites split the draw
    // order in two.
    for (int i = 0; i < 50; ++i) spriteAt("white.png", 20 + 12 * (i % 10), 600 + 12 * (i / 10));
    for (int i = 0; i < 3; ++i) {
        auto* m = MatrixSprite::create("red.png");
        m->setPosition(300 + 50 * i, 300);
        // Set after create(), so the expected half green below depends on setOpacity reaching
        // updateColor() again.
        if (i == 2) m->setOpacity(128);
        scene->addChild(m);
    }
    for (int i = 0; i < 50; ++i) spriteAt("white.png", 420 + 12 * (i % 10), 600 + 12 * (i / 10));
    drawFrame();
    EXPECT_EQ(GLProgramCache::getInstance()->getGLProgram("matrix_program")->getLinkCount(), 1);
    // The first fifty sprites make one batch, each recoloured sprite draws alone because it has
    // its own state, and the last fifty make one more batch.
    EXPECT_EQ(drawCalls(), 1 + 3 + 1);
    EXPECT_EQ(pixel(300, 300), Color4B(0, 255, 0, 255));
    EXPECT_EQ(pixel(350, 300), Color4B(0, 255, 0, 255));
    EXPECT_TRUE(near(pixel(400, 300), Color4B(0, 128, 0, 255), 1)) << str(pixel(400, 300));
    EXPECT_EQ(pixel(20, 600), Color4B(255, 255, 255, 255));
}

TEST_F(Shaders, BuiltInProgramsByName) {
    pictures.write("halfAndHalf.png", 20, 20, [](int x, int) {
        return x < 10 ? Color4B(255, 255, 255, 255) : Color4B(255, 255, 255, 100);
    });
    // Alpha test: only texels with alpha above the value are drawn.
    auto* test = GLProgramState::create(
        GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_TEXTURE_ALPHA_TEST));
    ASSERT_NE(test, nullptr);
    // The right half's alpha is 100 / 255, about 0.39, which is below 0.5 and leaves the black
    // background; the left half's alpha of 1 passes.
    test->setUniformFloat(GLProgram::UNIFORM_NAME_ALPHA_TEST_VALUE, 0.5f);
    spriteAt("halfAndHalf.png", 100, 100)->setGLProgramState(test);
    // Colour only: the texture is not read.
    auto* colour = spriteAt("halfAndHalf.png", 200, 100);
    colour->setGLProgram(GLProgramCache::getInstance()->getGLProgram(GLProgram::SHADER_NAME_POSITION_COLOR));
    colour->setColor(Color3B(0, 255, 0));
    drawFrame();
    EXPECT_EQ(pixel(95, 100), Color4B(255, 255, 255, 255));
    EXPECT_EQ(pixel(105, 100), Color4B(0, 0, 0, 255));
    // Both halves come out as the same opaque green, although the right half's texels have alpha
    // 100: neither texel colour nor texel alpha has a part in the result.
    EXPECT_EQ(pixel(195, 100), Color4B(0, 255, 0, 255));
    EXPECT_EQ(pixel(205, 100), Color4B(0, 255, 0, 255));
}

TEST_F(Shaders, ABrokenProgramIsLoggedAndDrawsNothing) {
    // A source that does not compile still yields an object, with hasError() set, so callers get
    // no null but must ask for the error.
    GLProgram* p = GLProgram::createWithByteArrays(shaders::positionTextureColor_vert, "void main() { oops }");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->hasError());
    spriteAt("white.png", 100, 100)->setGLProgram(p);
    // A healthy sprite behind the broken one in draw order shows that the failure does not stop
    // the rest of the frame.
    spriteAt("white.png", 200, 100);
    drawFrame();
    drawFrame();
    // Two frames were drawn, yet the message appears once: it is not repeated for each draw.
    EXPECT_EQ(logs.count("GLProgram: cannot compile"), 1u) << logs.dump();
    EXPECT_EQ(pixel(100, 100), Color4B(0, 0, 0, 255));
    EXPECT_EQ(pixel(200, 100), Color4B(255, 255, 255, 255));
}

TEST_F(Shaders, ProgressTimersCoverTheirShareOfThePicture) {
    pictures.write("white100x40.png", 100, 40, Color4B::WHITE);
    auto* bar = ProgressTimer::create(Sprite::create("white100x40.png"));
    bar->setType(ProgressTimer::Type::BAR);
    // The midpoint on the left edge fixes that side, and the change rate (1, 0) lets only the
    // width follow the percentage. 50 percent of 100 x 40 is thus the left 50 x 40 pixels at full
    // height.
    bar->setMidpoint(Vec2(0, 0.5f));
    bar->setBarChangeRate(Vec2(1, 0));
    bar->setPercentage(50);
    bar->setPosition(200, 200);  // covers 150..249 x 180..219
    scene->addChild(bar);
    auto* radial = ProgressTimer::create(Sprite::create("white100x40.png"));
    // No type is set, so this one sweeps around its centre, clockwise from the top. A quarter turn
    // covers exactly the upper right quarter, 50 x 20 pixels.
    radial->setPercentage(25);
    radial->setPosition(500, 500);  // covers 450..549 x 480..519
    scene->addChild(radial);
    drawFrame();
    const Color4B white{255, 255, 255, 255};
    // The count over a larger rectangle shows that nothing is drawn beyond the share; the next
    // count shows where that share lies.
    EXPECT_EQ(countPixels(140, 170, 260, 230, white, 0), 50 * 40);
    EXPECT_EQ(countPixels(150, 180, 200, 220, white, 0), 50 * 40);  // the left half
    EXPECT_EQ(countPixels(440, 470, 560, 530, white, 0), 50 * 20);
    EXPECT_EQ(countPixels(500, 500, 550, 520, white, 0), 50 * 20);  // the upper right quarter
    radial->setReverseDirection(true);
    drawFrame();
    EXPECT_EQ(countPixels(450, 500, 500, 520, white, 0), 50 * 20);  // the upper left quarter
}
