#pragma once

#include "gameplay/parking_stars.h"
#include "engine/core/component.h"

// On a level root: the star thresholds of that level. A level without one is judged by the defaults
// of StarThresholds.
class StarLimits : public ks::Component {
public:
    float maxEntrySpeed = StarThresholds{}.maxEntrySpeed; // km/h
    float maxAngle = StarThresholds{}.maxAngle;           // degrees off the bay's axis
    float minTimeLeft = StarThresholds{}.minTimeLeft;     // seconds, on levels with a clock

    StarThresholds thresholds() const { return {maxEntrySpeed, maxAngle, minTimeLeft}; }
};
