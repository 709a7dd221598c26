#pragma once

#include "engine/physics/collider.h"

namespace ks {

// A sphere; a non-uniform scale takes its largest axis.
class SphereCollider : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;

    bool shape(Vector3 scale, ShapeDesc& out, Vector3& offset) const override;
};

} // namespace ks
