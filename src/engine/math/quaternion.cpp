#include "engine/math/quaternion.h"

#include <cmath>

namespace ks {

namespace {

// Rotation work runs in double: the float inputs then lose nothing to the trigonometry.
struct Quat {
    double x, y, z, w;
};

struct Vec {
    double x, y, z;
};

constexpr double kPi = 3.14159265358979323846;
constexpr double kDeg2Rad = kPi / 180.0;
constexpr double kRad2Deg = 180.0 / kPi;

Quat widen(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
Vec widen(Vector3 v) {
    return {v.x, v.y, v.z};
}
Quaternion narrow(Quat q) {
    return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z),
            static_cast<float>(q.w)};
}

double dot4(Quat a, Quat b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
}
double dot3(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
double length(Vec v) {
    return std::sqrt(dot3(v, v));
}
Vec cross(Vec a, Vec b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec scaled(Vec v, double s) {
    return {v.x * s, v.y * s, v.z * s};
}
Vec minus(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// Divisions two lanes at a time: each quotient is still the correctly rounded one, so the bits are
// the same as one at a time, at about half the cost.
using Pair = double __attribute__((vector_size(16)));

// A unit quaternion, or nothing (w = 0 and all zero) when q is too short to carry a rotation.
Quat unit(Quat q) {
    double n = std::sqrt(dot4(q, q));
    if (n < 1e-12) return {0, 0, 0, 0};
    const Pair xy = Pair{q.x, q.y} / n, zw = Pair{q.z, q.w} / n;
    return {xy[0], xy[1], zw[0], zw[1]};
}

// Wraps radians to degrees in [0, 360) after the cast to float: a value a hair below 360 must not
// round up to 360 itself.
float degrees360(double radians) {
    const double v = radians * kRad2Deg;
    // fmod is exact, and below a full turn it is the value itself.
    double d = std::fabs(v) < 360.0 ? v : std::fmod(v, 360.0);
    if (d < 0.0) d += 360.0;
    float f = static_cast<float>(d);
    return f >= 360.0f ? 0.0f : f;
}

// Rotation from an orthonormal basis: the images of right, up and forward.
Quat fromBasis(Vec r, Vec u, Vec f) {
    // Row-column entries of the matrix whose columns are r, u, f.
    double m00 = r.x, m10 = r.y, m20 = r.z;
    double m01 = u.x, m11 = u.y, m21 = u.z;
    double m02 = f.x, m12 = f.y, m22 = f.z;
    double trace = m00 + m11 + m22;
    Quat q;
    // Divide by the largest of the four candidates so that no step loses precision.
    if (trace > 0.0) {
        double s = std::sqrt(trace + 1.0) * 2.0;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25 * s};
    } else if (m00 > m11 && m00 > m22) {
        double s = std::sqrt(1.0 + m00 - m11 - m22) * 2.0;
        q = {0.25 * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        double s = std::sqrt(1.0 + m11 - m00 - m22) * 2.0;
        q = {(m01 + m10) / s, 0.25 * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        double s = std::sqrt(1.0 + m22 - m00 - m11) * 2.0;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25 * s, (m10 - m01) / s};
    }
    if (q.w < 0.0) q = {-q.x, -q.y, -q.z, -q.w};
    return unit(q);
}

Vec unitOrZero(Vec v) {
    double n = length(v);
    if (n < 1e-9) return {0, 0, 0};
    return scaled(v, 1.0 / n);
}

Quat slerpWide(Quat a, Quat b, double t) {
    a = unit(a);
    b = unit(b);
    if (a.w == 0 && a.x == 0 && a.y == 0 && a.z == 0) a = {0, 0, 0, 1};
    if (b.w == 0 && b.x == 0 && b.y == 0 && b.z == 0) b = {0, 0, 0, 1};
    double d = dot4(a, b);
    // q and -q are one rotation: take the one nearer a, so the path is the short way round.
    if (d < 0.0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    double wa, wb;
    if (d > 0.9999995) {
        // Nearly equal: sin(theta) is too small to divide by, and a straight blend is exact enough.
        wa = 1.0 - t;
        wb = t;
    } else {
        double theta = std::acos(d);
        double s = std::sin(theta);
        wa = std::sin((1.0 - t) * theta) / s;
        wb = std::sin(t * theta) / s;
    }
    return unit({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion orIdentity(Quat q) {
    if (q.w == 0 && q.x == 0 && q.y == 0 && q.z == 0) return Quaternion::identity();
    return narrow(q);
}

} // namespace

Quaternion Quaternion::euler(Vector3 degrees) {
    // Half angles of the yaw (a), pitch (b) and roll (c) in yaw * pitch * roll, multiplied out.
    double a = degrees.y * kDeg2Rad * 0.5, b = degrees.x * kDeg2Rad * 0.5, c = degrees.z * kDeg2Rad * 0.5;
    // A zero angle (of either sign) has sine itself and cosine 1 exactly: turns about one axis skip
    // the other two evaluations and still give the same bits.
    double sa = a == 0 ? a : std::sin(a), ca = a == 0 ? 1.0 : std::cos(a);
    double sb = b == 0 ? b : std::sin(b), cb = b == 0 ? 1.0 : std::cos(b);
    double sc = c == 0 ? c : std::sin(c), cc = c == 0 ? 1.0 : std::cos(c);
    return narrow({ca * sb * cc + sa * cb * sc, sa * cb * cc - ca * sb * sc, ca * cb * sc - sa * sb * cc,
                   ca * cb * cc + sa * sb * sc});
}

namespace {
// Yaw and roll of a unit quaternion as the sum and difference of their half angles, with the lock
// at a pitch of +-90 degrees applied; p and m are the lengths eulerAngles() reads pitch from.
struct YawRoll {
    double p = 0, m = 0, sum, diff;
};

YawRoll yawRoll(Quat q, bool lengths) {
    // With a, b, c the half angles of yaw, pitch and roll (see euler()):
    //   w + x = (cos b + sin b) cos(a - c),  y - z = (cos b + sin b) sin(a - c)
    //   w - x = (cos b - sin b) cos(a + c),  y + z = (cos b - sin b) sin(a + c)
    // Every angle then comes from an atan2, which stays accurate right up to a pitch of +-90 degrees,
    // where asin of a matrix entry would not.
    YawRoll r;
    r.diff = std::atan2(q.y - q.z, q.w + q.x);
    r.sum = std::atan2(q.y + q.z, q.w - q.x);
    // At a pitch of +-90 degrees yaw and roll turn about the same axis and only their sum (or
    // difference) is defined: give it all to yaw and read roll as 0.
    constexpr double kLocked = 1e-5;
    if (!lengths) {
        // p^2 + m^2 = 2 for a unit q. Squares within 1e-8 of each other put the ratio of the lengths
        // near 1e-4, far from the lock's 1e-5 whatever the rounding: the roots are not needed then.
        const double p2 = (q.w + q.x) * (q.w + q.x) + (q.y - q.z) * (q.y - q.z);
        const double m2 = (q.w - q.x) * (q.w - q.x) + (q.y + q.z) * (q.y + q.z);
        if (m2 >= 1e-8 * p2 && p2 >= 1e-8 * m2) return r;
    }
    r.p = std::hypot(q.w + q.x, q.y - q.z);
    r.m = std::hypot(q.w - q.x, q.y + q.z);
    if (r.m < kLocked * r.p)
        r.sum = r.diff;
    else if (r.p < kLocked * r.m)
        r.diff = r.sum;
    return r;
}
} // namespace

Vector3 Quaternion::eulerAngles() const {
    Quat q = unit(widen(*this));
    if (q.w == 0 && q.x == 0 && q.y == 0 && q.z == 0) return {};
    const YawRoll r = yawRoll(q, true);
    double pitch = 2.0 * std::atan2(r.p, r.m) - kPi * 0.5;
    return {degrees360(pitch), degrees360(r.sum + r.diff), degrees360(r.sum - r.diff)};
}

float Quaternion::eulerAngleY() const {
    Quat q = unit(widen(*this));
    if (q.w == 0 && q.x == 0 && q.y == 0 && q.z == 0) return 0;
    const YawRoll r = yawRoll(q, false);
    return degrees360(r.sum + r.diff);
}

Quaternion Quaternion::inverse() const {
    double n2 = static_cast<double>(x) * x + static_cast<double>(y) * y + static_cast<double>(z) * z +
                static_cast<double>(w) * w;
    if (n2 < 1e-24) return identity();
    return narrow({-x / n2, -y / n2, -z / n2, w / n2});
}

Quaternion Quaternion::normalized() const {
    return orIdentity(unit(widen(*this)));
}

void Quaternion::toAngleAxis(float& degrees, Vector3& axis) const {
    Quat q = unit(widen(*this));
    Vec v{q.x, q.y, q.z};
    double s = length(v);
    if (s == 0.0) {
        degrees = 0.0f;
        axis = Vector3::right();
        return;
    }
    degrees = static_cast<float>(2.0 * std::atan2(s, q.w) * kRad2Deg);
    axis = {static_cast<float>(v.x / s), static_cast<float>(v.y / s), static_cast<float>(v.z / s)};
}

Quaternion Quaternion::angleAxis(float degrees, Vector3 axis) {
    Vec n = unitOrZero(widen(axis));
    if (n.x == 0 && n.y == 0 && n.z == 0) return identity();
    double h = degrees * kDeg2Rad * 0.5;
    double s = std::sin(h);
    return narrow({n.x * s, n.y * s, n.z * s, std::cos(h)});
}

Quaternion Quaternion::lookRotation(Vector3 forward, Vector3 up) {
    if (forward.magnitude() < 1e-5f) return identity();
    Vec f = unitOrZero(widen(forward));
    Vec r = unitOrZero(cross(widen(up), f));
    // unitOrZero gives exactly zero or a unit vector: no root is needed to tell which.
    if (r.x == 0 && r.y == 0 && r.z == 0) {
        // The up hint says nothing about roll here: keep right as near world right as possible, and
        // when forward is world right itself fall back to world up.
        Vec right{1, 0, 0};
        r = unitOrZero(minus(right, scaled(f, dot3(right, f))));
        if (length(r) == 0.0) r = unitOrZero(cross(Vec{0, 1, 0}, f));
    }
    Vec u = cross(f, r);
    return narrow(fromBasis(r, u, f));
}

Quaternion Quaternion::fromToRotation(Vector3 from, Vector3 to) {
    Vec a = unitOrZero(widen(from));
    Vec b = unitOrZero(widen(to));
    if (length(a) == 0.0 || length(b) == 0.0) return identity();
    double d = dot3(a, b);
    if (d < -1.0 + 1e-9) {
        // Opposite: any perpendicular axis works. Turning about (world up projected off `from`) keeps
        // up in place when it can, so forward-to-back is a half turn of yaw, not a flip.
        Vec axis = unitOrZero(minus(Vec{0, 1, 0}, scaled(a, a.y)));
        if (length(axis) == 0.0) axis = unitOrZero(minus(Vec{1, 0, 0}, scaled(a, a.x)));
        return narrow({axis.x, axis.y, axis.z, 0.0});
    }
    // The half-way quaternion (a x b, 1 + a.b), normalised, turns a onto b.
    Vec c = cross(a, b);
    return orIdentity(unit({c.x, c.y, c.z, 1.0 + d}));
}

Quaternion Quaternion::slerpUnclamped(Quaternion a, Quaternion b, float t) {
    return narrow(slerpWide(widen(a), widen(b), t));
}

Quaternion Quaternion::slerp(Quaternion a, Quaternion b, float t) {
    return slerpUnclamped(a, b, mathf::clamp01(t));
}

Quaternion Quaternion::lerpUnclamped(Quaternion a, Quaternion b, float t) {
    Quat qa = widen(a), qb = widen(b);
    if (dot4(qa, qb) < 0.0) qb = {-qb.x, -qb.y, -qb.z, -qb.w};
    return orIdentity(unit({qa.x + (qb.x - qa.x) * t, qa.y + (qb.y - qa.y) * t, qa.z + (qb.z - qa.z) * t,
                            qa.w + (qb.w - qa.w) * t}));
}

Quaternion Quaternion::lerp(Quaternion a, Quaternion b, float t) {
    return lerpUnclamped(a, b, mathf::clamp01(t));
}

float Quaternion::angle(Quaternion a, Quaternion b) {
    Quat qa = unit(widen(a)), qb = unit(widen(b));
    // The relative rotation conj(a) * b, whose angle is 2 atan2(|v|, |w|): accurate even for tiny angles.
    double w = qa.w * qb.w + qa.x * qb.x + qa.y * qb.y + qa.z * qb.z;
    Vec v{qa.w * qb.x - qa.x * qb.w - qa.y * qb.z + qa.z * qb.y,
          qa.w * qb.y - qa.y * qb.w - qa.z * qb.x + qa.x * qb.z,
          qa.w * qb.z - qa.z * qb.w - qa.x * qb.y + qa.y * qb.x};
    return static_cast<float>(2.0 * std::atan2(length(v), std::fabs(w)) * kRad2Deg);
}

Quaternion Quaternion::rotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) {
    float total = angle(from, to);
    if (total == 0.0f) return to;
    if (maxDegreesDelta >= total) return to;
    return narrow(slerpWide(widen(from), widen(to), static_cast<double>(maxDegreesDelta) / total));
}

bool Quaternion::approxEqual(Quaternion a, Quaternion b, float eps) {
    auto near = [eps](Quaternion p, Quaternion q) {
        return mathf::abs(p.x - q.x) <= eps && mathf::abs(p.y - q.y) <= eps && mathf::abs(p.z - q.z) <= eps &&
               mathf::abs(p.w - q.w) <= eps;
    };
    return near(a, b) || near(a, {-b.x, -b.y, -b.z, -b.w});
}

} // namespace ks
