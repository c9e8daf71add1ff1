#pragma once
// The colour matrix of the hue sprite: a rotation of RGB space about the grey axis, built from
// plane rotations. Matrices are stored row by row; colours multiply as row vectors from the
// right, so uploading the nine floats untransposed to a GLSL mat3 applies the rotation to the
// column vector.

struct HueMat3 {
    float m[3][3];
};

/// Plane rotation about the red axis from a sine and a cosine, multiplied onto mat from the right.
void xRotateMat(float mat[3][3], float rs, float rc);
/// Plane rotation about the green axis.
void yRotateMat(float mat[3][3], float rs, float rc);
/// Plane rotation about the blue axis.
void zRotateMat(float mat[3][3], float rs, float rc);
/// c = a * b (c may alias neither a nor b).
void matrixMult(const float a[3][3], const float b[3][3], float c[3][3]);
/// The hue rotation by h radians.
void hueMatrix(float mat[3][3], float h);
/// Scales all nine entries by alpha.
void premultiplyAlpha(float mat[3][3], float alpha);

/// Applies the matrix as the shader does: out = mat^T-read-as-GLSL * (r, g, b).
void applyHueMatrix(const float mat[3][3], const float rgb[3], float out[3]);
