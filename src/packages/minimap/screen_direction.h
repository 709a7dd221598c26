#pragma once

#include <cmath>

#include "engine/math/math.h"

namespace minimap {

// The rotation about the screen's axis that turns a UI picture pointing up so it points along `dir`
// (x right, y up). Positive angles about +z turn anticlockwise on the screen.
inline ks::Quaternion pointAlong(ks::Vector2 dir) {
    if (std::fabs(dir.x) < 1e-6f && std::fabs(dir.y) < 1e-6f) return ks::Quaternion::identity();
    return ks::Quaternion::angleAxis(std::atan2(-dir.x, dir.y) * ks::mathf::Rad2Deg, ks::Vector3::forward());
}

} // namespace minimap
