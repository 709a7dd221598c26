/*
 * Holds the one settings object, built on first use.
 */
#include "packages/vehicle/vehicle_settings.h"

namespace vehicle {

VehicleSettings& VehicleSettings::instance() {
    static VehicleSettings settings;
    return settings;
}

} // namespace vehicle
