#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"

// Orbits the camera object around a target at a distance: it turns slowly by itself while nobody drags,
// the primary pointer drags it round (horizontally, with a gain that grows with the distance) and tilts
// it, with momentum that dies away; the wheel moves it nearer or farther within limits, and anything on
// `Layermask` between the target and the camera pulls it in. Runs in the late step, after every
// ordinary per-frame step has moved the target.
class DragMouseOrbitAutomated : public ks::Component {
public:
    ks::Ref<ks::Transform> target;
    float distance = 5;
    float xSpeed = 120;
    float ySpeed = 120;
    float yMinLimit = -20;
    float yMaxLimit = 80;
    float distanceMin = 0.5f;
    float distanceMax = 15;
    float smoothTime = 2;
    int Layermask = 0; // layers that block the view; none by default, so nothing pulls the camera in
    // Kept by the component (shown in the dump; a scene has no reason to set them).
    float rotationYAxis = 0;
    float rotationXAxis = 0;
    float velocityX = 0; // degrees added to rotationYAxis per frame
    float velocityY = 0; // degrees subtracted from rotationXAxis per frame
    bool isAuomated = true;
    bool dragging = false;

    void onStart() override;
    void onLateUpdate() override;

    // Wraps once by a full turn only beyond -360 or 360, then clamps: 350 is not read as -10.
    static float ClampAngle(float angle, float min, float max);

private:
    bool uiElementSelected() const;
};
