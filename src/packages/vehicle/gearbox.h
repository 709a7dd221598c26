#pragma once

#include <span>

namespace vehicle {

// The engine and an automatic gearbox: which gear is in, how fast the engine turns, and the torque it
// sends to the driven wheels. No physics here, so the shift rules can be checked on their own.
class Gearbox {
public:
    struct Setup {
        float engineTorque = 250; // N·m at the peak of the curve
        float idleRpm = 900;
        float peakTorqueRpm = 4000;
        float maxRpm = 6500; // the limiter: no torque from here on
        std::span<const float> gearRatios;
        float reverseRatio = 3.2f;
        float finalDrive = 3.9f;
        float upshiftRpm = 5600;
        float downshiftRpm = 2400;
        float efficiency = 0.9f; // of the drivetrain, engine to wheels
    };

    // `wheelRpm` is the driven wheels' mean speed (negative rolling backwards). `reverse` selects the
    // reverse gear; otherwise the gearbox picks a forward gear from the wheel speed.
    void update(const Setup& setup, float wheelRpm, bool reverse, float throttle, float dt);
    // Torque at the driven wheels, all of them together (negative in reverse).
    float wheelTorque(const Setup& setup, float throttle) const;
    // The engine's share of its peak torque at `rpm`, 0..1.
    static float torqueCurve(const Setup& setup, float rpm);

    // -1 reverse, 1 .. the number of forward gears.
    int gear() const { return gear_; }
    float engineRpm() const { return rpm_; }
    // 0 at idle .. 1 at the limiter, for the engine sound.
    float revs(const Setup& setup) const;

private:
    float ratio(const Setup& setup, int gear) const;

    int gear_ = 1;
    float rpm_ = 0;
    float shiftCooldown_ = 0; // seconds before the next automatic shift, so a gear is never hunted
};

} // namespace vehicle
