#pragma once

#include "engine/math/mathf.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace ks {

struct Vector3 {
    float x = 0, y = 0, z = 0;

    float& operator[](int i) {
        switch (i) {
        case 0:
            return x;
        case 1:
            return y;
        case 2:
            return z;
        }
        throw badIndex(i);
    }
    float operator[](int i) const {
        switch (i) {
        case 0:
            return x;
        case 1:
            return y;
        case 2:
            return z;
        }
        throw badIndex(i);
    }

    float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    // Too short to carry a direction gives the zero vector rather than a blow-up.
    Vector3 normalized() const {
        float m = magnitude();
        if (m < 1e-5f) return {};
        return {x / m, y / m, z / m};
    }
    void normalize() { *this = normalized(); }

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 down() { return {0, -1, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }
    static constexpr Vector3 back() { return {0, 0, -1}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 left() { return {-1, 0, 0}; }

    static constexpr float dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static constexpr Vector3 cross(Vector3 a, Vector3 b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float distance(Vector3 a, Vector3 b) {
        Vector3 d{a.x - b.x, a.y - b.y, a.z - b.z};
        return d.magnitude();
    }
    // Unsigned angle in degrees, 0..180; zero when either vector has no direction.
    static float angle(Vector3 from, Vector3 to);
    // Angle from `from` to `to`, positive when a positive rotation about `axis` turns one into the other.
    static float signedAngle(Vector3 from, Vector3 to, Vector3 axis);

    static Vector3 lerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static Vector3 lerp(Vector3 a, Vector3 b, float t) { return lerpUnclamped(a, b, mathf::clamp01(t)); }
    static Vector3 moveTowards(Vector3 current, Vector3 target, float maxDelta);
    static Vector3 project(Vector3 v, Vector3 normal);
    static Vector3 projectOnPlane(Vector3 v, Vector3 planeNormal);
    static constexpr Vector3 scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    static Vector3 min(Vector3 a, Vector3 b) {
        return {mathf::min(a.x, b.x), mathf::min(a.y, b.y), mathf::min(a.z, b.z)};
    }
    static Vector3 max(Vector3 a, Vector3 b) {
        return {mathf::max(a.x, b.x), mathf::max(a.y, b.y), mathf::max(a.z, b.z)};
    }
    static Vector3 clampMagnitude(Vector3 v, float maxLength);
    static bool approxEqual(Vector3 a, Vector3 b, float eps = 1e-4f);

private:
    static std::out_of_range badIndex(int i) {
        return std::out_of_range("Vector3 index " + std::to_string(i) + " is outside 0..2");
    }
};

constexpr Vector3 operator+(Vector3 a, Vector3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
constexpr Vector3 operator-(Vector3 a, Vector3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
constexpr Vector3 operator-(Vector3 v) {
    return {-v.x, -v.y, -v.z};
}
constexpr Vector3 operator*(Vector3 v, float s) {
    return {v.x * s, v.y * s, v.z * s};
}
constexpr Vector3 operator*(float s, Vector3 v) {
    return {v.x * s, v.y * s, v.z * s};
}
constexpr Vector3 operator/(Vector3 v, float s) {
    return {v.x / s, v.y / s, v.z / s};
}
constexpr Vector3& operator+=(Vector3& a, Vector3 b) {
    return a = a + b;
}
constexpr Vector3& operator-=(Vector3& a, Vector3 b) {
    return a = a - b;
}
constexpr Vector3& operator*=(Vector3& a, float s) {
    return a = a * s;
}
constexpr Vector3& operator/=(Vector3& a, float s) {
    return a = a / s;
}
constexpr bool operator==(Vector3 a, Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}
constexpr bool operator!=(Vector3 a, Vector3 b) {
    return !(a == b);
}

inline float Vector3::angle(Vector3 from, Vector3 to) {
    // atan2 of |cross| and dot stays accurate near 0 and 180, where acos of the dot does not.
    Vector3 c = cross(from, to);
    float d = dot(from, to);
    float s = c.magnitude();
    if (s == 0.0f && d == 0.0f) return 0.0f;
    return std::atan2(s, d) * mathf::Rad2Deg;
}

inline float Vector3::signedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    float a = angle(from, to);
    return dot(axis, cross(from, to)) < 0.0f ? -a : a;
}

inline Vector3 Vector3::moveTowards(Vector3 current, Vector3 target, float maxDelta) {
    Vector3 d = target - current;
    float dist = d.magnitude();
    if (dist <= maxDelta || dist == 0.0f) return target;
    return current + d * (maxDelta / dist);
}

inline Vector3 Vector3::project(Vector3 v, Vector3 normal) {
    float n2 = dot(normal, normal);
    if (n2 < 1e-12f) return {};
    return normal * (dot(v, normal) / n2);
}

inline Vector3 Vector3::projectOnPlane(Vector3 v, Vector3 planeNormal) {
    return v - project(v, planeNormal);
}

inline Vector3 Vector3::clampMagnitude(Vector3 v, float maxLength) {
    if (!(maxLength > 0.0f)) return {};
    float m2 = v.sqrMagnitude();
    if (m2 <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(m2));
}

inline bool Vector3::approxEqual(Vector3 a, Vector3 b, float eps) {
    return mathf::abs(a.x - b.x) <= eps && mathf::abs(a.y - b.y) <= eps && mathf::abs(a.z - b.z) <= eps;
}

} // namespace ks
