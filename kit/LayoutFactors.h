#pragma once
// The layout factors the kit scales its nodes by: the window size over the design size, per
// axis (768 on the short side, 1024 on the long one). Under the fixed 768 x 1024 design
// resolution both are exactly 1.
#include "engine/director/Director.h"

namespace kitlayout {

/// Horizontal layout factor.
inline float xf() {
    engine::Size s = engine::Director::getInstance()->getWinSize();
    if (s.width <= 0 || s.height <= 0) return 1.f;
    return s.width / (s.width < s.height ? 768.f : 1024.f);
}

/// Vertical layout factor.
inline float yf() {
    engine::Size s = engine::Director::getInstance()->getWinSize();
    if (s.width <= 0 || s.height <= 0) return 1.f;
    return s.height / (s.width > s.height ? 768.f : 1024.f);
}

/// The mean of the two.
inline float mean() { return (xf() + yf()) / 2; }

}  // namespace kitlayout
