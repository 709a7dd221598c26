#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace ks {
class Light;
}

// Animates one light of an effect: an optional flash-off at the start, then either a plain fade or a
// pulse between two intensities; at set times the fade reverses, a hold begins, and the pulse ends.
class Lighting : public ks::Component {
public:
    float lighting = 1; // intensity change per second; flipped by the reversal, replaced when the pulse ends
    ks::Ref<ks::Light> lightPower; // the light on the same object, found at start
    bool flashFlg = false;
    float flashTimer = 0.3f;
    bool lightKeepFlg = false; // the hold: the plain fade stops while keepTime counts down
    float revOnTime = 0;       // seconds until `lighting` flips; 0 or less: never
    float keepOnTime = 0;      // seconds until the hold; 0 or less: never
    float keepTime = 0;
    bool flashingFlg = false; // pulse between minLight and maxLight
    float minLight = 0;
    float maxLight = 1;
    bool lightOffFlg = false; // pulse direction: true while dimming
    float flashingOff = 0;    // seconds until the pulse ends; 0 or less: never
    float flashingOffPower = 0;
    float flashingOffIntensity = 1;

    void onStart() override;
    void onUpdate() override;

    ks::Routine flash();
    ks::Routine setRev();
    ks::Routine keepOn();
    ks::Routine setFlashingOff();
};
