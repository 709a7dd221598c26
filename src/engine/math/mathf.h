#pragma once

#include <climits>
#include <cmath>
#include <limits>

namespace ks::mathf {

constexpr float PI = 3.14159265358979323846f;
constexpr float Deg2Rad = PI / 180.0f;
constexpr float Rad2Deg = 180.0f / PI;
// The smallest positive float: a comparison against it is a test for "exactly zero, but not negative".
constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
constexpr float Infinity = std::numeric_limits<float>::infinity();

inline float abs(float f) {
    return std::fabs(f);
}
inline int abs(int i) {
    return i < 0 ? -i : i;
}
inline float min(float a, float b) {
    return a < b ? a : b;
}
inline int min(int a, int b) {
    return a < b ? a : b;
}
inline float max(float a, float b) {
    return a > b ? a : b;
}
inline int max(int a, int b) {
    return a > b ? a : b;
}

// Zero counts as positive so that a direction derived from it never collapses to nothing.
inline float sign(float f) {
    return f >= 0.0f ? 1.0f : -1.0f;
}

inline float clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline int clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float clamp01(float v) {
    return clamp(v, 0.0f, 1.0f);
}

inline float lerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float lerp(float a, float b, float t) {
    return lerpUnclamped(a, b, clamp01(t));
}

inline float inverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return clamp01((v - a) / (b - a));
}

inline float moveTowards(float current, float target, float maxDelta) {
    if (abs(target - current) <= maxDelta) return target;
    return current + sign(target - current) * maxDelta;
}

// Wraps t into [0, length). A non-positive length has no period, so it gives 0.
inline float repeat(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    float r = t - std::floor(t / length) * length;
    // Rounding can land a value just below zero on exactly `length`; that is the same point as 0.
    if (r >= length || r < 0.0f) r = 0.0f;
    return r;
}

inline float pingPong(float t, float length) {
    t = repeat(t, length * 2.0f);
    return length - abs(t - length);
}

// Shortest signed difference from a to b in degrees, in (-180, 180].
inline float deltaAngle(float a, float b) {
    float d = repeat(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}

inline float lerpAngle(float a, float b, float t) {
    return a + deltaAngle(a, b) * clamp01(t);
}

inline float moveTowardsAngle(float current, float target, float maxDelta) {
    float d = deltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    return moveTowards(current, current + d, maxDelta);
}

inline float smoothStep(float from, float to, float t) {
    t = clamp01(t);
    t = t * t * (3.0f - 2.0f * t);
    return from + (to - from) * t;
}

// Critically damped spring towards target; velocity carries the state between calls.
inline float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                        float deltaTime) {
    if (!(deltaTime > 0.0f)) return current;
    smoothTime = max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Polynomial fit of exp(-x), accurate for the small steps a frame takes.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float goal = target;
    float maxChange = maxSpeed * smoothTime;
    change = clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Never pass the goal: a spring that overshoots would oscillate around it.
    if ((goal - current > 0.0f) == (out > goal)) {
        out = goal;
        velocity = 0.0f;
    }
    return out;
}

inline bool approximately(float a, float b) {
    return abs(b - a) < max(1e-6f * max(abs(a), abs(b)), Epsilon * 8.0f);
}

namespace detail {
// Converts without the undefined behaviour of an out-of-range float-to-int cast: NaN gives 0,
// anything past the int range saturates.
inline int saturateToInt(double d) {
    if (std::isnan(d)) return 0;
    if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(d);
}
} // namespace detail

inline int floorToInt(float f) {
    return detail::saturateToInt(std::floor(static_cast<double>(f)));
}
inline int ceilToInt(float f) {
    return detail::saturateToInt(std::ceil(static_cast<double>(f)));
}
// Halves go to the even neighbour, so 0.5 -> 0 and 1.5 -> 2, avoiding a drift when rounding many halves.
inline int roundToInt(float f) {
    double r = std::round(static_cast<double>(f));
    if (std::fabs(static_cast<double>(f) - std::trunc(static_cast<double>(f))) == 0.5)
        r = 2.0 * std::round(static_cast<double>(f) / 2.0);
    return detail::saturateToInt(r);
}

} // namespace ks::mathf
