#pragma once

namespace vehicle {

// What the driver asks of a vehicle in one step.
struct DriverInput {
    float steer = 0;        // -1 full left .. 1 full right
    float drive = 0;        // -1 brake, then reverse .. 1 accelerate (brakes first while rolling backwards)
    bool handbrake = false; // locks the rear wheels
};

} // namespace vehicle
