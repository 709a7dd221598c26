#include "backends/bullet/bullet_backend.h"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "backends/bullet/bullet_convert.h"
#include "backends/bullet/bullet_ray.h"
#include "backends/bullet/bullet_shapes.h"

namespace ks {

namespace {

// Two default surfaces touching grip with 0.6: Bullet multiplies the two frictions.
const btScalar kFriction = std::sqrt(btScalar(0.6));
// Speeds below which a body may fall asleep (Bullet's defaults would send a slowly rolling car to sleep).
constexpr btScalar kSleepLinear = 0.05f, kSleepAngular = 0.05f;

class PairFilterCallback final : public btOverlapFilterCallback {
public:
    PhysicsBackend::PairFilter filter;
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        auto* oa = static_cast<const btCollisionObject*>(a->m_clientObject);
        auto* ob = static_cast<const btCollisionObject*>(b->m_clientObject);
        if (!oa || !ob || !filter) return false;
        return filter(static_cast<BackendId>(oa->getUserIndex()), static_cast<BackendId>(ob->getUserIndex()));
    }
};

class BulletBackend final : public PhysicsBackend {
public:
    BulletBackend() : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &solver_, &config_) {
        world_.setGravity(btVector3(0, 0, 0)); // each body carries its own
        world_.setForceUpdateAllAabbs(false);  // static objects' bounds change only when they are moved
        world_.getPairCache()->setOverlapFilterCallback(&filter_);
    }

    ~BulletBackend() override {
        // The world reads its objects while it shuts down: they leave it before they are deleted.
        for (BackendId id = 1; id <= entries_.size(); ++id)
            if (entries_[id - 1].used) destroy(id);
    }

    void setPairFilter(PairFilter filter) override { filter_.filter = std::move(filter); }

    BackendId create(const ObjectDesc& desc) override {
        BackendId id;
        if (!free_.empty()) {
            id = free_.back();
            free_.pop_back();
        } else {
            entries_.emplace_back();
            id = static_cast<BackendId>(entries_.size());
        }
        Entry& e = entries_[id - 1];
        e = Entry{};
        e.used = true;
        e.compound = desc.compound;
        e.motion = desc.motion;

        if (desc.compound) {
            auto compound = std::make_unique<btCompoundShape>();
            for (const ShapePart& part : desc.parts) {
                e.children.push_back(shapes_.make(part.shape));
                compound->addChildShape(toBt(part.position, part.rotation), e.children.back().get());
            }
            e.shape = std::move(compound);
        } else {
            e.shape = shapes_.make(desc.parts.empty() ? ShapeDesc{} : desc.parts.front().shape);
        }

        const btTransform start = toBt(desc.position, desc.rotation);
        if (desc.compound) {
            const bool dynamic = desc.motion == Motion::Dynamic;
            const btScalar mass = dynamic ? desc.mass : 0;
            btVector3 inertia(0, 0, 0);
            if (dynamic) {
                if (desc.parts.empty())
                    inertia = btVector3(1, 1, 1) * (mass / 6); // a unit cube's
                else
                    e.shape->calculateLocalInertia(mass, inertia);
                // A flat or tiny shape must still resist turning a little.
                for (int i = 0; i < 3; ++i)
                    inertia[i] = std::max(inertia[i], mass * btScalar(1e-4));
            }
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, e.shape.get(), inertia);
            info.m_startWorldTransform = start;
            info.m_friction = kFriction;
            info.m_restitution = 0;
            info.m_linearDamping = desc.linearDamping;
            info.m_angularDamping = desc.angularDamping;
            info.m_linearSleepingThreshold = kSleepLinear;
            info.m_angularSleepingThreshold = kSleepAngular;
            auto body = std::make_unique<btRigidBody>(info);
            body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            if (dynamic) {
                body->setGravity(toBt(desc.gravity));
                body->setLinearFactor(toBt(desc.linearFactor));
                body->setAngularFactor(toBt(desc.angularFactor));
                body->setLinearVelocity(toBt(desc.velocity));
                body->setAngularVelocity(toBt(desc.angularVelocity));
            } else {
                body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
                body->setActivationState(DISABLE_DEACTIVATION);
            }
            if (desc.parts.empty())
                body->setCollisionFlags(body->getCollisionFlags() |
                                        btCollisionObject::CF_NO_CONTACT_RESPONSE);
            e.body = body.get();
            e.object = std::move(body);
        } else {
            auto object = std::make_unique<btCollisionObject>();
            object->setCollisionShape(e.shape.get());
            object->setWorldTransform(start);
            object->setFriction(kFriction);
            int flags = object->getCollisionFlags();
            if (desc.motion == Motion::Kinematic) {
                flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
                object->setActivationState(DISABLE_DEACTIVATION);
            } else {
                flags |= btCollisionObject::CF_STATIC_OBJECT;
                // Static objects do not wake or need their bounds recomputed every step.
                object->setActivationState(ISLAND_SLEEPING);
            }
            if (desc.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            object->setCollisionFlags(flags);
            e.object = std::move(object);
        }
        e.object->setUserIndex(static_cast<int>(id));
        return id;
    }

