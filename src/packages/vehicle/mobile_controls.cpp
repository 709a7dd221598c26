#include "packages/vehicle/mobile_controls.h"

#include <algorithm>

#include "packages/vehicle/hold_button.h"
#include "packages/vehicle/steering_wheel_control.h"
#include "packages/vehicle/vehicle_scene_manager.h"
#include "packages/vehicle/vehicle_settings.h"
#include "engine/core/engine.h"
#include "engine/scene/component_type.h"

namespace vehicle {

DriverInput MobileControls::read(ks::SceneObject& panel) const {
    DriverInput in;
    for (const HoldButton* b : panel.getComponentsInChildren<HoldButton>()) {
        if (!b->isActiveAndEnabled() || !b->held()) continue;
        switch (b->action) {
        case HoldButton::Action::SteerLeft:
            in.steer -= 1;
            break;
        case HoldButton::Action::SteerRight:
            in.steer += 1;
            break;
        case HoldButton::Action::Accelerate:
            in.drive += 1;
            break;
        case HoldButton::Action::Brake:
            in.drive -= 1;
            break;
        case HoldButton::Action::Handbrake:
            in.handbrake = true;
            break;
        case HoldButton::Action::None:
            break;
        }
    }
    for (const SteeringWheelControl* w : panel.getComponentsInChildren<SteeringWheelControl>())
        if (w->isActiveAndEnabled()) in.steer += w->steer();
    in.steer = std::clamp(in.steer, -1.0f, 1.0f);
    in.drive = std::clamp(in.drive, -1.0f, 1.0f);
    return in;
}

void MobileControls::onUpdate() {
    shown_ = VehicleSettings::instance().mobileController;
    ks::SceneObject* buttons = touchButtons.get();
    ks::SceneObject* wheel = steeringWheel.get();
    // Panels are switched before they are read, because read skips controls that are not active.
    if (buttons) buttons->setActive(shown_ == MobileController::TouchScreenButtons);
    if (wheel) wheel->setActive(shown_ == MobileController::SteeringWheel);

    // Starting from neutral means a scheme without a panel, or an empty reference, does not repeat
    // the previous update's input.
    input_ = {};
    if (shown_ == MobileController::TouchScreenButtons && buttons) input_ = read(*buttons);
    if (shown_ == MobileController::SteeringWheel && wheel) input_ = read(*wheel);
    VehicleSceneManager& manager = VehicleSceneManager::instance();
    // The manager gets neutral input while the player has no control, but input() still reports
    // what is pressed.
    manager.setTouchInput(manager.playerControllable() ? input_ : DriverInput{});
}

void MobileControls::onDisable() {
    // Hidden controls hold nothing down.
    input_ = {};
    VehicleSceneManager::instance().setTouchInput({});
}

} // namespace vehicle

using vehicle::MobileControls;
KS_COMPONENT(MobileControls) {
    t.field("touchButtons", &MobileControls::touchButtons);
    t.field("steeringWheel", &MobileControls::steeringWheel);
}
