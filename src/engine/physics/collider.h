#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/physics/bounds.h"
#include "engine/physics/physics_backend.h"

namespace ks {

class PhysicsWorld;
class Rigidbody;

namespace detail {
// What the physics world keeps on a collider between steps.
struct ColliderLink {
    PhysicsWorld* world = nullptr; // the world it is registered with
    Rigidbody* owner = nullptr;    // the body it belongs to, as of the last sync
    int part = -1;                 // its index among the owner's built parts, or -1
    // What the last sync found.
    bool hasShape = false;
    ShapeDesc shape;
    bool trigger = false;
    int layer = 0;
    Vector3 position; // the shape's world pose
    Quaternion rotation;
    // Its own simulated object (triggers, and colliders of no body), and what that was built from.
    BackendId object = 0;
    ShapeDesc builtShape;
    bool builtTrigger = false;
    int builtLayer = 0;
    Motion builtMotion = Motion::Static;
    Rigidbody* builtOwner = nullptr;
    Vector3 pushedPosition;
    Quaternion pushedRotation;
};
} // namespace detail

// A shape of a scene object for the simulation and the queries. A trigger reports what enters it and
// pushes nothing. Scale of the object scales the shape.
class Collider : public Component {
public:
    bool isTrigger = false;

    // The nearest body on this object or above it (a collider on a child belongs to it).
    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape.
    Bounds bounds() const;

    // The shape for an object of world scale `scale`, and its centre's offset from the object's origin
    // (scaled, in the object's axes). False when the collider has no usable shape.
    virtual bool shape(Vector3 scale, ShapeDesc& out, Vector3& offset) const = 0;

    void onEnable() override;
    void onDisable() override;

protected:
    // Logs one warning for this collider (bad settings found while building it).
    void warnOnce(const std::string& message) const;

private:
    friend class PhysicsWorld;
    detail::ColliderLink link_;
    mutable bool warned_ = false;
};

} // namespace ks