    void insert(BackendId id) override {
        Entry* e = entry(id);
        if (!e || e->inserted) return;
        if (e->body)
            world_.addRigidBody(e->body, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        else
            world_.addCollisionObject(e->object.get(), btBroadphaseProxy::DefaultFilter,
                                      btBroadphaseProxy::AllFilter);
        e->inserted = true;
    }

    void destroy(BackendId id) override {
        Entry* e = entry(id);
        if (!e) return;
        take(*e);
        *e = Entry{};
        free_.push_back(id);
    }

    void refilter(BackendId id) override {
        Entry* e = entry(id);
        if (!e || !e->inserted) return;
        take(*e);
        insert(id);
    }

    void setPose(BackendId id, Vector3 position, Quaternion rotation) override {
        Entry* e = entry(id);
        if (!e) return;
        const btTransform t = toBt(position, rotation);
        if (e->body && e->motion == Motion::Dynamic) {
            e->body->setCenterOfMassTransform(t);
        } else {
            // A kinematic body's velocity comes from the move between steps, so only its pose is set.
            e->object->setWorldTransform(t);
        }
        if (e->inserted) world_.updateSingleAabb(e->object.get());
    }

    void pose(BackendId id, Vector3& position, Quaternion& rotation) const override {
        const Entry* e = entry(id);
        if (!e) return;
        const btTransform& t = e->object->getWorldTransform();
        position = fromBt(t.getOrigin());
        rotation = fromBt(t.getRotation());
    }

    void setPartPose(BackendId id, int part, Vector3 position, Quaternion rotation) override {
        Entry* e = entry(id);
        if (!e || !e->compound || part < 0 || part >= static_cast<int>(e->children.size())) return;
        static_cast<btCompoundShape*>(e->shape.get())
            ->updateChildTransform(part, toBt(position, rotation), true);
        if (e->inserted) world_.updateSingleAabb(e->object.get());
    }

    Vector3 velocity(BackendId id) const override {
        const Entry* e = entry(id);
        return e && e->body ? fromBt(e->body->getLinearVelocity()) : Vector3{};
    }
    void setVelocity(BackendId id, Vector3 v) override {
        if (btRigidBody* b = body(id)) b->setLinearVelocity(toBt(v) * b->getLinearFactor());
    }
    Vector3 angularVelocity(BackendId id) const override {
        const Entry* e = entry(id);
        return e && e->body ? fromBt(e->body->getAngularVelocity()) : Vector3{};
    }
    void setAngularVelocity(BackendId id, Vector3 w) override {
        if (btRigidBody* b = body(id)) b->setAngularVelocity(toBt(w) * b->getAngularFactor());
    }
    void setGravity(BackendId id, Vector3 g) override {
        if (btRigidBody* b = body(id)) b->setGravity(toBt(g));
    }
    void setDamping(BackendId id, float linear, float angular) override {
        if (btRigidBody* b = body(id)) b->setDamping(linear, angular);
    }
    void setFactors(BackendId id, Vector3 linear, Vector3 angular) override {
        if (btRigidBody* b = body(id)) {
            b->setLinearFactor(toBt(linear));
            b->setAngularFactor(toBt(angular));
            b->setLinearVelocity(b->getLinearVelocity() * b->getLinearFactor());
            b->setAngularVelocity(b->getAngularVelocity() * b->getAngularFactor());
        }
    }

    void applyForce(BackendId id, Vector3 force, Vector3 offset) override {
        if (btRigidBody* b = dynamicBody(id)) b->applyForce(toBt(force), toBt(offset));
    }
    void applyTorque(BackendId id, Vector3 torque) override {
        if (btRigidBody* b = dynamicBody(id)) b->applyTorque(toBt(torque));
    }
    void applyImpulse(BackendId id, Vector3 impulse, Vector3 offset) override {
        if (btRigidBody* b = dynamicBody(id)) b->applyImpulse(toBt(impulse), toBt(offset));
    }
    void applyTorqueImpulse(BackendId id, Vector3 impulse) override {
        if (btRigidBody* b = dynamicBody(id)) b->applyTorqueImpulse(toBt(impulse));
    }
    float inverseMass(BackendId id) const override {
        const Entry* e = entry(id);
        return e && e->body ? static_cast<float>(e->body->getInvMass()) : 0.0f;
    }
    Vector3 inverseInertiaTimes(BackendId id, Vector3 v) const override {
        const Entry* e = entry(id);
        return e && e->body ? fromBt(e->body->getInvInertiaTensorWorld() * toBt(v)) : Vector3{};
    }
    Vector3 inertiaTimes(BackendId id, Vector3 v) const override {
        const Entry* e = entry(id);
        if (!e || !e->body) return {};
        const btMatrix3x3& r = e->body->getWorldTransform().getBasis();
        btVector3 local = r.transpose() * toBt(v);
        btVector3 inv = e->body->getInvInertiaDiagLocal();
        for (int i = 0; i < 3; ++i)
            local[i] = inv[i] > 0 ? local[i] / inv[i] : 0;
        return fromBt(r * local);
    }

    void setSleeping(BackendId id, bool asleep) override {
        btRigidBody* b = dynamicBody(id);
        if (!b) return;
        if (asleep) {
            b->setLinearVelocity(btVector3(0, 0, 0));
            b->setAngularVelocity(btVector3(0, 0, 0));
            b->setActivationState(ISLAND_SLEEPING);
        } else if (b->getActivationState() == ISLAND_SLEEPING ||
                   b->getActivationState() == WANTS_DEACTIVATION) {
            b->activate(true);
        }
    }
    bool sleeping(BackendId id) const override {
        const Entry* e = entry(id);
        return e && e->body && e->motion == Motion::Dynamic &&
               e->body->getActivationState() == ISLAND_SLEEPING;
    }

    void step(float dt) override {
        // No sub-steps and no interpolation: exactly one step of dt.
        world_.stepSimulation(dt, 0, dt);
    }

    void contacts(float maxDistance, std::vector<BackendContact>& out) const override {
        const int n = dispatcher_.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher_.getManifoldByIndexInternal(i);
            const int points = m->getNumContacts();
            if (points == 0) continue;
            const BackendId a = static_cast<BackendId>(m->getBody0()->getUserIndex());
            const BackendId b = static_cast<BackendId>(m->getBody1()->getUserIndex());
            const Entry* ea = entry(a);
            const Entry* eb = entry(b);
            if (!ea || !eb) continue;
            for (int j = 0; j < points; ++j) {
                const btManifoldPoint& p = m->getContactPoint(j);
                if (p.getDistance() > maxDistance) continue;
                BackendContact c;
                c.a = a;
                c.b = b;
                // For a compound, Bullet tags each point with the child it came from.
                c.partA = ea->compound ? p.m_index0 : 0;
                c.partB = eb->compound ? p.m_index1 : 0;
                c.pointOnA = fromBt(p.getPositionWorldOnA());
                c.pointOnB = fromBt(p.getPositionWorldOnB());
                c.normalOnB = fromBt(p.m_normalWorldOnB);
                c.distance = static_cast<float>(p.getDistance());
                out.push_back(c);
            }
        }
    }

