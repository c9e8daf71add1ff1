/*
 * Checks the blend constants against the GL header at compile time, defines the stock blend
 * functions and computes the corners of rotated quads.
 */
#include "engine/render/RenderTypes.h"

#include <GLES3/gl3.h>

#include <cmath>

namespace engine {

static_assert(GLBlend::ZERO == GL_ZERO && GLBlend::ONE == GL_ONE && GLBlend::SRC_COLOR == GL_SRC_COLOR &&
              GLBlend::ONE_MINUS_SRC_COLOR == GL_ONE_MINUS_SRC_COLOR && GLBlend::SRC_ALPHA == GL_SRC_ALPHA &&
              GLBlend::ONE_MINUS_SRC_ALPHA == GL_ONE_MINUS_SRC_ALPHA && GLBlend::DST_ALPHA == GL_DST_ALPHA &&
              GLBlend::ONE_MINUS_DST_ALPHA == GL_ONE_MINUS_DST_ALPHA && GLBlend::DST_COLOR == GL_DST_COLOR &&
              GLBlend::ONE_MINUS_DST_COLOR == GL_ONE_MINUS_DST_COLOR &&
              GLBlend::SRC_ALPHA_SATURATE == GL_SRC_ALPHA_SATURATE &&
              GLBlend::CONSTANT_COLOR == GL_CONSTANT_COLOR &&
              GLBlend::ONE_MINUS_CONSTANT_COLOR == GL_ONE_MINUS_CONSTANT_COLOR &&
              GLBlend::CONSTANT_ALPHA == GL_CONSTANT_ALPHA &&
              GLBlend::ONE_MINUS_CONSTANT_ALPHA == GL_ONE_MINUS_CONSTANT_ALPHA,
              "blend factors must carry the GL enum values");

// These are constant-initialised, so static objects in other files can use them during start-up.
const BlendFunc BlendFunc::DISABLE{GLBlend::ONE, GLBlend::ZERO};
const BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{GLBlend::ONE, GLBlend::ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{GLBlend::SRC_ALPHA, GLBlend::ONE_MINUS_SRC_ALPHA};
const BlendFunc BlendFunc::ADDITIVE{GLBlend::SRC_ALPHA, GLBlend::ONE};

// A 10 x 4 quad around the origin turned by 90 degrees has c = 0 and s = -1, so its top left
// corner (-5, 2) lands on (2, 5), a clockwise turn.
Quad Quad::makeRotated(const Vec2& center, const Size& size, float rotationDegrees, float u0, float v0, float u1,
                       float v1, const Color4B& color) {
    float hw = size.width * 0.5f, hh = size.height * 0.5f;
    float rad = -degreesToRadians(rotationDegrees);  // clockwise positive in a y-up space
    float c = std::cos(rad), s = std::sin(rad);
    // Sets the exact identity, so an unturned quad's corners are just the centre plus or minus
    // half the size.
    if (rotationDegrees == 0.f) {
        c = 1.f;
        s = 0.f;
    }
    auto corner = [&](float x, float y, float u, float v) {
        Vertex vx;
        vx.x = center.x + x * c - y * s;
        vx.y = center.y + x * s + y * c;
        vx.u = u;
        vx.v = v;
        vx.color = color;
        return vx;
    };
    Quad q;
    // y grows upwards while v grows downwards, so the upper corners take v0 and the lower ones v1.
    q.tl = corner(-hw, hh, u0, v0);
    q.bl = corner(-hw, -hh, u0, v1);
    q.tr = corner(hw, hh, u1, v0);
    q.br = corner(hw, -hh, u1, v1);
    return q;
}

}  // namespace engine
