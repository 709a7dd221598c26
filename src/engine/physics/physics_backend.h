#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/math/math.h"
#include "engine/render/mesh_data.h"

namespace ks {

// The seam between the physics world and the rigid-body library behind it. Everything is in the engine's
// frame and units; objects are named by small integer ids, the parts of a compound object by index.
using BackendId = std::uint32_t; // 0 names nothing

enum class ShapeKind { Box, Sphere, Capsule, ConvexMesh, TriangleMesh };

struct ShapeDesc {
    ShapeKind kind = ShapeKind::Box;
    Vector3 halfExtents{0.5f, 0.5f, 0.5f}; // box
    float radius = 0.5f;                   // sphere, capsule
    float height = 2;                      // capsule, end to end
    int direction = 1;                     // capsule axis: 0 x, 1 y, 2 z
    Primitive mesh = Primitive::Cube;      // mesh shapes
    Vector3 scale{1, 1, 1};                // mesh shapes
    bool operator==(const ShapeDesc&) const = default;
};

struct ShapePart {
    ShapeDesc shape;
    Vector3 position; // in the object's frame
    Quaternion rotation;
};

enum class Motion { Static, Kinematic, Dynamic };

struct ObjectDesc {
    Motion motion = Motion::Static;
    bool trigger = false;         // reports contacts, pushes nothing
    bool compound = false;        // a body: parts are placed in the object's frame (empty is allowed)
    std::vector<ShapePart> parts; // exactly one when not compound
    Vector3 position;             // the object's frame (a body's centre of mass)
    Quaternion rotation;
    float mass = 1;
    float linearDamping = 0, angularDamping = 0; // fraction of speed lost per second, 0..1
    Vector3 linearFactor{1, 1, 1}, angularFactor{1, 1, 1};
    Vector3 gravity;
    Vector3 velocity, angularVelocity;
};

struct BackendContact {
    BackendId a = 0, b = 0;
    int partA = 0, partB = 0;
    Vector3 pointOnA, pointOnB, normalOnB; // the normal points from b towards a
    float distance = 0;                    // negative when overlapping
};

struct BackendRayHit {
    BackendId object = 0;
    int part = 0;
    Vector3 point, normal;
    float fraction = 1; // along the segment
};

class PhysicsBackend {
public:
    virtual ~PhysicsBackend() = default;

    // Asked once when the bounds of two objects first meet: whether they are tested against each other.
    using PairFilter = std::function<bool(BackendId, BackendId)>;
    // Asked for each candidate of a query: whether it counts.
    using Accept = std::function<bool(BackendId, int part)>;

    virtual void setPairFilter(PairFilter filter) = 0;

    // Builds an object outside the simulation; insert() adds it (the pair filter may ask about it then).
    virtual BackendId create(const ObjectDesc& desc) = 0;
    virtual void insert(BackendId id) = 0;
    virtual void destroy(BackendId id) = 0;
    // The pair filter's answer for this object may have changed: its pairs are found again.
    virtual void refilter(BackendId id) = 0;

    virtual void setPose(BackendId id, Vector3 position, Quaternion rotation) = 0;
    virtual void pose(BackendId id, Vector3& position, Quaternion& rotation) const = 0;
    virtual void setPartPose(BackendId id, int part, Vector3 position, Quaternion rotation) = 0;

    virtual Vector3 velocity(BackendId id) const = 0;
    virtual void setVelocity(BackendId id, Vector3 v) = 0;
    virtual Vector3 angularVelocity(BackendId id) const = 0; // radians per second
    virtual void setAngularVelocity(BackendId id, Vector3 w) = 0;
    virtual void setGravity(BackendId id, Vector3 g) = 0;
    virtual void setDamping(BackendId id, float linear, float angular) = 0;
    virtual void setFactors(BackendId id, Vector3 linear, Vector3 angular) = 0;

    // Forces act over the next step; impulses change the velocity at once. Offsets are from the centre
    // of mass, in world axes.
    virtual void applyForce(BackendId id, Vector3 force, Vector3 offset) = 0;
    virtual void applyTorque(BackendId id, Vector3 torque) = 0;
    virtual void applyImpulse(BackendId id, Vector3 impulse, Vector3 offset) = 0;
    virtual void applyTorqueImpulse(BackendId id, Vector3 impulse) = 0;
    virtual float inverseMass(BackendId id) const = 0;
    // The world-frame inverse inertia tensor applied to v (zero for static and kinematic objects).
    virtual Vector3 inverseInertiaTimes(BackendId id, Vector3 v) const = 0;
    // The world-frame inertia tensor applied to v.
    virtual Vector3 inertiaTimes(BackendId id, Vector3 v) const = 0;

    virtual void setSleeping(BackendId id, bool asleep) = 0;
    virtual bool sleeping(BackendId id) const = 0;

    // One step of exactly dt seconds.
    virtual void step(float dt) = 0;
    // The contact points found by the last step, closer than maxDistance.
    virtual void contacts(float maxDistance, std::vector<BackendContact>& out) const = 0;
    // The nearest accepted hit along the segment.
    virtual bool raycast(Vector3 from, Vector3 to, const Accept& accept, BackendRayHit& hit) const = 0;
    // Every object part that overlaps the sphere, each once, in no particular order.
    virtual void overlapSphere(Vector3 centre, float radius,
                               std::vector<std::pair<BackendId, int>>& out) const = 0;
};

} // namespace ks
