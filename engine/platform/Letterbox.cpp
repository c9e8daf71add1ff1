/*
 * Pure geometry between window, frame and design coordinates, with no state kept. The letterbox
 * rectangle is the basis: pointer mapping inverts it, so a tap lands where the design was drawn.
 * Choosing a window size is a separate calculation that uses the same smaller-ratio rule.
 */
#include "engine/platform/Letterbox.h"

#include <algorithm>
#include <cmath>

namespace engine {

Rect letterboxRect(const Size& frame, const Size& design) {
    if (frame.width <= 0 || frame.height <= 0 || design.width <= 0 || design.height <= 0)
        return Rect(0, 0, std::max(0.f, frame.width), std::max(0.f, frame.height));
    // The smaller ratio makes both sides fit. A 1000 x 600 frame and a 400 x 300 design give
    // min(2.5, 2) = 2, so the box is 800 x 600 at x = 100, y = 0.
    float scale = std::min(frame.width / design.width, frame.height / design.height);
    float w = std::clamp(std::round(design.width * scale), 1.f, frame.width);
    float h = std::clamp(std::round(design.height * scale), 1.f, frame.height);
    float x = std::floor((frame.width - w) / 2);
    float y = std::floor((frame.height - h) / 2);
    return Rect(x, y, w, h);
}

Vec2 windowPointToDesign(const Vec2& point, const Size& window, const Size& design) {
    Rect box = letterboxRect(window, design);
    if (box.size.width <= 0 || box.size.height <= 0) return Vec2::ZERO;
    // The box is measured from the bottom; window points from the top.
    float fromBottom = window.height - point.y;
    float x = (point.x - box.origin.x) / box.size.width * design.width;
    float y = (fromBottom - box.origin.y) / box.size.height * design.height;
    return Vec2(x, y);
}

bool isInsideDesign(const Vec2& p, const Size& design) {
    return p.x >= 0 && p.y >= 0 && p.x <= design.width && p.y <= design.height;
}

Vec2 clampToDesign(const Vec2& p, const Size& design) {
    return Vec2(std::clamp(p.x, 0.f, std::max(0.f, design.width)), std::clamp(p.y, 0.f, std::max(0.f, design.height)));
}

Size windowSizeFor(const Size& design, const Size& usable, std::optional<float> scale, bool* clamped) {
    if (clamped) *clamped = false;
    if (design.width <= 0 || design.height <= 0) return Size(1, 1);
    const bool screenKnown = usable.width > 0 && usable.height > 0;
    // With a design of 400 x 300 and 1000 x 600 usable, fit is 2. No scale gives 1.8 and a 720 x
    // 540 window; a scale of 3 is lowered to 2 and reported as clamped.
    const float fit = screenKnown ? std::min(usable.width / design.width, usable.height / design.height) : 0.f;
    float s;
    if (scale && *scale > 0) {
        s = *scale;
        if (screenKnown && s > fit) {
            s = fit;
            if (clamped) *clamped = true;
        }
    } else if (screenKnown) {
        s = 0.9f * fit;
    } else {
        s = 1.f;
    }
    return Size(std::max(1.f, std::round(design.width * s)), std::max(1.f, std::round(design.height * s)));
}

}  // namespace engine
