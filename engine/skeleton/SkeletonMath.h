#pragma once
// Degree trigonometry that is exact on the quarter turns, so that set-up poses of 0, 90, 180
// and 270 degrees give clean matrices.
#include <cmath>

namespace engine::skeletonmath {

inline void sinCosDeg(float degrees, float& s, float& c) {
    float r = std::fmod(degrees, 360.f);
    if (r < 0) r += 360.f;
    if (r == 0.f) { s = 0.f; c = 1.f; return; }
    if (r == 90.f) { s = 1.f; c = 0.f; return; }
    if (r == 180.f) { s = 0.f; c = -1.f; return; }
    if (r == 270.f) { s = -1.f; c = 0.f; return; }
    float rad = r * 0.017453292519943295f;
    s = std::sin(rad);
    c = std::cos(rad);
}

/// The same angle brought into [-180, 180).
inline float wrapDegrees(float d) {
    return d - 360.f * std::floor((d + 180.f) / 360.f);
}

}  // namespace engine::skeletonmath
