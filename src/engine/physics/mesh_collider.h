#pragma once

#include <optional>
#include <string>

#include "engine/physics/collider.h"

namespace ks {

// One of the built-in meshes ("Cube", "Sphere", "Cylinder", "Plane", "Capsule", "Quad"): as its convex
// hull, or as the triangles themselves. Triangles only stand still: on a moving body the hull is used.
class MeshCollider : public Collider {
public:
    std::string mesh = "Cube";
    bool convex = false;

    bool shape(Vector3 scale, ShapeDesc& out, Vector3& offset) const override;

    static std::optional<Primitive> primitiveNamed(const std::string& name);
};

} // namespace ks
