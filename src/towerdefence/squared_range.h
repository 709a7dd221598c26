#pragma once

#include <cmath>
#include <limits>

// The largest squared distance whose square root is still within `range`: `d2 <= squaredRange(range)`
// gives exactly what `std::sqrt(d2) <= range` gives, for every d2, without the root. A square root is
// rounded correctly and never decreases, so the values that pass form one interval; the square of the
// range is within a step or two of its end. A negative or undefined range lets nothing pass.
inline float squaredRange(float range) {
    if (std::isnan(range) || range < 0) return std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    float s = range * range;
    while (s > 0 && std::sqrt(s) > range)
        s = std::nextafter(s, 0.0f);
    while (s < inf && std::sqrt(std::nextafter(s, inf)) <= range)
        s = std::nextafter(s, inf);
    return s;
}
