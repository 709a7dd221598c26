#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

// Circles a camera round its target (its parent unless set), looking at it: the finish cut-scene's
// camera going round the parked vehicle. It starts from behind the target each time it is shown and
// turns in game time, so a pause holds it.
class CutsceneOrbit : public ks::Component {
public:
    ks::Ref<ks::Transform> target; // empty: the parent
    float radius = 7;
    float height = 3;
    float lookHeight = 0.8f;
    float degreesPerSecond = 40;
    float startAngle = 200; // degrees round the target from its forward axis
    // Where the target stands across the picture: 0 in the middle, 0.5 halfway to the left edge. The
    // result cards stand on the right, so the car is kept clear of them.
    float screenShift = 0.5f;

    void onEnable() override;
    void onLateUpdate() override;

    float angle() const { return angle_; }

private:
    ks::Transform* pivot() const;
    void place();
    float angle_ = 0;
};
