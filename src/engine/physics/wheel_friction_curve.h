#pragma once

#include <algorithm>
#include <cmath>

namespace ks {

// Grip of a tyre as a function of slip, as a fraction of the load: rising in a straight line from
// nothing to the extremum, easing down to the asymptote, flat beyond it; all scaled by stiffness.
struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    float stiffness = 1;

    static WheelFrictionCurve forwardDefault() { return {}; }
    static WheelFrictionCurve sidewaysDefault() { return {0.2f, 1, 0.5f, 0.75f, 1}; }

    // Slip at or below which the linear part holds (never zero, so that the slope is finite).
    float gripSlip() const {
        return std::isfinite(extremumSlip) && extremumSlip > 1e-3f ? extremumSlip : 1e-3f;
    }
    float peak() const { return finite(extremumValue) * finite(stiffness); }

    // Grip for a slip magnitude (the sign is the caller's).
    float evaluate(float slip) const {
        slip = std::fabs(slip);
        if (!std::isfinite(slip)) slip = 1e30f;
        const float s0 = gripSlip();
        const float v0 = finite(extremumValue), v1 = finite(asymptoteValue), k = finite(stiffness);
        if (slip <= s0) return k * v0 * slip / s0;
        const float s1 = std::isfinite(asymptoteSlip) ? std::max(asymptoteSlip, s0) : s0;
        if (slip >= s1 || s1 <= s0) return k * v1;
        float t = (slip - s0) / (s1 - s0);
        t = t * t * (3 - 2 * t);
        return k * (v0 + (v1 - v0) * t);
    }

private:
    static float finite(float f) { return std::isfinite(f) && f > 0 ? f : 0.0f; }
};

} // namespace ks
