#include "engine/physics/tyre_model.h"

#include <algorithm>
#include <cmath>

namespace ks {

namespace {
constexpr double kMaxSpin = 5000;   // radians per second, far past any real wheel
constexpr double kMaxTorque = 1e30; // an "unbounded" brake or motor stays a finite number

double finiteOr(float v, double fallback) {
    return std::isfinite(v) ? v : fallback;
}
double sgn(double v) {
    return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0);
}
double torque(float t) {
    if (std::isnan(t)) return 0;
    return std::clamp(static_cast<double>(t), -kMaxTorque, kMaxTorque);
}
// A brake opposes the spin and cannot reverse it: it either takes `hold` off or stops the wheel.
double braked(double omega, double hold) {
    return std::fabs(omega) <= hold ? 0.0 : omega - sgn(omega) * hold;
}
} // namespace

TyreResult solveTyre(const TyreInput& in) {
    const double dt = std::isfinite(in.dt) && in.dt > 0 ? in.dt : 0.02;
    const double r = std::max(finiteOr(in.radius, 0.5), 0.01);
    const double inertia = std::max(finiteOr(in.inertia, 2.5), 1e-4);
    const double motor = torque(in.motorTorque);
    const double brake = std::max(torque(in.brakeTorque), 0.0);
    const double damping = std::max(finiteOr(in.dampingRate, 0), 0.0);
    const double load = std::clamp(finiteOr(in.load, 0), 0.0, 1e12);
    const double vLong = std::clamp(finiteOr(in.vLong, 0), -1e6, 1e6);
    const double vLat = std::clamp(finiteOr(in.vLat, 0), -1e6, 1e6);
    const double omega0 = std::clamp(finiteOr(in.omega, 0), -kMaxSpin, kMaxSpin);

    const double ground = std::max(std::fabs(vLong), static_cast<double>(kSlipSpeedFloor));
    const double grip = in.forward.gripSlip();
    const double slope = in.forward.evaluate(static_cast<float>(grip)) / grip * load; // force per unit slip
    const double k = slope / ground;                                                  // per metre per second

    // In the linear part of the curve the grip is stiff next to the wheel's small inertia, so the spin is
    // stepped implicitly: stable for any load. The brake then acts on that system.
    const double denom = inertia / dt + k * r * r + damping;
    double omega = braked((inertia / dt * omega0 + motor + k * vLong * r) / denom, brake / denom);
    double slip = (omega * r - vLong) / ground;
    double forceLong = slope * slip;
    if (std::fabs(slip) > grip) {
        // Sliding: the curve gives the force and the spin follows it; past the peak the curve falls, and
        // an explicit step is what keeps that (physical) run-away.
        const double dir = sgn(slip);
        forceLong = dir * in.forward.evaluate(static_cast<float>(slip)) * load;
        omega =
            braked(omega0 + (motor - forceLong * r - damping * omega0) * dt / inertia, brake * dt / inertia);
        const double after = (omega * r - vLong) / ground;
        if (after * dir < grip) {
            // Grip came back within the step: the tyre ends at the edge of the linear part.
            omega = (vLong + dir * grip * ground) / r;
            forceLong = dir * in.forward.evaluate(static_cast<float>(grip)) * load;
        }
    }
    omega = std::clamp(omega, -kMaxSpin, kMaxSpin);
    slip = (omega * r - vLong) / ground;

    const double slipLat = vLat / ground;
    double forceLat = -sgn(slipLat) * in.sideways.evaluate(static_cast<float>(slipLat)) * load;

    // Grip along and across share one budget (an ellipse through the two peaks).
    const double maxLong = in.forward.peak() * load, maxLat = in.sideways.peak() * load;
    if (maxLong <= 0) forceLong = 0;
    if (maxLat <= 0) forceLat = 0;
    if (maxLong > 0 && maxLat > 0) {
        const double e =
            (forceLong / maxLong) * (forceLong / maxLong) + (forceLat / maxLat) * (forceLat / maxLat);
        if (e > 1) {
            const double s = 1 / std::sqrt(e);
            forceLong *= s;
            forceLat *= s;
        }
    }

    TyreResult out;
    out.omega = static_cast<float>(omega);
    out.forceLong = static_cast<float>(forceLong);
    out.forceLat = static_cast<float>(forceLat);
    out.slipLong = static_cast<float>(slip);
    out.slipLat = static_cast<float>(slipLat);
    return out;
}

} // namespace ks
