/*
 * Renders test scenes in an offscreen GL context: drawFrame steps a frame and copies it into a
 * buffer, and the pixel queries read that copy, so they keep showing the last drawFrame.
 */
#include "tests/support/Offscreen.h"

#include <cstdlib>
#include <sstream>

#include "engine/platform/SDLGLView.h"

namespace testsupport {

void Offscreen::SetUp() {
    Headless::SetUp();
    auto* view = engine::SDLGLView::createOffscreen(engine::Size(kWidth, kHeight), "pixel test");
    ASSERT_NE(view, nullptr) << "no offscreen GL context: " << logs.dump();
    view->setDesignResolutionSize(kWidth, kHeight, engine::ResolutionPolicy::EXACT_FIT);
    // Replaces the window-less view that the base set-up gave the director.
    director()->setOpenGLView(view);
    _renderer = engine::GLRenderer::create(view);
    ASSERT_NE(_renderer, nullptr) << logs.dump();
    director()->setRenderer(_renderer);
    engine::AutoreleasePool::current().clear();
}

void Offscreen::TearDown() {
    _renderer = nullptr;
    Headless::TearDown();
}

void Offscreen::drawFrame() {
    step(1);
    // Zeroed first, so without a renderer every pixel reads as transparent black.
    _frame.assign(size_t(kWidth) * kHeight * 4, 0);
    if (_renderer) _renderer->readPixels(0, 0, kWidth, kHeight, _frame.data());
}

engine::Color4B Offscreen::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= kWidth || y >= kHeight || _frame.empty()) return {0, 0, 0, 0};
    // Four bytes per pixel, row by row: (2, 1) starts at byte (kWidth + 2) * 4.
    const uint8_t* p = &_frame[(size_t(y) * kWidth + size_t(x)) * 4];
    return {p[0], p[1], p[2], p[3]};
}

// x1 and y1 are exclusive; points off the frame count as transparent black and can match it.
int Offscreen::countPixels(int x0, int y0, int x1, int y1, const engine::Color4B& c, int tolerance) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (near(pixel(x, y), c, tolerance)) ++n;
    return n;
}

bool near(const engine::Color4B& a, const engine::Color4B& b, int tolerance) {
    // The tolerance is inclusive and per channel: 250 matches 255 at 5, not at 4.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

std::string str(const engine::Color4B& c) {
    std::ostringstream os;
    os << "(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ")";
    return os.str();
}

}  // namespace testsupport
