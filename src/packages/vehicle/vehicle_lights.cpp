#include "packages/vehicle/vehicle_lights.h"

#include "packages/vehicle/drive_state.h"
#include "packages/vehicle/vehicle_controller.h"
#include "engine/scene/component_type.h"

namespace vehicle {

void VehicleLights::onStart() {
    // Sets the tail and off colours before the first update, as both flags still start out false.
    apply();
}

void VehicleLights::onUpdate() {
    const VehicleController* car = getComponent<VehicleController>();
    // Without a controller both flags drop to false, and the null pointer is never dereferenced.
    braking_ = car && brakeLightsOn(*car);
    reversing_ = car && reverseLightsOn(*car);
    apply();
}

void VehicleLights::apply() {
    for (auto& l : brakeLights)
        if (ks::MeshRenderer* m = l.get()) m->color = braking_ ? brakeColor : tailColor;
    for (auto& l : reverseLights)
        if (ks::MeshRenderer* m = l.get()) m->color = reversing_ ? reverseOnColor : reverseOffColor;
}

} // namespace vehicle

using vehicle::VehicleLights;
KS_COMPONENT(VehicleLights) {
    t.field("brakeLights", &VehicleLights::brakeLights);
    t.field("reverseLights", &VehicleLights::reverseLights);
    t.field("tailColor", &VehicleLights::tailColor);
    t.field("brakeColor", &VehicleLights::brakeColor);
    t.field("reverseOffColor", &VehicleLights::reverseOffColor);
    t.field("reverseOnColor", &VehicleLights::reverseOnColor);
}
