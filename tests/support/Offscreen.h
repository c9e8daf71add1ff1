#pragma once
// The headless fixture on the real GL path: an offscreen SDL surface of 768 x 1024 pixels with
// the design space fitted exactly (one design unit per pixel), and the GL renderer. Pixel tests
// step a frame and read the pixels back.
#include <vector>

#include "engine/render/GLRenderer.h"
#include "tests/support/Headless.h"
#include "tests/support/Pictures.h"

namespace testsupport {

class Offscreen : public Headless {
protected:
    void SetUp() override;
    void TearDown() override;

    engine::GLRenderer* renderer() const { return _renderer; }
    /// Draws one frame (steps the director once) and reads the whole frame back.
    void drawFrame();
    /// A pixel of the last frame read back, at design (= pixel) coordinates, y from the bottom.
    engine::Color4B pixel(int x, int y) const;
    /// Draw calls of the last frame.
    int drawCalls() const { return _renderer ? _renderer->lastDrawCalls() : -1; }
    /// Pixels of the rectangle (x, y from the bottom) equal to the colour, within a tolerance.
    int countPixels(int x0, int y0, int x1, int y1, const engine::Color4B& c, int tolerance = 2) const;

    Pictures pictures;
    static constexpr int kWidth = 768;
    static constexpr int kHeight = 1024;

private:
    engine::GLRenderer* _renderer = nullptr;
    std::vector<uint8_t> _frame;
};

/// Colours equal within a tolerance per channel.
bool near(const engine::Color4B& a, const engine::Color4B& b, int tolerance = 2);
/// "(r, g, b, a)" for failure messages.
std::string str(const engine::Color4B& c);

}  // namespace testsupport
