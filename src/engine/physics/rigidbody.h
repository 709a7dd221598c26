#pragma once

#include <cmath>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/physics/physics_backend.h"

namespace ks {

class Collider;
class PhysicsWorld;

// How addForce and addTorque read their argument.
enum class ForceMode {
    Force = 0,          // newtons, spread over the next physics step (scaled by mass)
    Impulse = 1,        // newton-seconds, at once
    VelocityChange = 2, // metres per second, at once, whatever the mass
    Acceleration = 5,   // metres per second squared over the next step, whatever the mass
};

// Axes the simulation may not move or turn the body along (flags, combined with |).
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool hasConstraint(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) != 0;
}

namespace detail {
// The mass the simulation uses: a scene may hold anything, the solver needs a sane positive number.
inline float usableMass(float m) {
    return std::isfinite(m) ? mathf::clamp(m, 1e-7f, 1e9f) : 1.0f;
}

// What the physics world keeps on a body between steps.
struct BodyLink {
    PhysicsWorld* world = nullptr; // the world it is registered with
    BackendId object = 0;
    bool dirty = true; // to be built again at the next sync
    ObjectDesc built;  // what the object was built from (part poses kept current)
    int builtLayer = 0;
    std::vector<Collider*> parts;     // the colliders of the built object, by part index (null once gone)
    std::vector<Collider*> gathering; // the solid colliders found by the sync under way
    Vector3 centerOfMass;             // the one in use, in the object's frame
    bool explicitCenterOfMass = false;
    Vector3 position; // the object's pose as last written or pushed
    Quaternion rotation;
    Vector3 pendingForce, pendingTorque; // continuous forces for the next step
    bool hasMovePosition = false, hasMoveRotation = false;
    Vector3 movePosition;
    Quaternion moveRotation;
    Vector3 velocity, angularVelocity; // kept while there is no simulated object
    Vector3 stepVelocity;              // before the last step (for collision reports)
    int wheelCount = 0;
};
} // namespace detail

// A body the simulation moves (or, when kinematic, one that scripts move and that pushes others). Its
// colliders are those on its object and on children that have no body of their own.
class Rigidbody : public Component {
public:
    float mass = 1;
    float drag = 0;            // each step the speed becomes speed / (1 + drag * step)
    float angularDrag = 0.05f; // the same for the spin
    bool useGravity = true;
    bool isKinematic = false;
    bool freezeRotation = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;

    Vector3 velocity() const;
    void setVelocity(Vector3 v);
    Vector3 angularVelocity() const; // radians per second
    void setAngularVelocity(Vector3 w);
    // In the object's frame. Until set, it is the volume-weighted middle of the body's colliders.
    Vector3 centerOfMass() const;
    void setCenterOfMass(Vector3 local);
    void resetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    // The body's velocity at a point in world space (including its spin).
    Vector3 pointVelocity(Vector3 worldPoint) const;

    void addForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void addTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    void addForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);
    // Kinematic bodies travel there during the next step (pushing what is in the way); others are placed.
    void movePosition(Vector3 position);
    void moveRotation(Quaternion rotation);
    // Switches at once, keeping the pose.
    void setIsKinematic(bool on);
    void sleep();
    void wakeUp();
    bool isSleeping() const;

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    detail::BodyLink link_;
};

} // namespace ks
