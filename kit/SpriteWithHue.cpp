/*
 * Draws a sprite through a shared shader that multiplies its colours by a matrix built from the
 * hue and the opacity. Set-up installs a program state made for this one sprite; after that setHue
 * and the engine's updateColor both lead to updateColorMatrix, which rebuilds the matrix and gives
 * the state a fresh upload callback. The program is common to the hue sprites, while the uniforms
 * belong to each sprite's state.
 */
#include "kit/SpriteWithHue.h"

#include <array>

#include "engine/render/DriverWarmUp.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/GLProgramState.h"
#include "engine/render/Shaders.h"
#include "kit/HueMatrix.h"

namespace {

const char* const kHueFragment = R"(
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

}  // namespace

SpriteWithHue::SpriteWithHue() = default;
SpriteWithHue::~SpriteWithHue() = default;

const char* SpriteWithHue::fragmentShader() { return kHueFragment; }

SpriteWithHue* SpriteWithHue::create(const std::string& file) {
    if (file.empty()) return nullptr;
    auto* s = new SpriteWithHue();
    if (!s->initWithFile(file)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

void SpriteWithHue::addWarmUp(engine::Node* root) {
    if (!root) return;
    engine::forEachWarmUpPicture([root](engine::Texture2D* picture) {
        for (uint8_t opacity : {uint8_t(255), uint8_t(128)}) {
            auto* s = new SpriteWithHue();
            // A sprite whose set-up failed is not yet autoreleased, so it is deleted directly; the
            // loop then goes on with the next opacity.
            if (!s->initWithTexture(picture)) {
                delete s;
                continue;
            }
            s->autorelease();
            s->setAnchorPoint(engine::Vec2(0, 0));
            s->setOpacity(opacity);
            root->addChild(s);
        }
    });
}

engine::GLProgram* SpriteWithHue::hueProgram() {
    auto* cache = engine::GLProgramCache::getInstance();
    engine::GLProgram* program = cache->getGLProgram(kProgramName);
    if (!program) {
        program = engine::GLProgram::createWithByteArrays(engine::shaders::positionTextureColor_vert, kHueFragment);
        cache->addGLProgram(program, kProgramName);
    }
    return program;
}

bool SpriteWithHue::initWithTexture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated) {
    if (!engine::Sprite::initWithTexture(texture, rect, rotated)) return false;
    _hue = 0.f;
    setGLProgramState(engine::GLProgramState::create(hueProgram()));
    // The base set-up may run updateColor before the program state exists, where it returns early,
    // so the uniforms get their first values here.
    updateColor();
    return true;
}

void SpriteWithHue::setHue(float radians) {
    _hue = radians;
    updateColorMatrix();
}

void SpriteWithHue::updateColor() {
    engine::Sprite::updateColor();
    if (!_programState) return;  // the sprite's own set-up, before the program is installed
    updateColorMatrix();
    _programState->setUniformFloat("u_alpha", getDisplayedOpacity() / 255.f);
}

void SpriteWithHue::updateColorMatrix() {
    hueMatrix(_mat, _hue);
    // The shader applies u_alpha to the alpha alone, so the colours take their share of the
    // opacity through the matrix: at opacity 128 its factors shrink to about 0.502 of their value.
    premultiplyAlpha(_mat, getDisplayedOpacity() / 255.f);
    if (!_programState) return;
    // the callback keeps its own copy of the nine floats and never reaches back into the sprite
    std::array<float, 9> nine;
    // Flattened row by row: _mat[1][2] lands in nine[5].
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) nine[i * 3 + j] = _mat[i][j];
    _programState->setUniformCallback("u_hue", [nine](engine::GLProgram* program, engine::Uniform* uniform) {
        if (uniform) program->setUniformLocationWithMatrix3fv(uniform->location, nine.data(), 1);
    });
}
