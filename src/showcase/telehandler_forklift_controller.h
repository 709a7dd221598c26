#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"

// The telehandler's attachment: Page Up and Page Down pitch the boom (and tilt the carriage with it),
// Home and End tilt the carriage, L and K slide the inner boom out and in. Everything is in local space.
class TelehandlerForkliftController : public ks::Component {
public:
    ks::Ref<ks::Transform> Arrow1;  // the boom, pitched about its local x axis
    ks::Ref<ks::Transform> Arrow2;  // the telescopic inner boom
    ks::Ref<ks::Transform> detail1; // the fork carriage
    float maxAngleArr = 0;
    float minAngleArr = 0;
    float maxAngleDet = 0;
    float minAngleDet = 0;
    // The carriage's driven local Euler angles, read at creation; x is the tilt the keys change.
    ks::Vector3 startRotDet;
    float ArrowSpeed = 0;         // degrees per second, boom pitch and carriage tilt
    float Arrow2SpeedForward = 0; // units per second, both directions
    ks::Vector3 forwardPos;
    ks::Vector3 rearPos;

    void onCreate() override;
    void onPhysicsStep() override;
};
