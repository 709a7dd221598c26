/*
 * Keeps the process-wide choice of player vehicle, which each vehicle checks through
 * drivenByPlayer in its physics step before reading input.
 */
#include "packages/vehicle/vehicle_scene_manager.h"

#include "packages/vehicle/vehicle_controller.h"

namespace vehicle {

VehicleSceneManager& VehicleSceneManager::instance() {
    static VehicleSceneManager manager;
    return manager;
}

void VehicleSceneManager::registerPlayerVehicle(VehicleController& vehicle, bool controllable) {
    player_ = ks::Ref<VehicleController>(&vehicle);
    controllable_ = controllable;
    touch_ = {};
}

void VehicleSceneManager::deregisterPlayerVehicle() {
    player_ = nullptr;
    controllable_ = false;
    touch_ = {};
}

VehicleController* VehicleSceneManager::playerVehicle() const {
    return player_.get();
}

bool VehicleSceneManager::playerControllable() const {
    // The flag stays true when the registered vehicle is destroyed, so the reference has to be
    // tested as well.
    return controllable_ && player_.get() != nullptr;
}

bool VehicleSceneManager::drivenByPlayer(const VehicleController& vehicle) const {
    return controllable_ && player_.get() == &vehicle;
}

} // namespace vehicle
