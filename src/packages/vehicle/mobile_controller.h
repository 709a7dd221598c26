#pragma once

namespace vehicle {

// How the player drives on a touch screen. The values are stored by the game's control-scheme buttons.
enum class MobileController { TouchScreenButtons = 0, Gyro = 1, SteeringWheel = 2, Joystick = 3 };

} // namespace vehicle
