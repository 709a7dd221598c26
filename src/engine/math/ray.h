#pragma once

#include "engine/math/vector3.h"

namespace ks {

struct Ray {
    Vector3 origin;
    Vector3 direction; // unit length
    Vector3 pointAt(float distance) const { return origin + direction * distance; }
};

} // namespace ks
