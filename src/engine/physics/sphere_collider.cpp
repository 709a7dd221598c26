#include "engine/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/component_type.h"

namespace ks {

bool SphereCollider::shape(Vector3 scale, ShapeDesc& out, Vector3& offset) const {
    out = {};
    out.kind = ShapeKind::Sphere;
    float s = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    out.radius = std::fabs(radius) * s;
    offset = Vector3::scale(center, scale);
    return std::isfinite(out.radius) && std::isfinite(offset.x) && std::isfinite(offset.y) &&
           std::isfinite(offset.z);
}

} // namespace ks

using ks::SphereCollider;
KS_COMPONENT(SphereCollider) {
    t.base<ks::Collider>();
    t.field("center", &SphereCollider::center);
    t.field("radius", &SphereCollider::radius);
}
