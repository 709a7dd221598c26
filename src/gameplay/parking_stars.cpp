#include "gameplay/parking_stars.h"

#include <cmath>

int parkingStars(const StarThresholds& limits, float entrySpeedKmh, float angleDegrees,
                 std::optional<float> timeLeft) {
    int stars = 3;
    // A value that is not a number (a broken sensor reading) counts as a miss, never as a pass.
    if (!(std::fabs(entrySpeedKmh) <= limits.maxEntrySpeed)) --stars;
    if (!(std::fabs(angleDegrees) <= limits.maxAngle)) --stars;
    if (timeLeft && !(*timeLeft >= limits.minTimeLeft)) --stars;
    return stars < 1 ? 1 : stars;
}

float angleToAxis(float headingDegrees, float axisHeadingDegrees) {
    float d = std::fmod(std::fabs(headingDegrees - axisHeadingDegrees), 180.0f);
    if (!std::isfinite(d)) return 90;
    return d > 90 ? 180 - d : d;
}