    bool raycast(Vector3 from, Vector3 to, const Accept& accept, BackendRayHit& hit) const override {
        // Bullet's traversal finds the candidates by their bounds; each is then tested here, part by part,
        // with the exact tests where there are some, and the nearest accepted entry wins.
        struct Nearest final : btCollisionWorld::RayResultCallback {
            const BulletBackend* self = nullptr;
            const Accept* accept = nullptr;
            btVector3 from, to;
            mutable BackendRayHit found;
            mutable bool any = false;
            bool needsCollision(btBroadphaseProxy* proxy) const override {
                const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
                const BackendId id = static_cast<BackendId>(o->getUserIndex());
                const Entry* e = self->entry(id);
                if (!e) return false;
                if (e->compound) {
                    const auto* compound = static_cast<const btCompoundShape*>(e->shape.get());
                    for (int i = 0; i < compound->getNumChildShapes(); ++i)
                        consider(*o, id, i, *compound->getChildShape(i),
                                 o->getWorldTransform() * compound->getChildTransform(i));
                } else {
                    consider(*o, id, 0, *e->shape, o->getWorldTransform());
                }
                return false; // already tested: Bullet's own narrow phase is not wanted
            }
            void consider(const btCollisionObject& o, BackendId id, int part, const btCollisionShape& shape,
                          const btTransform& placement) const {
                SegmentHit h;
                if (!segmentHitsShape(o, shape, placement, from, to, h)) return;
                if (any && h.fraction >= found.fraction) return;
                if (!(*accept)(id, part)) return;
                any = true;
                found.object = id;
                found.part = part;
                found.fraction = static_cast<float>(h.fraction);
                found.normal = fromBt(h.normal);
                found.point = fromBt(from.lerp(to, h.fraction));
            }
            btScalar addSingleResult(btCollisionWorld::LocalRayResult&, bool) override { return 1; }
        } cb;
        cb.self = this;
        cb.accept = &accept;
        cb.from = toBt(from);
        cb.to = toBt(to);
        world_.rayTest(cb.from, cb.to, cb);
        if (!cb.any) return false;
        hit = cb.found;
        return true;
    }

