/*
 * Models an engine and automatic gearbox from wheel speed and throttle. Call update first in each
 * step: it picks the gear and moves the engine speed, and wheelTorque and revs then read both or
 * one of them. The setup comes in with each call, so only the gear, engine speed and shift pause
 * persist.
 */
#include "packages/vehicle/gearbox.h"

#include <algorithm>
#include <cmath>

namespace vehicle {

namespace {
constexpr float kShiftPause = 0.4f;
// How far the throttle alone lifts the engine above idle while the wheels are slow (the clutch slips).
constexpr float kClutchRpm = 1600;
constexpr float kRevRate = 9000; // rpm per second the engine's revs follow their target at
float finite(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}
} // namespace

// Forward gears count from 1, so gear 1 reads index 0. The result is never negative, even for
// reverse; wheelTorque adds the sign.
float Gearbox::ratio(const Setup& setup, int gear) const {
    if (gear < 0) return std::fabs(finite(setup.reverseRatio, 0));
    if (setup.gearRatios.empty()) return 1;
    std::size_t i =
        static_cast<std::size_t>(std::clamp(gear, 1, static_cast<int>(setup.gearRatios.size())) - 1);
    return std::fabs(finite(setup.gearRatios[i], 0));
}

float Gearbox::torqueCurve(const Setup& setup, float rpm) {
    // A broad hump: 70% at idle rising to the peak, then falling back to 70% at the limiter.
    const float idle = finite(setup.idleRpm, 0), peak = std::max(finite(setup.peakTorqueRpm, 0), idle + 1);
    const float top = std::max(finite(setup.maxRpm, 0), peak + 1);
    if (!std::isfinite(rpm) || rpm >= top) return 0;
    // With idle 900, peak 4000 and limit 6500, 2450 rpm is halfway up and gives 0.85, while 5250
    // is halfway down and gives 0.925.
    if (rpm <= peak) return 0.7f + 0.3f * std::clamp((rpm - idle) / (peak - idle), 0.0f, 1.0f);
    float t = (rpm - peak) / (top - peak);
    return 1.0f - 0.3f * t * t;
}

void Gearbox::update(const Setup& setup, float wheelRpm, bool reverse, float throttle, float dt) {
    wheelRpm = std::fabs(finite(wheelRpm, 0));
    throttle = std::clamp(finite(throttle, 0), 0.0f, 1.0f);
    const int forwardGears = std::max(1, static_cast<int>(setup.gearRatios.size()));
    shiftCooldown_ = std::max(0.0f, shiftCooldown_ - dt);
    if (reverse) {
        gear_ = -1;
    } else if (gear_ < 1) {
        // Leaving reverse engages first gear at once, without waiting for the shift pause.
        gear_ = 1;
    } else if (shiftCooldown_ <= 0) {
        const float final = std::fabs(finite(setup.finalDrive, 1));
        float rpm = wheelRpm * ratio(setup, gear_) * final;
        // At 500 wheel rpm, ratio 3 and final drive 3.9 the engine would turn at 5850, so it
        // shifts up; a next ratio of 2 gives 3900, which stays above the 2400 downshift point.
        if (rpm > setup.upshiftRpm && gear_ < forwardGears) {
            ++gear_;
            shiftCooldown_ = kShiftPause;
        } else if (rpm < setup.downshiftRpm && gear_ > 1) {
            --gear_;
            shiftCooldown_ = kShiftPause;
        }
    }
    // The ratio list can be shorter than in the previous call.
    gear_ = std::min(gear_, forwardGears);
    const float idle = finite(setup.idleRpm, 0);
    float target = std::max(wheelRpm * ratio(setup, gear_) * std::fabs(finite(setup.finalDrive, 1)),
                            idle + throttle * kClutchRpm);
    target = std::min(target, std::max(finite(setup.maxRpm, idle), idle));
    if (rpm_ < idle) rpm_ = idle;
    float step = kRevRate * std::max(dt, 0.0f);
    // A step of 0.02 s moves the engine speed by at most 180 rpm.
    rpm_ = std::clamp(target, rpm_ - step, rpm_ + step);
}

float Gearbox::wheelTorque(const Setup& setup, float throttle) const {
    throttle = std::clamp(finite(throttle, 0), 0.0f, 1.0f);
    float t = finite(setup.engineTorque, 0) * torqueCurve(setup, rpm_) * ratio(setup, gear_) *
              std::fabs(finite(setup.finalDrive, 1)) * std::clamp(finite(setup.efficiency, 1), 0.0f, 1.0f) *
              throttle;
    return gear_ < 0 ? -t : t;
}

float Gearbox::revs(const Setup& setup) const {
    float span = setup.maxRpm - setup.idleRpm;
    // Written as a negation so that a NaN span also returns 0.
    if (!(span > 0)) return 0;
    return std::clamp((rpm_ - setup.idleRpm) / span, 0.0f, 1.0f);
}

} // namespace vehicle
