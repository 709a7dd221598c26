#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"

namespace ks {
class Slider;
class Text;
} // namespace ks

// A vehicle's lights and cockpit animated for display: the front and brake lights blink every 2 seconds,
// and one demo value, rising while the front lights are on and falling while they are off, drives the
// gauge needles, the steering wheel, the front wheels and the readouts. Needles, wheel and readouts are
// optional; each one missing skips its step.
class CarComponents : public ks::Component {
public:
    bool blink = false;          // set at start; while true the lights and the demo value run
    bool frontLightsOn = false;  // set at start; toggled every 2 s
    bool brakeEffectsOn = false; // set at start; toggled every 2 s
    ks::Ref<ks::SceneObject> brakeEffects;
    ks::Ref<ks::SceneObject> frontLightEffects;
    ks::Ref<ks::Transform> SpeedNeedle;
    ks::Vector2 SpeedNeedleRotateRange; // local z angle at demo value 0, and at 1
    ks::Vector3 SpeedEulers;            // the needle's local Euler angles at start
    ks::Ref<ks::Transform> RpmNeedle;
    ks::Vector2 RpmNeedleRotateRange;
    ks::Vector3 RpmdEulers;
    float _NeedleSmoothing = 1; // interpolation weight per second
    ks::Ref<ks::Transform> steeringWheel;
    float rotateNeedles = 0;         // the demo value, unbounded
    ks::Ref<ks::Transform> wheel_FR; // both wheels are needed when steeringWheel is set
    ks::Ref<ks::Transform> wheel_FL;
    ks::Ref<ks::Text> txtSpeed;
    ks::Ref<ks::Text> txtRPM;
    ks::Ref<ks::Slider> sliderRPM;

    void onStart() override;
    void onUpdate() override;

    // Toggles both light flags every `waitTime` seconds of game time, for ever.
    ks::Routine WaitLights(float waitTime);
    void TurnOnFrontLights();
    void TurnOnBackLights();

private:
    void moveNeedle(ks::Transform& needle, ks::Vector3 startEulers, ks::Vector2 range, float dt);
    ks::RoutineId waitLightsRoutine_ = 0;
};
