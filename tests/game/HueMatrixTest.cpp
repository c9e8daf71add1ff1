// The hue rotation as the shader applies it: identity at 0 and at a full turn, a third of a turn
// cycling red to green to blue, greys kept, agreement with the closed form at any angle, and the
// opacity factor.
#include <cmath>
#include <numbers>

#include "kit/HueMatrix.h"
#include <gtest/gtest.h>

namespace {

// Checks the hue matrix functions against colours worked out by hand and against a second formula.
// Colour tests go through apply(), which builds the matrix for an angle in radians and multiplies
// one colour by it, and compare the result with expectRgb(). The remaining tests look at the
// matrix entries themselves.
constexpr float kPi = std::numbers::pi_v<float>;

struct Rgb {
    float r, g, b;
};

Rgb apply(float hue, Rgb c) {
    float m[3][3];
    hueMatrix(m, hue);
    float in[3] = {c.r, c.g, c.b}, out[3];
    applyHueMatrix(m, in, out);
    return {out[0], out[1], out[2]};
}

// The rotation about the grey axis written out.
Rgb closedForm(float h, Rgb c) {
    float cs = std::cos(h), sn = std::sin(h), k = (1 - cs) / 3, q = sn / std::sqrt(3.f);
    return {(cs + k) * c.r + (k - q) * c.g + (k + q) * c.b, (k + q) * c.r + (cs + k) * c.g + (k - q) * c.b,
            (k - q) * c.r + (k + q) * c.g + (cs + k) * c.b};
}

void expectRgb(Rgb got, Rgb want, float tol = 1e-5f) {
    EXPECT_NEAR(got.r, want.r, tol);
    EXPECT_NEAR(got.g, want.g, tol);
    EXPECT_NEAR(got.b, want.b, tol);
}

TEST(HueMatrix, KnownAngles) {
    struct Case {
        const char* what;
        float hue;
        Rgb in, out;
    };
    const Case cases[] = {
        {"0 keeps red", 0.f, {1, 0, 0}, {1, 0, 0}},
        {"0 keeps a mixed colour", 0.f, {0.2f, 0.5f, 0.9f}, {0.2f, 0.5f, 0.9f}},
        {"a third turns red into green", 2 * kPi / 3, {1, 0, 0}, {0, 1, 0}},
        {"a third turns green into blue", 2 * kPi / 3, {0, 1, 0}, {0, 0, 1}},
        {"a third turns blue into red", 2 * kPi / 3, {0, 0, 1}, {1, 0, 0}},
        {"two thirds turn red into blue", 4 * kPi / 3, {1, 0, 0}, {0, 0, 1}},
        {"a full turn gives the colour back", 2 * kPi, {0.2f, 0.5f, 0.9f}, {0.2f, 0.5f, 0.9f}},
        {"grey stays grey", 1.234f, {0.4f, 0.4f, 0.4f}, {0.4f, 0.4f, 0.4f}},
        {"white stays white", 2.5f, {1, 1, 1}, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectRgb(apply(c.hue, c.in), c.out);
    }
}

TEST(HueMatrix, IdentityMatrixAtZeroAndAFullTurn) {
    for (float h : {0.f, 2 * kPi}) {
        float m[3][3];
        hueMatrix(m, h);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(m[i][j], i == j ? 1.f : 0.f, 1e-5f) << h << " " << i << j;
    }
}

TEST(HueMatrix, MatchesTheClosedFormAtAnyAngle) {
    const Rgb colours[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.3f, 0.6f, 0.1f}};
    // Covers a little more than a full turn both ways (2 pi is about 6.28), so negative angles and
    // angles past a turn are tried as well.
    for (float h = -7.f; h <= 7.f; h += 0.37f)
        for (Rgb c : colours) {
            SCOPED_TRACE(h);
            expectRgb(apply(h, c), closedForm(h, c));
        }
}

TEST(HueMatrix, PremultiplyScalesEveryEntry) {
    float m[3][3], p[3][3];
    hueMatrix(m, 1.f);
    // A second matrix of the same angle, because premultiplyAlpha changes its argument in place
    // and m must stay as the reference.
    hueMatrix(p, 1.f);
    premultiplyAlpha(p, 128.f / 255.f);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(p[i][j], m[i][j] * 128.f / 255.f);
}

TEST(HueMatrix, ProductIsRowByColumn) {
    // The factors do not commute, so swapping them would be noticed: the first entry is 1*1 + 2*4
    // + 0*0 = 9 for a times b, but 1 for b times a.
    const float a[3][3] = {{1, 2, 0}, {0, 1, 0}, {0, 0, 3}};
    const float b[3][3] = {{1, 0, 0}, {4, 1, 0}, {0, 5, 1}};
    float c[3][3];
    matrixMult(a, b, c);
    const float want[3][3] = {{9, 2, 0}, {4, 1, 0}, {0, 15, 3}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(c[i][j], want[i][j]);
}

}  // namespace
