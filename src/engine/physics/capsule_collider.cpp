#include "engine/physics/capsule_collider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/component_type.h"

namespace ks {

bool CapsuleCollider::shape(Vector3 scale, ShapeDesc& out, Vector3& offset) const {
    out = {};
    out.kind = ShapeKind::Capsule;
    int axis = direction >= 0 && direction <= 2 ? direction : 1;
    if (axis != direction)
        warnOnce("direction " + std::to_string(direction) + " is not 0, 1 or 2; using 1 (y)");
    float across = std::max(std::fabs(scale[(axis + 1) % 3]), std::fabs(scale[(axis + 2) % 3]));
    out.direction = axis;
    out.radius = std::fabs(radius) * across;
    // A capsule shorter than its two caps is a sphere.
    out.height = std::max(std::fabs(height * scale[axis]), 2 * out.radius);
    offset = Vector3::scale(center, scale);
    return std::isfinite(out.radius) && std::isfinite(out.height) && std::isfinite(offset.x) &&
           std::isfinite(offset.y) && std::isfinite(offset.z);
}

} // namespace ks

using ks::CapsuleCollider;
KS_COMPONENT(CapsuleCollider) {
    t.base<ks::Collider>();
    t.field("center", &CapsuleCollider::center);
    t.field("radius", &CapsuleCollider::radius);
    t.field("height", &CapsuleCollider::height);
    t.field("direction", &CapsuleCollider::direction);
}
