#pragma once
// Game scenes on the real GL path: the offscreen fixture (768 x 1024 pixels, one design unit a
// pixel) with the game's globals at their start values and the tall screen's layout, and a
// folder for the test's own pictures, skeletons and particle files. Pixel tests draw a frame and
// read it back, or read back a render texture the game drew into.
//
// Header-only: it uses game code, and the test-support library links the engine alone.
#include <memory>

#include "app/Globals.h"
#include "engine/base/Types.h"
#include "engine/render/Image.h"
#include "tests/support/FixtureAssets.h"
#include "tests/support/Offscreen.h"

namespace testsupport {

class GamePixels : public Offscreen {
protected:
    void SetUp() override {
        Offscreen::SetUp();
        resetGameGlobals();
        isIphone5 = true;
        I5_Width = 132;
        assets = std::make_unique<FixtureAssets>();
    }
    void TearDown() override {
        Offscreen::TearDown();
        assets.reset();
        resetGameGlobals();
    }

    /// A pixel of an upright picture (a render texture read back, a saved file) at a point
    /// whose y counts from the bottom, as design coordinates do.
    static engine::Color4B pixelAt(const engine::Image& img, const engine::Vec2& p) {
        return img.getPixel(int(p.x), img.getHeight() - 1 - int(p.y));
    }

    std::unique_ptr<FixtureAssets> assets;
};

}  // namespace testsupport
