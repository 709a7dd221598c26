#include "engine/math/matrix4.h"

#include <cmath>

namespace ks {

namespace {

// Cofactors of a 4x4 matrix in column-major order, in double so that inverting a well-conditioned
// float matrix loses nothing to the expansion.
struct Cofactors {
    double c[16];
    double det;
};

Cofactors cofactors(const float* f) {
    double a[16];
    for (int i = 0; i < 16; ++i)
        a[i] = f[i];
    // 2x2 minors of the first two and the last two columns, shared by all sixteen cofactors.
    auto at = [&a](int row, int col) { return a[col * 4 + row]; };
    double s0 = at(0, 0) * at(1, 1) - at(1, 0) * at(0, 1);
    double s1 = at(0, 0) * at(1, 2) - at(1, 0) * at(0, 2);
    double s2 = at(0, 0) * at(1, 3) - at(1, 0) * at(0, 3);
    double s3 = at(0, 1) * at(1, 2) - at(1, 1) * at(0, 2);
    double s4 = at(0, 1) * at(1, 3) - at(1, 1) * at(0, 3);
    double s5 = at(0, 2) * at(1, 3) - at(1, 2) * at(0, 3);
    double c5 = at(2, 2) * at(3, 3) - at(3, 2) * at(2, 3);
    double c4 = at(2, 1) * at(3, 3) - at(3, 1) * at(2, 3);
    double c3 = at(2, 1) * at(3, 2) - at(3, 1) * at(2, 2);
    double c2 = at(2, 0) * at(3, 3) - at(3, 0) * at(2, 3);
    double c1 = at(2, 0) * at(3, 2) - at(3, 0) * at(2, 2);
    double c0 = at(2, 0) * at(3, 1) - at(3, 0) * at(2, 1);

    Cofactors r{};
    r.det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    // The adjugate, written straight into its column-major slots: adj(row, col) = cofactor(col, row).
    auto put = [&r](int row, int col, double v) { r.c[col * 4 + row] = v; };
    put(0, 0, at(1, 1) * c5 - at(1, 2) * c4 + at(1, 3) * c3);
    put(0, 1, -at(0, 1) * c5 + at(0, 2) * c4 - at(0, 3) * c3);
    put(0, 2, at(3, 1) * s5 - at(3, 2) * s4 + at(3, 3) * s3);
    put(0, 3, -at(2, 1) * s5 + at(2, 2) * s4 - at(2, 3) * s3);
    put(1, 0, -at(1, 0) * c5 + at(1, 2) * c2 - at(1, 3) * c1);
    put(1, 1, at(0, 0) * c5 - at(0, 2) * c2 + at(0, 3) * c1);
    put(1, 2, -at(3, 0) * s5 + at(3, 2) * s2 - at(3, 3) * s1);
    put(1, 3, at(2, 0) * s5 - at(2, 2) * s2 + at(2, 3) * s1);
    put(2, 0, at(1, 0) * c4 - at(1, 1) * c2 + at(1, 3) * c0);
    put(2, 1, -at(0, 0) * c4 + at(0, 1) * c2 - at(0, 3) * c0);
    put(2, 2, at(3, 0) * s4 - at(3, 1) * s2 + at(3, 3) * s0);
    put(2, 3, -at(2, 0) * s4 + at(2, 1) * s2 - at(2, 3) * s0);
    put(3, 0, -at(1, 0) * c3 + at(1, 1) * c1 - at(1, 2) * c0);
    put(3, 1, at(0, 0) * c3 - at(0, 1) * c1 + at(0, 2) * c0);
    put(3, 2, -at(3, 0) * s3 + at(3, 1) * s1 - at(3, 2) * s0);
    put(3, 3, at(2, 0) * s3 - at(2, 1) * s1 + at(2, 2) * s0);
    return r;
}

} // namespace

Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k)
                s += a.m[k * 4 + row] * b.m[col * 4 + k];
            r.m[col * 4 + row] = s;
        }
    return r;
}

bool operator==(const Matrix4& a, const Matrix4& b) {
    for (int i = 0; i < 16; ++i)
        if (a.m[i] != b.m[i]) return false;
    return true;
}

