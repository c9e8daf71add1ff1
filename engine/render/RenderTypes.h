#pragma once
// Value types shared by the renderer and the nodes that draw: blend functions, vertices and
// quads. Blend factors carry the GL enum values so they can go straight to glBlendFunc, but
// this header does not pull in GL.
#include <cstdint>

#include "engine/base/Types.h"

namespace engine {

/// Blend factors (the values of the GL enums of the same name).
namespace GLBlend {
inline constexpr uint32_t ZERO = 0;
inline constexpr uint32_t ONE = 1;
inline constexpr uint32_t SRC_COLOR = 0x0300;
inline constexpr uint32_t ONE_MINUS_SRC_COLOR = 0x0301;
inline constexpr uint32_t SRC_ALPHA = 0x0302;
inline constexpr uint32_t ONE_MINUS_SRC_ALPHA = 0x0303;
inline constexpr uint32_t DST_ALPHA = 0x0304;
inline constexpr uint32_t ONE_MINUS_DST_ALPHA = 0x0305;
inline constexpr uint32_t DST_COLOR = 0x0306;
inline constexpr uint32_t ONE_MINUS_DST_COLOR = 0x0307;
inline constexpr uint32_t SRC_ALPHA_SATURATE = 0x0308;
inline constexpr uint32_t CONSTANT_COLOR = 0x8001;
inline constexpr uint32_t ONE_MINUS_CONSTANT_COLOR = 0x8002;
inline constexpr uint32_t CONSTANT_ALPHA = 0x8003;
inline constexpr uint32_t ONE_MINUS_CONSTANT_ALPHA = 0x8004;
}  // namespace GLBlend

/// Source and destination factor: result = src * source factor + dst * destination factor.
struct BlendFunc {
    uint32_t src = GLBlend::ONE;
    uint32_t dst = GLBlend::ONE_MINUS_SRC_ALPHA;

    constexpr bool operator==(const BlendFunc& o) const { return src == o.src && dst == o.dst; }
    constexpr bool operator!=(const BlendFunc& o) const { return !(*this == o); }

    /// {ONE, ZERO}: the source replaces the destination.
    static const BlendFunc DISABLE;
    /// {ONE, ONE_MINUS_SRC_ALPHA}: the default for premultiplied pictures.
    static const BlendFunc ALPHA_PREMULTIPLIED;
    /// {SRC_ALPHA, ONE_MINUS_SRC_ALPHA}.
    static const BlendFunc ALPHA_NON_PREMULTIPLIED;
    /// {SRC_ALPHA, ONE}.
    static const BlendFunc ADDITIVE;
};

/// One vertex as the renderer takes it: position (node space until the renderer moves it
/// into the scene's space), texture coordinate, premultiplied colour.
struct Vertex {
    float x = 0.f, y = 0.f;
    float u = 0.f, v = 0.f;
    Color4B color;
};

/// Four corners of a textured rectangle. Drawn as the triangles (tl, bl, tr) and (tr, bl, br).
struct Quad {
    Vertex tl, bl, tr, br;

    /// A quad centred on `center`, `size` big, turned by `rotationDegrees` (clockwise) and
    /// showing the texture region `uv` (u0, v0 at the top left; u1, v1 at the bottom right).
    /// The colour should already be premultiplied.
    static Quad makeRotated(const Vec2& center, const Size& size, float rotationDegrees, float u0, float v0,
                            float u1, float v1, const Color4B& color);
};

/// Multiplies the colour channels by the alpha (0..255 integers).
inline Color4B premultiplied(const Color3B& c, uint8_t a) {
    return {static_cast<uint8_t>(c.r * a / 255), static_cast<uint8_t>(c.g * a / 255),
            static_cast<uint8_t>(c.b * a / 255), a};
}
inline Color4B premultiplied(const Color4B& c) { return premultiplied(Color3B(c.r, c.g, c.b), c.a); }

}  // namespace engine
