#pragma once

#include "packages/vehicle/mobile_controller.h"

namespace vehicle {

// Settings shared by every vehicle of the process. The on-screen controls read the scheme every frame,
// so a change shows at once.
class VehicleSettings {
public:
    static VehicleSettings& instance();

    MobileController mobileController = MobileController::TouchScreenButtons;
};

} // namespace vehicle
