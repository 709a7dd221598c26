#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace examples {

// Turns its object about an axis at a steady rate (degrees per second of game time).
class Spinner : public ks::Component {
public:
    ks::Vector3 axis{0, 1, 0};
    float degreesPerSecond = 90;
    void onUpdate() override;
    // Turns the other way (a button handler).
    void Reverse() { degreesPerSecond = -degreesPerSecond; }
};

} // namespace examples