    void overlapSphere(Vector3 centre, float radius,
                       std::vector<std::pair<BackendId, int>>& out) const override {
        btSphereShape sphere(std::max(radius, 1e-4f));
        btCollisionObject probe;
        probe.setCollisionShape(&sphere);
        probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(centre)));
        struct Overlaps final : btCollisionWorld::ContactResultCallback {
            const BulletBackend* self;
            std::vector<std::pair<BackendId, int>>* out;
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                     const btCollisionObjectWrapper* w1, int, int index1) override {
                if (cp.getDistance() > 0) return 0;
                // Either side may be the probe.
                const bool firstIsProbe = w0->getCollisionObject() == probe;
                const btCollisionObject* o =
                    firstIsProbe ? w1->getCollisionObject() : w0->getCollisionObject();
                const int index = firstIsProbe ? index1 : index0;
                const BackendId id = static_cast<BackendId>(o->getUserIndex());
                if (const Entry* e = self->entry(id)) out->emplace_back(id, e->compound ? index : 0);
                return 0;
            }
            const btCollisionObject* probe = nullptr;
        } cb;
        cb.self = this;
        cb.out = &out;
        cb.probe = &probe;
        const_cast<btDiscreteDynamicsWorld&>(world_).contactTest(&probe, cb);
    }

private:
    struct Entry {
        bool used = false, inserted = false, compound = false;
        Motion motion = Motion::Static;
        std::vector<std::unique_ptr<btCollisionShape>> children; // a compound's parts
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btCollisionObject> object;
        btRigidBody* body = nullptr; // the object, when it is a body
    };

    Entry* entry(BackendId id) {
        return id >= 1 && id <= entries_.size() && entries_[id - 1].used ? &entries_[id - 1] : nullptr;
    }
    const Entry* entry(BackendId id) const {
        return id >= 1 && id <= entries_.size() && entries_[id - 1].used ? &entries_[id - 1] : nullptr;
    }
    btRigidBody* body(BackendId id) {
        Entry* e = entry(id);
        return e ? e->body : nullptr;
    }
    btRigidBody* dynamicBody(BackendId id) {
        Entry* e = entry(id);
        return e && e->motion == Motion::Dynamic ? e->body : nullptr;
    }
    void take(Entry& e) {
        if (!e.inserted) return;
        if (e.body)
            world_.removeRigidBody(e.body);
        else
            world_.removeCollisionObject(e.object.get());
        e.inserted = false;
    }

    // Declared in the order they are needed; the destructor empties the world before any of them goes.
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    PairFilterCallback filter_;
    BulletShapes shapes_;
    std::vector<Entry> entries_;
    std::vector<BackendId> free_;
};

} // namespace

std::unique_ptr<PhysicsBackend> makeBulletBackend() {
    return std::make_unique<BulletBackend>();
}

} // namespace ks
