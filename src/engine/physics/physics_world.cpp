#include "engine/physics/physics_world.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "backends/bullet/bullet_backend.h"
#include "engine/core/engine.h"
#include "engine/core/subsystem_registry.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace ks {

namespace {
const SubsystemRegistrar kRegistrar(100, "physics",
                                    [](Engine& e) { return std::make_unique<PhysicsWorld>(e); });

// Registries stay sorted by creation serial: results and events come out in creation order.
template <class T> void insertInOrder(std::vector<T*>& list, T* item) {
    auto it = std::lower_bound(list.begin(), list.end(), item,
                               [](const T* a, const T* b) { return a->serial() < b->serial(); });
    if (it != list.end() && *it == item) return;
    list.insert(it, item);
}

// Bodies by object address, then by creation.
bool byObject(const std::pair<const SceneObject*, Rigidbody*>& a,
              const std::pair<const SceneObject*, Rigidbody*>& b) {
    if (a.first != b.first) return std::less<const SceneObject*>()(a.first, b.first);
    if (!a.second || !b.second) return a.second == nullptr && b.second != nullptr;
    return a.second->serial() < b.second->serial();
}

template <class T> void eraseItem(std::vector<T*>& list, T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
} // namespace

PhysicsWorld& physics(Engine& engine) {
    auto* p = engine.subsystem<PhysicsWorld>();
    if (!p) throw std::logic_error("the engine has no physics service (installSubsystems was not called)");
    return *p;
}

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), backend_(makeBulletBackend()) {
    backend_->setPairFilter([this](BackendId a, BackendId b) { return shouldPair(a, b); });
}

PhysicsWorld::~PhysicsWorld() {
    // The engine destroys its objects before its services, so these lists are normally empty by now.
    for (Collider* c : colliders_)
        c->link_ = {};
    for (Rigidbody* rb : bodies_) {
        rb->link_.world = nullptr;
        rb->link_.object = 0;
        rb->link_.parts.clear();
    }
    for (WheelCollider* w : wheels_)
        w->world_ = nullptr;
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::physicsStep(Engine&, float dt) {
    stepDt_ = dt;
    syncTransforms();
    stepWheels(dt);
    for (Rigidbody* rb : bodies_)
        if (rb->link_.object) rb->link_.stepVelocity = backend_->velocity(rb->link_.object);
    backend_->step(dt);
    writeBack();
    gatherContacts();
    dispatchEvents();
}

void PhysicsWorld::sceneLoaded(Engine&) {
    applySettings();
}

Vector3 PhysicsWorld::gravity() {
    applySettings();
    return gravity_;
}

void PhysicsWorld::setGravity(Vector3 g) {
    applySettings();
    useGravity(g);
}

void PhysicsWorld::useGravity(Vector3 g) {
    if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z)) return;
    gravity_ = g;
    for (Rigidbody* rb : bodies_)
        if (rb->link_.object && rb->link_.built.motion == Motion::Dynamic) {
            rb->link_.built.gravity = rb->useGravity ? g : Vector3{};
            backend_->setGravity(rb->link_.object, rb->link_.built.gravity);
        }
}

bool PhysicsWorld::layerCollision(int a, int b) {
    applySettings();
    return layers_.collides(a, b);
}

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    applySettings();
    LayerMatrix m = layers_;
    m.set(a, b, collide);
    useLayers(m);
}

void PhysicsWorld::useLayers(const LayerMatrix& m) {
    if (m == layers_) return;
    layers_ = m;
    refilterAll();
}

