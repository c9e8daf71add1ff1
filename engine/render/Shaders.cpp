/*
 * Holds GLSL source as constant strings, in which a vertex and a fragment text meet through
 * varyings of the same name: v_color in both pairs, v_texCoord just where a texture is sampled.
 * GLSL ES gives fragment floats no default precision, hence the GL_ES blocks there.
 */
#include "engine/render/Shaders.h"

namespace engine::shaders {

const char* const positionTextureColor_vert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform mat4 u_projection;
#ifdef GL_ES
varying lowp vec4 v_color;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_color;
varying vec2 v_texCoord;
#endif
void main() {
    gl_Position = u_projection * a_position;
    v_color = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* const positionTextureColor_frag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
void main() {
    gl_FragColor = v_color * texture2D(u_texture, v_texCoord);
}
)";

const char* const positionColor_vert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
uniform mat4 u_projection;
#ifdef GL_ES
varying lowp vec4 v_color;
#else
varying vec4 v_color;
#endif
void main() {
    gl_Position = u_projection * a_position;
    v_color = a_color;
}
)";

const char* const positionColor_frag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec4 v_color;
void main() {
    gl_FragColor = v_color;
}
)";

// The test reads the texel's alpha before v_color is applied, so fading a sprite does not move its
// cut-out edge. With u_alphaValue at 0.5, a texel of exactly 0.5 is discarded.
const char* const positionTextureColorAlphaTest_frag = R"(
#ifdef GL_ES
precision mediump float;
#endif
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform float u_alphaValue;
void main() {
    vec4 texColor = texture2D(u_texture, v_texCoord);
    if (texColor.a <= u_alphaValue) discard;
    gl_FragColor = texColor * v_color;
}
)";

}  // namespace engine::shaders
