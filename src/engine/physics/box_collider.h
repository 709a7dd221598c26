#pragma once

#include "engine/physics/collider.h"

namespace ks {

class BoxCollider : public Collider {
public:
    Vector3 center;
    Vector3 size{1, 1, 1};

    bool shape(Vector3 scale, ShapeDesc& out, Vector3& offset) const override;
};

} // namespace ks
