#pragma once

#include "engine/math/math.h"

namespace ks {

class Collider;

// Where a wheel touches the ground, from the last physics step.
struct WheelHit {
    Vector3 point;
    Vector3 normal;         // zero when the wheel touches nothing
    float forwardSlip = 0;  // positive while the wheel spins faster than the ground passes (driving)
    float sidewaysSlip = 0; // positive while the contact patch slides to the wheel's right
    float force = 0;        // the suspension's push, newtons
    Collider* collider = nullptr;
};

} // namespace ks
