#pragma once
// The layout rule every scene follows: positions and sizes are given in a 768 x 1024 portrait
// design space, and the design resolution stretches that space to the screen with exact fit.
// DesignScale gives the per-axis factors scenes multiply design positions and sizes by; under
// the fixed design resolution the window is always 768 x 1024, so both factors are exactly 1.

/// Width and height of the design space.
constexpr float kDesignWidth = 768.0f;
constexpr float kDesignHeight = 1024.0f;
/// The design space's centre, where full-screen pictures are placed.
constexpr float kDesignCentreX = kDesignWidth / 2;
constexpr float kDesignCentreY = kDesignHeight / 2;

class DesignScale {
public:
    /// Window width / (768 when the window is narrower than it is tall, else 1024).
    static float x();
    /// Window height / (768 when the window is wider than it is tall, else 1024).
    static float y();
    /// The mean of the two factors.
    static float mean() { return (x() + y()) / 2; }

    /// The same rule for a given window size (a size with no area gives 1 on both axes).
    static float xFor(float width, float height);
    static float yFor(float width, float height);
};
