#pragma once

#include "engine/math/vector3.h"

namespace ks {

// A rotation. Euler angles are degrees, applied z first, then x, then y, in a left-handed frame
// (x right, y up, z forward).
struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }

    // Each angle read back lies in [0, 360); pitch (x) is kept within [0, 90] or [270, 360).
    Vector3 eulerAngles() const;
    // eulerAngles().y, without working out the other two.
    float eulerAngleY() const;
    Quaternion inverse() const;
    // Identity for a quaternion too short to carry a rotation.
    Quaternion normalized() const;
    // Angle in [0, 360] degrees about a unit axis; a rotation of nothing reports the x axis.
    void toAngleAxis(float& degrees, Vector3& axis) const;

    static Quaternion euler(Vector3 degrees);
    static Quaternion euler(float x, float y, float z) { return euler(Vector3{x, y, z}); }
    // A zero axis gives the identity.
    static Quaternion angleAxis(float degrees, Vector3 axis);
    // Turns forward() onto `forward` with up() as close to `up` as it can get. A zero forward gives the
    // identity; a forward parallel to `up` still gives a valid rotation.
    static Quaternion lookRotation(Vector3 forward, Vector3 up = Vector3::up());
    static Quaternion fromToRotation(Vector3 from, Vector3 to);
    static Quaternion slerp(Quaternion a, Quaternion b, float t);
    static Quaternion slerpUnclamped(Quaternion a, Quaternion b, float t);
    static Quaternion lerp(Quaternion a, Quaternion b, float t);
    static Quaternion lerpUnclamped(Quaternion a, Quaternion b, float t);
    static Quaternion rotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta);
    // Degrees between two rotations, 0..180.
    static float angle(Quaternion a, Quaternion b);
    static constexpr float dot(Quaternion a, Quaternion b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // q and -q are the same rotation, so either matches.
    static bool approxEqual(Quaternion a, Quaternion b, float eps = 1e-4f);
};

// Composition: (a * b) * v == a * (b * v).
constexpr Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

constexpr Vector3 operator*(Quaternion q, Vector3 v) {
    // v + 2w(u x v) + 2u x (u x v): q v q* without building the matrix.
    Vector3 u{q.x, q.y, q.z};
    Vector3 t = Vector3::cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::cross(u, t);
}

constexpr Quaternion& operator*=(Quaternion& a, Quaternion b) {
    return a = a * b;
}
constexpr bool operator==(Quaternion a, Quaternion b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
constexpr bool operator!=(Quaternion a, Quaternion b) {
    return !(a == b);
}

} // namespace ks
