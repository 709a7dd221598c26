#include "packages/vehicle/drive_state.h"

#include <cmath>

#include "packages/vehicle/vehicle_controller.h"
#include "engine/core/scene_object.h"
#include "engine/physics/rigidbody.h"

namespace vehicle {

namespace {
constexpr float kStillKmh = 0.5f;
constexpr float kPedalDeadZone = 0.05f;

// A vehicle without a rigidbody counts as frozen too.
bool frozen(const VehicleController& car) {
    const ks::Rigidbody* body = car.getComponent<ks::Rigidbody>();
    return !body || body->isKinematic;
}
} // namespace

ShownGear shownGear(const VehicleController& car) {
    if (frozen(car)) return ShownGear::Neutral;
    const bool pedal = std::fabs(car.input().drive) > kPedalDeadZone;
    // Standing still with the pedal at 0.5 shows the gear, and so does coasting at 10 km/h with no
    // pedal.
    if (!pedal && std::fabs(car.speedKmh()) < kStillKmh) return ShownGear::Neutral;
    return car.gear() < 0 ? ShownGear::Reverse : ShownGear::Drive;
}

char gearLetter(ShownGear gear) {
    switch (gear) {
    case ShownGear::Drive:
        return 'D';
    case ShownGear::Reverse:
        return 'R';
    case ShownGear::Neutral:
        break;
    }
    return 'N';
}

bool brakeLightsOn(const VehicleController& car) {
    if (frozen(car)) return false;
    return car.braking() > kPedalDeadZone || car.input().handbrake;
}

bool reverseLightsOn(const VehicleController& car) {
    return shownGear(car) == ShownGear::Reverse;
}

} // namespace vehicle
