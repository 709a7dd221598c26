#include "showcase/car_components.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"

namespace {

// The decimal integer of v truncated toward zero (held within int's range).
std::string truncated(float v) {
    // Limited as a double before the cast, because converting an out-of-range value to int is
    // undefined. For example, -3.7 gives "-3".
    const double t = std::trunc(static_cast<double>(v));
    const double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return std::to_string(static_cast<int>(t < lo ? lo : (t > hi ? hi : t)));
}

} // namespace

void CarComponents::onStart() {
    // These replace whatever values the scene loaded for the three flags.
    brakeEffectsOn = true;
    blink = true;
    frontLightsOn = true;
    // The rest angles must be taken before moveNeedle first runs, since it reuses their x and y
    // and would otherwise pull the needle off its axis.
    if (ks::Transform* n = SpeedNeedle.get()) SpeedEulers = n->localEulerAngles();
    if (ks::Transform* n = RpmNeedle.get()) RpmdEulers = n->localEulerAngles();
    waitLightsRoutine_ = startRoutine(WaitLights(2));
}

ks::Routine CarComponents::WaitLights(float waitTime) {
    for (;;) {
        // Waiting comes before the flip, so the lights stay on for the first full interval.
        co_await ks::wait(waitTime);
        frontLightsOn = !frontLightsOn;
        brakeEffectsOn = !brakeEffectsOn;
    }
}

// Also advances the demo value by the frame time, so a second call in the same frame, for instance
// through the registered handler, moves it twice as fast. Two seconds on add about 2, and two
// seconds off take it away again.
void CarComponents::TurnOnFrontLights() {
    frontLightEffects->setActive(frontLightsOn);
    const float dt = engine().time().deltaTime();
    if (frontLightsOn)
        rotateNeedles += dt;
    else
        rotateNeedles -= dt;
}

void CarComponents::TurnOnBackLights() {
    brakeEffects->setActive(brakeEffectsOn);
}

// Only z follows the demo value: a range of 90 to -90 at value 0.5 aims at 0. The needle covers a
// share of the remaining gap per call, 2% for a 0.02 s frame with smoothing 1, so it trails its
// target.
void CarComponents::moveNeedle(ks::Transform& needle, ks::Vector3 startEulers, ks::Vector2 range, float dt) {
    const ks::Vector3 target{startEulers.x, startEulers.y, ks::mathf::lerp(range.x, range.y, rotateNeedles)};
    needle.setLocalEulerAngles(ks::Vector3::lerp(needle.localEulerAngles(), target, dt * _NeedleSmoothing));
}

void CarComponents::onUpdate() {
    const float dt = engine().time().deltaTime();
    // With blink off the demo value stands still, but the parts below keep easing towards it.
    if (blink) {
        TurnOnFrontLights();
        TurnOnBackLights();
    }
    if (ks::Transform* n = SpeedNeedle.get()) moveNeedle(*n, SpeedEulers, SpeedNeedleRotateRange, dt);
    if (ks::Transform* n = RpmNeedle.get()) moveNeedle(*n, RpmdEulers, RpmNeedleRotateRange, dt);

    if (ks::Transform* wheel = steeringWheel.get()) {
        // Both read before any change; the right wheel takes the left one's tilt as its target.
        const ks::Vector3 s = wheel->localEulerAngles();
        const ks::Vector3 l = wheel_FL->localEulerAngles();
        const float w = dt * 2.5f;
        // Fifteen degrees per unit: at value 2 the steering wheel aims at z 30 and the front
        // wheels at y -30.
        const float turn = 15 * rotateNeedles;
        wheel->setLocalRotation(
            ks::Quaternion::slerp(wheel->localRotation(), ks::Quaternion::euler(s.x, s.y, turn), w));
        const ks::Quaternion front = ks::Quaternion::euler(l.x, -turn, l.z);
        wheel_FL->setLocalRotation(ks::Quaternion::slerp(wheel_FL->localRotation(), front, w));
        wheel_FR->setLocalRotation(ks::Quaternion::slerp(wheel_FR->localRotation(), front, w));
    }

    // At value 1.5 the texts read "150" and "1500". The slider is given the fraction as well.
    if (ks::Text* t = txtSpeed.get()) t->text = truncated(rotateNeedles * 100);
    if (ks::Text* t = txtRPM.get()) t->text = truncated(rotateNeedles * 1000);
    if (ks::Slider* s = sliderRPM.get()) s->setValue(rotateNeedles * 1000);
}

KS_COMPONENT(CarComponents) {
    using T = CarComponents;
    t.field("blink", &T::blink);
    t.field("frontLightsOn", &T::frontLightsOn);
    t.field("brakeEffectsOn", &T::brakeEffectsOn);
    // The two light objects are required because the light methods use them without a null test;
    // needles, steering wheel and readouts are tested first.
    t.field("brakeEffects", &T::brakeEffects).required();
    t.field("frontLightEffects", &T::frontLightEffects).required();
    t.field("SpeedNeedle", &T::SpeedNeedle);
    t.field("SpeedNeedleRotateRange", &T::SpeedNeedleRotateRange);
    t.field("SpeedEulers", &T::SpeedEulers);
    t.field("RpmNeedle", &T::RpmNeedle);
    t.field("RpmNeedleRotateRange", &T::RpmNeedleRotateRange);
    t.field("RpmdEulers", &T::RpmdEulers);
    t.field("_NeedleSmoothing", &T::_NeedleSmoothing);
    t.field("steeringWheel", &T::steeringWheel);
    t.field("rotateNeedles", &T::rotateNeedles);
    t.field("wheel_FR", &T::wheel_FR);
    t.field("wheel_FL", &T::wheel_FL);
    t.field("txtSpeed", &T::txtSpeed);
    t.field("txtRPM", &T::txtRPM);
    t.field("sliderRPM", &T::sliderRPM);
    t.handler("TurnOnFrontLights", &T::TurnOnFrontLights);
    t.handler("TurnOnBackLights", &T::TurnOnBackLights);
}
