#include "showcase/lighting.h"

#include "engine/core/engine.h"
#include "engine/render/light.h"
#include "engine/scene/component_type.h"

void Lighting::onStart() {
    lightPower = ks::Ref<ks::Light>(getComponent<ks::Light>());
    startRoutine(flash());
    startRoutine(setRev());
    startRoutine(keepOn());
    startRoutine(setFlashingOff());
}

// While the light is disabled the plain fade waits too, but a pulse goes on changing the intensity
// unseen.
ks::Routine Lighting::flash() {
    if (!flashFlg) co_return;
    lightPower->setEnabled(false);
    co_await ks::wait(flashTimer);
    lightPower->setEnabled(true);
}

ks::Routine Lighting::setRev() {
    if (revOnTime <= 0) co_return;
    co_await ks::wait(revOnTime);
    // A negative rate turns the plain fade into a rise, which has no upper bound here.
    lighting = -lighting;
}

ks::Routine Lighting::keepOn() {
    if (keepOnTime <= 0) co_return;
    co_await ks::wait(keepOnTime);
    lightKeepFlg = true;
}

ks::Routine Lighting::setFlashingOff() {
    if (flashingOff <= 0) co_return;
    co_await ks::wait(flashingOff);
    flashingFlg = false;
    // With no power given, the light fades on from wherever the pulse left it, at the current
    // rate. A given power also discards an earlier reversal.
    if (flashingOffPower > 0) {
        lightPower->intensity = flashingOffIntensity;
        lighting = flashingOffPower;
    }
}

void Lighting::onUpdate() {
    const float dt = engine().time().deltaTime();
    ks::Light& light = *lightPower;
    if (flashingFlg) {
        // After a reversal the bound of the current direction is never met, so the pulse runs away.
        if (lightOffFlg) {
            // The bound is tested after the step, so the intensity can pass it by one frame's
            // change before turning.
            light.intensity -= lighting * dt;
            if (light.intensity <= minLight) lightOffFlg = false;
        } else {
            light.intensity += lighting * dt;
            if (light.intensity > maxLight) lightOffFlg = true;
        }
    } else if (light.intensity > 0 && light.enabled() && !lightKeepFlg) {
        // The last step can end slightly below 0: 0.01 at rate 1 with a 0.02 second frame gives
        // -0.01, and the fade then stops.
        light.intensity -= lighting * dt;
    }
    // Released only by counting down from above 0: a hold with no time left lasts for good.
    if (lightKeepFlg && keepTime > 0) {
        // With keepOnTime 2 and keepTime 3, the hold lasts from about second 2 to second 5.
        keepTime -= dt;
        if (keepTime <= 0) lightKeepFlg = false;
    }
}

KS_COMPONENT(Lighting) {
    t.field("lighting", &Lighting::lighting);
    t.field("lightPower", &Lighting::lightPower);
    t.field("flashFlg", &Lighting::flashFlg);
    t.field("flashTimer", &Lighting::flashTimer);
    t.field("lightKeepFlg", &Lighting::lightKeepFlg);
    t.field("revOnTime", &Lighting::revOnTime);
    t.field("keepOnTime", &Lighting::keepOnTime);
    t.field("keepTime", &Lighting::keepTime);
    t.field("flashingFlg", &Lighting::flashingFlg);
    t.field("minLight", &Lighting::minLight);
    t.field("maxLight", &Lighting::maxLight);
    t.field("lightOffFlg", &Lighting::lightOffFlg);
    t.field("flashingOff", &Lighting::flashingOff);
    t.field("flashingOffPower", &Lighting::flashingOffPower);
    t.field("flashingOffIntensity", &Lighting::flashingOffIntensity);
}
