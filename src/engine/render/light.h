#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace ks {

// A light: directional (its forward is the way the light travels) or a point light. The component's
// enabled flag switches it.
class Light : public Component {
public:
    enum class Type { Directional = 0, Point = 1 };
    Type type = Type::Point;
    Color color = Color::white();
    float intensity = 1;
    float range = 10;
    bool shadows = false;
    float shadowDistance = 60; // a directional light's shadows reach this far from the camera
};

} // namespace ks
