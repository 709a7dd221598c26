#pragma once

#include <optional>

// How well a car was parked, from 1 to 3 stars, judged the moment it enters the finish bay.
//
// Three stars to start with; each check the entry misses takes one away, and a completed level never
// gets fewer than one:
//   - the entry speed (km/h, either direction) is above `maxEntrySpeed`;
//   - the angle between the car and the bay's axis is above `maxAngle` degrees (the bay's axis is a
//     line: nosing in and reversing in are judged alike, so the angle runs 0..90);
//   - on a level with a clock, fewer than `minTimeLeft` seconds are left.
struct StarThresholds {
    float maxEntrySpeed = 8; // km/h
    float maxAngle = 10;     // degrees off the bay's axis
    float minTimeLeft = 15;  // seconds; only where the level has a clock
};

// `timeLeft` is empty on a level without a clock.
int parkingStars(const StarThresholds& limits, float entrySpeedKmh, float angleDegrees,
                 std::optional<float> timeLeft);

// The angle in degrees (0..90) between two headings on the ground, in degrees about the up axis,
// taken as lines rather than directions.
float angleToAxis(float headingDegrees, float axisHeadingDegrees);
