#include "engine/physics/box_collider.h"

#include <cmath>

#include "engine/scene/component_type.h"

namespace ks {

namespace {
float extent(float size, float scale) {
    float e = std::fabs(size * scale) * 0.5f;
    return std::isfinite(e) ? e : 0.0f;
}
} // namespace

bool BoxCollider::shape(Vector3 scale, ShapeDesc& out, Vector3& offset) const {
    out = {};
    out.kind = ShapeKind::Box;
    out.halfExtents = {extent(size.x, scale.x), extent(size.y, scale.y), extent(size.z, scale.z)};
    offset = Vector3::scale(center, scale);
    return std::isfinite(offset.x) && std::isfinite(offset.y) && std::isfinite(offset.z);
}

} // namespace ks

using ks::BoxCollider;
KS_COMPONENT(BoxCollider) {
    t.base<ks::Collider>();
    t.field("center", &BoxCollider::center);
    t.field("size", &BoxCollider::size);
}
