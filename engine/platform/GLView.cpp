/*
 * Keeps the frame and design sizes and derives from them the viewport and the per-axis scale
 * factors.
 */
#include "engine/platform/GLView.h"

#include "engine/platform/Letterbox.h"

namespace engine {

GLView* GLView::createHeadless(const Size& frameSize, const std::string& name) {
    auto* v = new GLView();
    v->_frameSize = frameSize;
    v->_name = name;
    v->autorelease();
    return v;
}

void GLView::setDesignResolutionSize(float w, float h, ResolutionPolicy policy) {
    // A size without area leaves the earlier design and policy in place, so the scale getters
    // never divide by zero.
    if (w <= 0 || h <= 0) return;
    _designSize = Size(w, h);
    _policy = policy;
}

Rect GLView::getViewportRect() const {
    Rect whole(0, 0, _frameSize.width, _frameSize.height);
    if (!_letterboxed) return whole;
    // Without a design resolution the frame stands in for it, and the box covers the whole frame.
    Size design = hasDesignResolution() ? _designSize : _frameSize;
    return letterboxRect(_frameSize, design);
}

float GLView::getScaleX() const {
    if (!hasDesignResolution() || _designSize.width <= 0) return 1.f;
    return _frameSize.width / _designSize.width;
}

float GLView::getScaleY() const {
    if (!hasDesignResolution() || _designSize.height <= 0) return 1.f;
    return _frameSize.height / _designSize.height;
}

}  // namespace engine
