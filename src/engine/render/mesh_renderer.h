#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace ks {

// Draws a built-in mesh ("Cube", "Sphere", "Cylinder", "Plane", "Capsule", "Quad"), or with `model`
// set the mesh of that name in assets/models/MODEL.glb, with a material: a colour, an optional texture
// (assets/textures/NAME.png, or a camera's render target by name), lit or unlit. A model's own
// materials keep their colours, but for those it marks as paint, which take `color`.
class MeshRenderer : public Component {
public:
    std::string model;
    std::string mesh = "Cube";
    Color color = Color::white();
    std::string texture;
    Vector2 uvScale{1, 1};
    bool lit = true;
    bool castShadows = true;
};

} // namespace ks
