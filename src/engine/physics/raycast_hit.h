#pragma once

#include "engine/math/math.h"

namespace ks {

class Collider;
class Rigidbody;

struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0; // from the start of the ray or line
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr; // the collider's body, null for a static collider
};

} // namespace ks