Matrix4 Matrix4::trs(Vector3 pos, Quaternion rot, Vector3 scale) {
    Quaternion q = rot.normalized();
    // The columns are the rotated, scaled axes; the last one is the position.
    Vector3 x = q * Vector3::right() * scale.x;
    Vector3 y = q * Vector3::up() * scale.y;
    Vector3 z = q * Vector3::forward() * scale.z;
    return {{x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, pos.x, pos.y, pos.z, 1}};
}

Matrix4 Matrix4::perspective(float fovYDeg, float aspect, float zNear, float zFar) {
    double t = std::tan(fovYDeg * 0.5 * mathf::Deg2Rad);
    if (aspect == 0.0f || zNear == zFar || t == 0.0 || !std::isfinite(t)) return identity();
    double f = 1.0 / t;
    double depth = static_cast<double>(zFar) - zNear;
    Matrix4 r;
    r(0, 0) = static_cast<float>(f / aspect);
    r(1, 1) = static_cast<float>(f);
    // View z is distance in front of the camera: clip w = z, and z itself maps near -> -w, far -> +w.
    r(2, 2) = static_cast<float>((static_cast<double>(zFar) + zNear) / depth);
    r(2, 3) = static_cast<float>(-2.0 * zFar * zNear / depth);
    r(3, 2) = 1.0f;
    return r;
}

Matrix4 Matrix4::orthographic(float left, float right, float bottom, float top, float zNear, float zFar) {
    if (left == right || bottom == top || zNear == zFar) return identity();
    double w = static_cast<double>(right) - left, h = static_cast<double>(top) - bottom;
    double d = static_cast<double>(zFar) - zNear;
    Matrix4 r = identity();
    r(0, 0) = static_cast<float>(2.0 / w);
    r(1, 1) = static_cast<float>(2.0 / h);
    r(2, 2) = static_cast<float>(2.0 / d);
    r(0, 3) = static_cast<float>(-(static_cast<double>(right) + left) / w);
    r(1, 3) = static_cast<float>(-(static_cast<double>(top) + bottom) / h);
    r(2, 3) = static_cast<float>(-(static_cast<double>(zFar) + zNear) / d);
    return r;
}

Matrix4 Matrix4::lookAt(Vector3 eye, Vector3 target, Vector3 up) {
    Quaternion q = Quaternion::lookRotation(target - eye, up);
    const Vector3 axes[3] = {q * Vector3::right(), q * Vector3::up(), q * Vector3::forward()};
    // The inverse of a rotation-and-translation: the axes become rows, and the eye moves to the origin.
    Matrix4 v = identity();
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            v(row, col) = axes[row][col];
        v(row, 3) = -Vector3::dot(axes[row], eye);
    }
    return v;
}

Vector3 Matrix4::multiplyPoint(Vector3 p) const {
    const Matrix4& a = *this;
    float x = a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3);
    float y = a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3);
    float z = a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3);
    float w = a(3, 0) * p.x + a(3, 1) * p.y + a(3, 2) * p.z + a(3, 3);
    // w = 0 is a point at infinity; leave it undivided rather than produce infinities.
    if (w == 0.0f) return {x, y, z};
    return {x / w, y / w, z / w};
}

Vector3 Matrix4::multiplyPoint3x4(Vector3 p) const {
    const Matrix4& a = *this;
    return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
            a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
            a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

Vector3 Matrix4::multiplyVector(Vector3 v) const {
    const Matrix4& a = *this;
    return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
            a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

Matrix4 Matrix4::inverse() const {
    Cofactors c = cofactors(m);
    if (c.det == 0.0 || !std::isfinite(c.det)) return {};
    Matrix4 r;
    for (int i = 0; i < 16; ++i)
        r.m[i] = static_cast<float>(c.c[i] / c.det);
    return r;
}

Matrix4 Matrix4::transpose() const {
    Matrix4 r;
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            r.m[row * 4 + col] = m[col * 4 + row];
    return r;
}

float Matrix4::determinant() const {
    return static_cast<float>(cofactors(m).det);
}

} // namespace ks
