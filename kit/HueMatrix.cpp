/*
 * Builds a hue rotation by turning the grey axis onto blue, rotating about blue and undoing the
 * turn. Each plane rotation multiplies onto the matrix so far, so the order of calls matters.
 */
#include "kit/HueMatrix.h"

#include <cmath>

namespace {
void identity(float m[3][3]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) m[i][j] = i == j ? 1.f : 0.f;
}

void multiplyInto(float mat[3][3], const float r[3][3]) {
    // matrixMult reads its inputs while writing, so the product needs a separate buffer before it
    // replaces mat.
    float tmp[3][3];
    matrixMult(mat, r, tmp);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) mat[i][j] = tmp[i][j];
}
}  // namespace

void matrixMult(const float a[3][3], const float b[3][3], float c[3][3]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            float s = 0;
            for (int k = 0; k < 3; ++k) s += a[i][k] * b[k][j];
            c[i][j] = s;
        }
}

void xRotateMat(float mat[3][3], float rs, float rc) {
    float r[3][3] = {{1, 0, 0}, {0, rc, rs}, {0, -rs, rc}};
    multiplyInto(mat, r);
}

void yRotateMat(float mat[3][3], float rs, float rc) {
    float r[3][3] = {{rc, 0, -rs}, {0, 1, 0}, {rs, 0, rc}};
    multiplyInto(mat, r);
}

void zRotateMat(float mat[3][3], float rs, float rc) {
    float r[3][3] = {{rc, rs, 0}, {-rs, rc, 0}, {0, 0, 1}};
    multiplyInto(mat, r);
}

void hueMatrix(float mat[3][3], float h) {
    const float invSqrt2 = 1.0f / std::sqrt(2.0f);
    const float invSqrt3 = 1.0f / std::sqrt(3.0f);
    const float sqrt2OverSqrt3 = std::sqrt(2.0f) / std::sqrt(3.0f);
    // Whatever mat held before is discarded. As a row vector, grey (1, 1, 1) becomes (1, 0, √2)
    // after the x turn and (0, 0, √3) after the y turn, so the z rotation leaves it unchanged.
    identity(mat);
    // turn the grey axis onto the blue axis
    xRotateMat(mat, invSqrt2, invSqrt2);
    yRotateMat(mat, -invSqrt3, sqrt2OverSqrt3);
    // the hue itself
    zRotateMat(mat, std::sin(h), std::cos(h));
    // and back
    yRotateMat(mat, invSqrt3, sqrt2OverSqrt3);
    xRotateMat(mat, -invSqrt2, invSqrt2);
}

void premultiplyAlpha(float mat[3][3], float alpha) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) mat[i][j] *= alpha;
}

// With a hue matrix of 2π/3 radians, red (1, 0, 0) comes out as green, up to rounding.
void applyHueMatrix(const float mat[3][3], const float rgb[3], float out[3]) {
    // GLSL reads the uploaded rows as columns: (M_glsl * v)_j = sum_i mat[i][j] * v_i
    for (int j = 0; j < 3; ++j) {
        float s = 0;
        for (int i = 0; i < 3; ++i) s += mat[i][j] * rgb[i];
        out[j] = s;
    }
}
