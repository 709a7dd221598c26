#pragma once

#include "engine/physics/wheel_friction_curve.h"

namespace ks {

// One physics step of a tyre on the ground: the wheel's spin under motor, brake and grip, and the grip
// forces on the contact patch. Slips are ratios: along the rolling direction (spin speed at the rim
// minus ground speed) and across it (sideways speed), each over the ground speed along the wheel (but
// never over less than a walking pace, so that a wheel at rest does not see huge slips).
struct TyreInput {
    float omega = 0;           // spin at the start of the step, radians per second
    float vLong = 0, vLat = 0; // the patch's speed over the ground, along and across the wheel
    float load = 0;            // newtons pressing the tyre down; zero in the air
    float radius = 0.5f;
    float inertia = 2.5f; // of the wheel about its axle
    float motorTorque = 0, brakeTorque = 0, dampingRate = 0;
    float dt = 0.02f;
    WheelFrictionCurve forward, sideways;
};

struct TyreResult {
    float omega = 0;
    float forceLong = 0, forceLat = 0; // on the body at the patch, along and across the wheel
    float slipLong = 0, slipLat = 0;
};

constexpr float kSlipSpeedFloor = 1.0f;

// Never returns a non-finite number, whatever the input.
TyreResult solveTyre(const TyreInput& in);

} // namespace ks
