#pragma once

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace ks {

// A 4x4 transform, column-major: m[col * 4 + row], the layout a GL uniform expects.
struct Matrix4 {
    float m[16] = {};

    float operator()(int row, int col) const { return m[col * 4 + row]; }
    float& operator()(int row, int col) { return m[col * 4 + row]; }

    static constexpr Matrix4 identity() { return {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}}; }
    // Scale first, then rotate, then translate: the local-to-world matrix of a transform.
    static Matrix4 trs(Vector3 pos, Quaternion rot, Vector3 scale);
    // Clip space for a camera looking along +z: a point in front at the near distance maps to NDC z = -1
    // and one at the far distance to +1. Degenerate parameters (zero aspect or fov, zNear == zFar) give
    // the identity.
    static Matrix4 perspective(float fovYDeg, float aspect, float zNear, float zFar);
    static Matrix4 orthographic(float left, float right, float bottom, float top, float zNear, float zFar);
    // The view matrix of a camera at eye facing target: the inverse of its transform, so it pairs with
    // perspective() and orthographic().
    static Matrix4 lookAt(Vector3 eye, Vector3 target, Vector3 up = Vector3::up());

    Vector3 multiplyPoint(Vector3 p) const;
    // Affine transforms only: skips the projective row and the w divide.
    Vector3 multiplyPoint3x4(Vector3 p) const;
    // A direction: rotation and scale, no translation.
    Vector3 multiplyVector(Vector3 v) const;

    // A singular matrix has no inverse: that gives the all-zero matrix.
    Matrix4 inverse() const;
    Matrix4 transpose() const;
    float determinant() const;
};

Matrix4 operator*(const Matrix4& a, const Matrix4& b);
bool operator==(const Matrix4& a, const Matrix4& b);
inline bool operator!=(const Matrix4& a, const Matrix4& b) {
    return !(a == b);
}

} // namespace ks
