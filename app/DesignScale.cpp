/*
 * Turns a window size into stretch factors, dividing each side by the design side that suits the
 * window's orientation.
 */
#include "app/DesignScale.h"

#include "engine/director/Director.h"

namespace {
bool hasArea(float w, float h) { return w > 0 && h > 0; }
}  // namespace

float DesignScale::xFor(float width, float height) {
    if (!hasArea(width, height)) return 1.0f;
    // A 1024 x 768 window gives 1024 / 1024 = 1; a square 512 x 512 one is divided by 1024 on both
    // axes and gives 0.5.
    return width / (width < height ? kDesignWidth : kDesignHeight);
}

float DesignScale::yFor(float width, float height) {
    if (!hasArea(width, height)) return 1.0f;
    return height / (width > height ? kDesignWidth : kDesignHeight);
}

float DesignScale::x() {
    engine::Size s = engine::Director::getInstance()->getWinSize();
    return xFor(s.width, s.height);
}

float DesignScale::y() {
    engine::Size s = engine::Director::getInstance()->getWinSize();
    return yFor(s.width, s.height);
}
