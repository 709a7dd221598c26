#include "engine/physics/mesh_collider.h"

#include <cmath>

#include "engine/scene/component_type.h"

namespace ks {

std::optional<Primitive> MeshCollider::primitiveNamed(const std::string& name) {
    if (name == "Cube") return Primitive::Cube;
    if (name == "Sphere") return Primitive::Sphere;
    if (name == "Cylinder") return Primitive::Cylinder;
    if (name == "Plane") return Primitive::Plane;
    if (name == "Capsule") return Primitive::Capsule;
    if (name == "Quad") return Primitive::Quad;
    return std::nullopt;
}

bool MeshCollider::shape(Vector3 scale, ShapeDesc& out, Vector3& offset) const {
    out = {};
    std::optional<Primitive> p = primitiveNamed(mesh);
    if (!p) {
        warnOnce("mesh \"" + mesh +
                 "\" is not one of Cube, Sphere, Cylinder, Plane, Capsule, Quad; it has no shape");
        return false;
    }
    out.kind = convex ? ShapeKind::ConvexMesh : ShapeKind::TriangleMesh;
    out.mesh = *p;
    out.scale = {std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    offset = {};
    return std::isfinite(out.scale.x) && std::isfinite(out.scale.y) && std::isfinite(out.scale.z);
}

} // namespace ks

using ks::MeshCollider;
KS_COMPONENT(MeshCollider) {
    t.base<ks::Collider>();
    t.field("mesh", &MeshCollider::mesh);
    t.field("convex", &MeshCollider::convex);
}
