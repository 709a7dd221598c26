#pragma once

#include "packages/vehicle/driver_input.h"
#include "engine/core/ref.h"

namespace vehicle {

class VehicleController;

// The one player vehicle of the process. Only the registered vehicle, and only while it is controllable,
// takes the player's keyboard, controller and touch input. A registered vehicle that is destroyed reads
// as none.
class VehicleSceneManager {
public:
    static VehicleSceneManager& instance();

    void registerPlayerVehicle(VehicleController& vehicle, bool controllable);
    void deregisterPlayerVehicle();
    VehicleController* playerVehicle() const;
    // False while no vehicle is registered.
    bool playerControllable() const;
    // True when `vehicle` is the registered, controllable player vehicle.
    bool drivenByPlayer(const VehicleController& vehicle) const;

    // The on-screen controls' input, which the player vehicle adds to the keyboard's. Registering or
    // deregistering a vehicle clears it, so a held button never carries over to another vehicle.
    const DriverInput& touchInput() const { return touch_; }
    void setTouchInput(const DriverInput& input) { touch_ = input; }

private:
    ks::Ref<VehicleController> player_;
    bool controllable_ = false;
    DriverInput touch_;
};

} // namespace vehicle
