#pragma once

#include "engine/physics/collider.h"

namespace ks {

// A capsule along one local axis (direction 0 x, 1 y, 2 z); height is end to end, caps included.
class CapsuleCollider : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;
    float height = 2;
    int direction = 1;

    bool shape(Vector3 scale, ShapeDesc& out, Vector3& offset) const override;
};

} // namespace ks
