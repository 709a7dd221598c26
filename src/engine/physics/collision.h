#pragma once

#include <vector>

#include "engine/math/math.h"

namespace ks {

class Collider;
class Rigidbody;
class SceneObject;

struct ContactPoint {
    Vector3 point;
    Vector3 normal;       // points from the other collider towards the receiver
    float separation = 0; // negative while the two overlap
};

// What a collision hook receives: the other side of the contact.
struct Collision {
    Collider* collider = nullptr;
    SceneObject* sceneObject = nullptr;
    Rigidbody* rigidbody = nullptr; // the other collider's body, null for a static collider
    std::vector<ContactPoint> contacts;
    Vector3 relativeVelocity; // the other side's velocity minus the receiver's, before the step
};

} // namespace ks
