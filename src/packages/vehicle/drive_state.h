#pragma once

namespace vehicle {

class VehicleController;

// What a driver would read off a vehicle: the gear shown on the dashboard and whether its brake and
// reverse lights are lit. Shared by the HUD and the lights, so the two always agree.
enum class ShownGear { Drive, Reverse, Neutral };

// Neutral while the car is frozen, or stands still with no pedal pressed; else R in the reverse gear
// and D in a forward one.
ShownGear shownGear(const VehicleController& car);
char gearLetter(ShownGear gear);
// The brake pedal (a press against the direction of travel) or the handbrake is on.
bool brakeLightsOn(const VehicleController& car);
bool reverseLightsOn(const VehicleController& car);

} // namespace vehicle