void PhysicsWorld::refilterAll() {
    for (Collider* c : colliders_)
        if (c->link_.object) backend_->refilter(c->link_.object);
    for (Rigidbody* rb : bodies_)
        if (rb->link_.object) backend_->refilter(rb->link_.object);
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::add(Collider& c) {
    if (c.link_.world == this) return;
    c.link_ = {};
    c.link_.world = this;
    insertInOrder(colliders_, &c);
}

void PhysicsWorld::remove(Collider& c) {
    if (c.link_.world != this) return;
    // Unregistered before the exit hooks run: they may change the scene again.
    std::vector<Event> ended = takeContacts(c);
    if (c.link_.object) dropObject(c.link_.object);
    for (Rigidbody* rb : bodies_)
        for (Collider*& p : rb->link_.parts)
            if (p == &c) {
                p = nullptr;
                rb->link_.dirty = true;
            }
    for (WheelCollider* w : wheels_)
        if (w->hit_.collider == &c) w->hit_.collider = nullptr;
    Rigidbody* owner = c.link_.owner;
    c.link_ = {};
    eraseItem(colliders_, &c);
    // The exits still name the body the collider belonged to.
    c.link_.owner = owner;
    deliverAll(ended, &c);
    if (!c.link_.world) c.link_.owner = nullptr; // unless a hook brought it back
}

void PhysicsWorld::add(Rigidbody& rb) {
    if (rb.link_.world == this) return;
    rb.link_.world = this;
    rb.link_.dirty = true;
    insertInOrder(bodies_, &rb);
    std::pair<const SceneObject*, Rigidbody*> entry{&rb.sceneObject(), &rb};
    bodyObjects_.insert(std::lower_bound(bodyObjects_.begin(), bodyObjects_.end(), entry, byObject), entry);
}

void PhysicsWorld::remove(Rigidbody& rb) {
    if (rb.link_.world != this) return;
    auto& b = rb.link_;
    if (b.object) {
        b.velocity = backend_->velocity(b.object);
        b.angularVelocity = backend_->angularVelocity(b.object);
        dropObject(b.object);
    }
    for (Collider* p : b.parts)
        if (p) p->link_.part = -1;
    b.parts.clear();
    b.gathering.clear();
    b.world = nullptr;
    b.dirty = true;
    b.pendingForce = b.pendingTorque = {};
    b.hasMovePosition = b.hasMoveRotation = false;
    // Its colliders stand alone from the next sync (their own objects are built again then).
    for (Collider* c : colliders_) {
        if (c->link_.owner == &rb) c->link_.owner = nullptr;
        if (c->link_.builtOwner == &rb) c->link_.builtOwner = nullptr;
    }
    eraseItem(bodies_, &rb);
    bodyObjects_.erase(std::remove_if(bodyObjects_.begin(), bodyObjects_.end(),
                                      [&](const auto& e) { return e.second == &rb; }),
                       bodyObjects_.end());
}

void PhysicsWorld::add(WheelCollider& w) {
    if (w.world_ == this) return;
    w.world_ = this;
    insertInOrder(wheels_, &w);
}

void PhysicsWorld::remove(WheelCollider& w) {
    if (w.world_ != this) return;
    w.world_ = nullptr;
    w.grounded_ = false;
    w.hit_ = {};
    eraseItem(wheels_, &w);
}

void PhysicsWorld::objectDeactivated(SceneObject& o) {
    // The components' disable hooks have normally done this; anything still registered leaves now.
    for (const auto& comp : o.components()) {
        Component* c = comp.get();
        if (auto* col = dynamic_cast<Collider*>(c))
            remove(*col);
        else if (auto* rb = dynamic_cast<Rigidbody*>(c))
            remove(*rb);
        else if (auto* w = dynamic_cast<WheelCollider*>(c))
            remove(*w);
    }
}

void PhysicsWorld::componentDestroyed(Component& c) {
    if (auto* col = dynamic_cast<Collider*>(&c)) {
        // Still registered here only if its disable hook never ran: its contacts end without hooks.
        if (col->link_.world == this) takeContacts(*col);
        remove(*col);
        forget(*col);
    } else if (auto* rb = dynamic_cast<Rigidbody*>(&c)) {
        remove(*rb);
    } else if (auto* w = dynamic_cast<WheelCollider*>(&c)) {
        remove(*w);
    }
}

BackendId PhysicsWorld::ensureBuilt(Rigidbody& rb) {
    if (rb.link_.world != this) return 0;
    if (!rb.link_.object && !syncing_) syncTransforms();
    return rb.link_.object;
}

Rigidbody* PhysicsWorld::bodyAbove(const SceneObject& o) const {
    if (bodyObjects_.empty()) return nullptr;
    for (const SceneObject* s = &o; s; s = s->parent()) {
        auto it = std::lower_bound(bodyObjects_.begin(), bodyObjects_.end(),
                                   std::pair<const SceneObject*, Rigidbody*>{s, nullptr}, byObject);
        // Several bodies on one object: the first made, as getComponent would find it.
        for (; it != bodyObjects_.end() && it->first == s; ++it)
            if (!it->second->destroyRequested()) return it->second;
    }
    return nullptr;
}

// ---------------------------------------------------------------- simulated objects

void PhysicsWorld::setOwner(BackendId id, Owner o) {
    if (id == 0) return;
    if (owners_.size() <= id) owners_.resize(id + 1);
    owners_[id] = o;
}

void PhysicsWorld::dropObject(BackendId& id) {
    if (id == 0) return;
    setOwner(id, {});
    backend_->destroy(id);
    id = 0;
}

Collider* PhysicsWorld::colliderOf(BackendId id, int part) const {
    if (id == 0 || id >= owners_.size()) return nullptr;
    const Owner& o = owners_[id];
    if (o.collider) return o.collider;
    if (o.body) {
        const auto& parts = o.body->link_.parts;
        return part >= 0 && static_cast<std::size_t>(part) < parts.size() ? parts[part] : nullptr;
    }
    return nullptr;
}

bool PhysicsWorld::shouldPair(BackendId a, BackendId b) const {
    if (a >= owners_.size() || b >= owners_.size()) return false;
    struct Side {
        const Rigidbody* body = nullptr;
        bool trigger = false, dynamic = false;
        int layer = 0;
    };
    auto side = [](const Owner& o, Side& s) {
        if (o.body) {
            if (o.body->link_.built.parts.empty()) return false; // a body with no solid shape touches nothing
            s.body = o.body;
            s.dynamic = o.body->link_.built.motion == Motion::Dynamic;
            s.layer = o.body->link_.builtLayer;
            return true;
        }
        if (o.collider) {
            s.body = o.collider->link_.builtOwner;
            s.trigger = o.collider->link_.builtTrigger;
            s.layer = o.collider->link_.builtLayer;
            return true;
        }
        return false;
    };
    Side sa, sb;
    if (!side(owners_[a], sa) || !side(owners_[b], sb)) return false;
    if (sa.body && sa.body == sb.body) return false;
    if (!layers_.collides(sa.layer, sb.layer)) return false;
    // Triggers report anything with a body (kinematic ones too); solid contacts need something that moves.
    if (sa.trigger || sb.trigger) return sa.body || sb.body;
    return sa.dynamic || sb.dynamic;
}

} // namespace ks
