#pragma once

#include "engine/core/component.h"

// Turns a pickup's model about the vertical and bobs it up and down, so pickups catch the eye on the
// course. Game time: a pause holds it.
class PickupSpin : public ks::Component {
public:
    float degreesPerSecond = 120;
    float bobHeight = 0.15f; // metres either side of where it was placed
    float bobPerSecond = 0.8f;

    void onStart() override;
    void onUpdate() override;

private:
    float baseY_ = 0;
    float phase_ = 0;
};
