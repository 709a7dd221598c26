#include "packages/vehicle/drive_hud.h"

#include <cmath>
#include <string>

#include "packages/vehicle/drive_state.h"
#include "packages/vehicle/vehicle_controller.h"
#include "packages/vehicle/vehicle_scene_manager.h"
#include "engine/scene/component_type.h"

namespace vehicle {

void DriveHud::onUpdate() {
    const VehicleController* car = VehicleSceneManager::instance().playerVehicle();
    // With no vehicle registered the display falls back to N and 0.
    ShownGear gear = car ? shownGear(*car) : ShownGear::Neutral;
    // A frozen car (parked in the bay) reads 0, not the speed it had when it froze.
    float kmh = car && gear != ShownGear::Neutral ? std::fabs(car->speedKmh()) : 0;
    // Rounding a NaN or infinity to an integer has no defined result, so this must come before
    // lround.
    if (!std::isfinite(kmh)) kmh = 0;
    if (ks::Text* t = speedLabel.get()) t->text = std::to_string(static_cast<int>(std::lround(kmh)));
    if (ks::Text* t = gearLabel.get()) {
        t->text = std::string(1, gearLetter(gear));
        t->color = gear == ShownGear::Reverse ? reverseLetterColor : letterColor;
    }
    if (ks::UiImage* box = gearBox.get())
        box->color = gear == ShownGear::Drive     ? driveColor
                     : gear == ShownGear::Reverse ? reverseColor
                                                  : neutralColor;
}

} // namespace vehicle

using vehicle::DriveHud;
KS_COMPONENT(DriveHud) {
    t.field("speedLabel", &DriveHud::speedLabel);
    t.field("gearLabel", &DriveHud::gearLabel);
    t.field("gearBox", &DriveHud::gearBox);
    t.field("driveColor", &DriveHud::driveColor);
    t.field("reverseColor", &DriveHud::reverseColor);
    t.field("neutralColor", &DriveHud::neutralColor);
    t.field("letterColor", &DriveHud::letterColor);
    t.field("reverseLetterColor", &DriveHud::reverseLetterColor);
}
