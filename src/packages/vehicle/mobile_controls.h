#pragma once

#include "packages/vehicle/driver_input.h"
#include "packages/vehicle/mobile_controller.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace vehicle {

// The on-screen controls of the chosen mobile scheme (VehicleSettings): `touchButtons`, a panel of
// HoldButtons (left, right, accelerate, brake), while the scheme is the touch-screen buttons;
// `steeringWheel`, a panel with a SteeringWheelControl and pedal HoldButtons, while it is the steering
// wheel. The panel of the other scheme is hidden (both are for gyro and joystick). What the shown panel
// is pressed with goes to the player vehicle, and only while it is controllable.
class MobileControls : public ks::Component {
public:
    ks::Ref<ks::SceneObject> touchButtons;
    ks::Ref<ks::SceneObject> steeringWheel;

    // The scheme shown now, and what its controls ask for.
    MobileController shownScheme() const { return shown_; }
    const DriverInput& input() const { return input_; }

    void onUpdate() override;
    void onDisable() override;

private:
    DriverInput read(ks::SceneObject& panel) const;

    MobileController shown_ = MobileController::TouchScreenButtons;
    DriverInput input_;
};

} // namespace vehicle
