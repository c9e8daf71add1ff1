#pragma once
// Source text of the built-in programs (GLSL ES 1.00, so custom fragment shaders written in
// that dialect link with the standard vertex shader).
namespace engine::shaders {

/// The standard sprite vertex shader: position (already in the scene's space) times
/// u_projection; passes a_color and a_texCoord on as v_color and v_texCoord.
extern const char* const positionTextureColor_vert;
/// Texel of u_texture at v_texCoord times v_color.
extern const char* const positionTextureColor_frag;
/// Vertex shader without texture coordinates (v_color only).
extern const char* const positionColor_vert;
extern const char* const positionColor_frag;
/// Like positionTextureColor_frag, but drops fragments whose alpha is not above u_alphaValue.
extern const char* const positionTextureColorAlphaTest_frag;

}  // namespace engine::shaders
