#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace ks {

// Draws a built-in mesh ("Cube", "Sphere", "Cylinder", "Plane", "Capsule", "Quad") with a material:
// a colour, an optional texture (assets/textures/NAME.png, or a camera's render target by name),
// lit or unlit.
class MeshRenderer : public Component {
public:
    std::string mesh = "Cube";
    Color color = Color::white();
    std::string texture;
    Vector2 uvScale{1, 1};
    bool lit = true;
    bool castShadows = true;
};

} // namespace ks
