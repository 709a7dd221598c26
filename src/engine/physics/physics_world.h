#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/subsystem.h"
#include "engine/math/math.h"
#include "engine/physics/collision.h"
#include "engine/physics/layer_matrix.h"
#include "engine/physics/physics_backend.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/tyre_model.h"

namespace ks {

class Collider;
class Component;
class Engine;
class Rigidbody;
class SceneObject;
class WheelCollider;

// The physics service: keeps a rigid-body simulation in step with the scene's bodies and colliders,
// moves the dynamic ones, drives the wheels, reports contacts to the components of both objects, and
// answers ray, line and sphere queries. Same inputs give the same poses, run after run.
//
// Each physics step (after the components' physics-step hooks): new or changed colliders and bodies
// are built, static and kinematic poses are pushed, the wheels push on their bodies, the simulation
// advances one fixed step, dynamic poses are written back, and then the contacts are compared with the
// last step's: trigger and collision enter, stay (every step while touching) and exit, ordered by the
// creation order of the two colliders. A collider that leaves (disabled, its object deactivated or
// destroyed) ends its contacts at once: the other side hears one exit, and nothing more is delivered.
class PhysicsWorld : public Subsystem {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    const char* name() const override { return "physics"; }
    void physicsStep(Engine& engine, float dt) override;
    void objectDeactivated(SceneObject& o) override;
    void componentDestroyed(Component& c) override;
    void sceneLoaded(Engine& engine) override;

    // Gravity and the layer matrix start from the scene's settings ("gravity", "ignoreLayerCollisions"),
    // read again whenever those change; what scripts set stays until then, across scene loads too.
    Vector3 gravity();
    void setGravity(Vector3 g);
    // Layers 0..31; every pair collides until told otherwise.
    void setLayerCollision(int a, int b, bool collide);
    bool layerCollision(int a, int b);

    // Queries see the scene as it is now (objects created this frame included). An empty mask never hits.
    bool linecast(Vector3 from, Vector3 to, RaycastHit& hit, std::uint32_t layerMask = kAllLayers);
    bool raycast(const Ray& ray, float maxDistance, RaycastHit& hit, std::uint32_t layerMask = kAllLayers,
                 bool hitTriggers = true);
    // Every collider that overlaps the sphere, triggers included, in the colliders' creation order.
    std::vector<Collider*> overlapSphere(Vector3 centre, float radius, std::uint32_t layerMask = kAllLayers);
    // Brings the simulation up to date with the scene; done before each step and each query.
    void syncTransforms();

    // --- for the physics components ---
    void add(Collider& c);
    void remove(Collider& c);
    void add(Rigidbody& rb);
    void remove(Rigidbody& rb);
    void add(WheelCollider& w);
    void remove(WheelCollider& w);
    // The body's simulated object, built now if it has none yet (0 when it cannot be).
    BackendId ensureBuilt(Rigidbody& rb);
    PhysicsBackend& backend() { return *backend_; }
    // The nearest registered body on the object or above it.
    Rigidbody* bodyAbove(const SceneObject& o) const;

private:
    struct PairKey {
        std::uint64_t a = 0, b = 0; // the colliders' creation serials, a < b
        auto operator<=>(const PairKey&) const = default;
    };
    struct ContactPair {
        Collider* a = nullptr; // the collider created first
        Collider* b = nullptr;
        bool trigger = false;
        std::vector<ContactPoint> points; // normals point from b towards a
    };
    enum class Phase { Enter, Stay, Exit };
    struct Event {
        Phase phase = Phase::Enter;
        ContactPair pair;
    };
    struct Owner {
        Rigidbody* body = nullptr;    // a body's object
        Collider* collider = nullptr; // a collider's own object
    };

    // physics_sync.cpp
    void applySettings();
    void useGravity(Vector3 g);
    void useLayers(const LayerMatrix& m);
    void syncCollider(Collider& c);
    void syncBody(Rigidbody& rb);
    void buildBody(Rigidbody& rb);
    void applyPendingForces(Rigidbody& rb);
    void dropObject(BackendId& id);
    void writeBack();
    // physics_wheels.cpp
    struct WheelContact {
        Rigidbody* body = nullptr;
        Rigidbody* ground = nullptr; // the ground's body, if it has one
        Vector3 point, up, forward, side;
        Vector3 patch; // the contact patch's velocity over the ground
        float force = 0, loadLimit = 0;
    };
    void stepWheels(float dt);
    void stepWheel(WheelCollider& w, float dt);
    void driveWheel(WheelCollider& w, const WheelContact& c, TyreInput tyre, float dt);
    Vector3 pointVelocity(const Rigidbody& rb, Vector3 point) const;
    float effectiveMass(const Rigidbody& rb, Vector3 point, Vector3 direction) const;
    // physics_contacts.cpp
    void gatherContacts();
    void dispatchEvents();
    // Ends every contact of a collider that is leaving: its pairs become exit events for the caller to
    // deliver, and the enter and stay events queued for it are dropped.
    std::vector<Event> takeContacts(Collider& c);
    // Delivers a list of events (to both sides, or only to the side that is not `leaving`).
    void deliverAll(std::vector<Event>& list, const Collider* leaving);
    void deliver(const Event& e, bool toA);
    bool stillValid(const Event& e, bool toA) const;
    // Drops every pointer to a collider that is about to be deleted.
    void forget(const Collider& c);
    // physics_queries.cpp
    bool accepts(BackendId id, int part, std::uint32_t mask, bool hitTriggers) const;
    void fillHit(const BackendRayHit& raw, Vector3 from, Vector3 to, RaycastHit& hit) const;

    Collider* colliderOf(BackendId id, int part) const;
    bool shouldPair(BackendId a, BackendId b) const;
    void setOwner(BackendId id, Owner o);
    void refilterAll();

    Engine& engine_;
    std::unique_ptr<PhysicsBackend> backend_;
    Vector3 gravity_{0, -9.81f, 0};
    LayerMatrix layers_;
    nlohmann::json appliedGravity_, appliedIgnores_; // the scene settings last applied
    bool settingsApplied_ = false;
    float stepDt_ = 0.02f;

    // Registered components, each list in creation order.
    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<WheelCollider*> wheels_;
    std::vector<Owner> owners_; // by simulated object id
    // Registered bodies by the address of their object, for finding a collider's body without a type
    // test per component (only looked up, never walked, so the address order cannot leak out).
    std::vector<std::pair<const SceneObject*, Rigidbody*>> bodyObjects_;

    std::map<PairKey, ContactPair> contacts_;     // touching as of the last step
    std::vector<Event> events_;                   // this step's, being delivered
    std::vector<std::vector<Event>*> delivering_; // every list under delivery (they nest)
    std::vector<BackendContact> raw_;
    bool syncing_ = false;
};

// The physics service of an engine (throws std::logic_error when the engine has none).
PhysicsWorld& physics(Engine& engine);

} // namespace ks
