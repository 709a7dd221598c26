// Keeping the simulation in line with the scene: what is built again, which poses are pushed in, and
// the dynamic poses written back after a step.
#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_settings.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/shape_geometry.h"
#include "engine/physics/world_pose.h"
#include "engine/scene/scene_manager.h"

namespace ks {

namespace {
// Drag is the game's "v / (1 + drag dt) each step"; the simulation wants a fraction lost per second.
float dampingFor(float drag, float dt) {
    if (!(drag > 0)) return 0;
    if (!std::isfinite(drag)) return 1;
    double keep = std::pow(1.0 + static_cast<double>(drag) * dt, -1.0 / dt);
    return mathf::clamp(static_cast<float>(1.0 - keep), 0.0f, 1.0f);
}

Vector3 linearFactor(const Rigidbody& rb) {
    auto c = rb.constraints;
    return {hasConstraint(c, RigidbodyConstraints::FreezePositionX) ? 0.0f : 1.0f,
            hasConstraint(c, RigidbodyConstraints::FreezePositionY) ? 0.0f : 1.0f,
            hasConstraint(c, RigidbodyConstraints::FreezePositionZ) ? 0.0f : 1.0f};
}

Vector3 angularFactor(const Rigidbody& rb) {
    if (rb.freezeRotation) return {};
    auto c = rb.constraints;
    return {hasConstraint(c, RigidbodyConstraints::FreezeRotationX) ? 0.0f : 1.0f,
            hasConstraint(c, RigidbodyConstraints::FreezeRotationY) ? 0.0f : 1.0f,
            hasConstraint(c, RigidbodyConstraints::FreezeRotationZ) ? 0.0f : 1.0f};
}

// A transform's pose in an ancestor's frame (unscaled, so that it is a rigid placement in that frame),
// built from the local values alone: it stays bit for bit the same while nothing between them changes.
void poseWithin(const Transform& t, const Transform& ancestor, Vector3& position, Quaternion& rotation) {
    const Transform* chain[64];
    int n = 0;
    for (const Transform* p = &t; p && p != &ancestor && n < 64; p = p->parent())
        chain[n++] = p;
    position = {};
    rotation = Quaternion::identity();
    Vector3 scale = ancestor.lossyScale();
    for (int i = n - 1; i >= 0; --i) {
        position = position + rotation * Vector3::scale(scale, chain[i]->localPosition());
        rotation = rotation * chain[i]->localRotation();
        scale = Vector3::scale(scale, chain[i]->localScale());
    }
}
} // namespace

void PhysicsWorld::applySettings() {
    const nlohmann::json& s = engine_.scenes().settings();
    static const nlohmann::json none;
    auto find = [&](const char* key) -> const nlohmann::json& {
        if (!s.is_object()) return none;
        auto it = s.find(key);
        return it == s.end() ? none : *it;
    };
    const nlohmann::json& g = find("gravity");
    const nlohmann::json& ignores = find("ignoreLayerCollisions");
    if (settingsApplied_ && g == appliedGravity_ && ignores == appliedIgnores_) return;
    settingsApplied_ = true;
    appliedGravity_ = g;
    appliedIgnores_ = ignores;

    std::string file = "scene settings";
    const std::string& scene = engine_.scenes().activeSceneName();
    if (!scene.empty())
        if (auto path = engine_.scenes().sceneFile(scene))
            file = path->lexically_relative(engine_.assets()).generic_string();
    std::vector<std::string> errors;
    PhysicsSettings ps = readPhysicsSettings(s, file, errors);
    for (const std::string& e : errors)
        engine_.log().warning(e);
    useGravity(ps.gravity);
    LayerMatrix matrix;
    for (auto [a, b] : ps.ignoredLayerPairs)
        matrix.set(a, b, false);
    useLayers(matrix);
}

void PhysicsWorld::syncTransforms() {
    if (syncing_) return;
    syncing_ = true;
    applySettings();
    // Moves asked for by scripts land on the transforms first, so that everything below sees them.
    for (Rigidbody* rb : bodies_) {
        auto& b = rb->link_;
        if (b.hasMovePosition) rb->transform().setPosition(b.movePosition);
        if (b.hasMoveRotation) rb->transform().setRotation(b.moveRotation);
        b.hasMovePosition = b.hasMoveRotation = false;
        b.gathering.clear();
    }
    for (Collider* c : colliders_)
        syncCollider(*c);
    for (Rigidbody* rb : bodies_)
        syncBody(*rb);
    syncing_ = false;
}

void PhysicsWorld::syncCollider(Collider& c) {
    auto& l = c.link_;
    Rigidbody* owner = bodyAbove(c.sceneObject());
    WorldPose pose = worldPose(c.transform());
    ShapeDesc desc;
    Vector3 offset;
    l.hasShape = c.shape(pose.scale, desc, offset);
    l.shape = desc;
    l.trigger = c.isTrigger;
    l.layer = LayerMatrix::clampLayer(c.sceneObject().layer());
    l.owner = owner;
    const bool part = owner && !l.trigger;
    // Triangles cannot move: anything that moves with a body uses the hull.
    if (owner && l.shape.kind == ShapeKind::TriangleMesh) l.shape.kind = ShapeKind::ConvexMesh;

    if (part) {
        if (l.object) dropObject(l.object);
        Vector3 p;
        Quaternion q;
        poseWithin(c.transform(), owner->transform(), p, q);
        l.position = p + q * offset;
        l.rotation = q;
        if (l.hasShape) owner->link_.gathering.push_back(&c);
        return;
    }
    l.part = -1;
    l.position = pose.position + pose.rotation * offset;
    l.rotation = pose.rotation;
    if (!l.hasShape) {
        dropObject(l.object);
        return;
    }
    const Motion motion = owner ? Motion::Kinematic : Motion::Static;
    if (!l.object || l.builtShape != l.shape || l.builtTrigger != l.trigger || l.builtLayer != l.layer ||
        l.builtMotion != motion || l.builtOwner != owner) {
        dropObject(l.object);
        ObjectDesc s;
        s.motion = motion;
        s.trigger = l.trigger;
        s.parts = {{l.shape, {}, Quaternion::identity()}};
        s.position = l.position;
        s.rotation = l.rotation;
        l.object = backend_->create(s);
        l.builtShape = l.shape;
        l.builtTrigger = l.trigger;
        l.builtLayer = l.layer;
        l.builtMotion = motion;
        l.builtOwner = owner;
        l.pushedPosition = l.position;
        l.pushedRotation = l.rotation;
        setOwner(l.object, {nullptr, &c});
        backend_->insert(l.object);
    } else if (l.position != l.pushedPosition || l.rotation != l.pushedRotation) {
        backend_->setPose(l.object, l.position, l.rotation);
        l.pushedPosition = l.position;
        l.pushedRotation = l.rotation;
    }
}

void PhysicsWorld::syncBody(Rigidbody& rb) {
    auto& b = rb.link_;
    const Motion motion = rb.isKinematic ? Motion::Kinematic : Motion::Dynamic;
    bool rebuild =
        b.dirty || !b.object || motion != b.built.motion || detail::usableMass(rb.mass) != b.built.mass ||
        LayerMatrix::clampLayer(rb.sceneObject().layer()) != b.builtLayer || b.gathering != b.parts;
    for (std::size_t i = 0; !rebuild && i < b.parts.size(); ++i)
        rebuild = b.parts[i]->link_.shape != b.built.parts[i].shape;
    if (rebuild) return buildBody(rb);

    // Parts moved within the body (a fork on a forklift) are moved in place.
    for (std::size_t i = 0; i < b.parts.size(); ++i) {
        const auto& l = b.parts[i]->link_;
        ShapePart& part = b.built.parts[i];
        Vector3 p = l.position - b.centerOfMass;
        if (p != part.position || l.rotation != part.rotation) {
            part.position = p;
            part.rotation = l.rotation;
            backend_->setPartPose(b.object, static_cast<int>(i), p, l.rotation);
        }
    }

    const float linear = dampingFor(rb.drag, stepDt_), angular = dampingFor(rb.angularDrag, stepDt_);
    if (linear != b.built.linearDamping || angular != b.built.angularDamping) {
        b.built.linearDamping = linear;
        b.built.angularDamping = angular;
        backend_->setDamping(b.object, linear, angular);
    }
    const Vector3 lf = linearFactor(rb), af = angularFactor(rb);
    if (lf != b.built.linearFactor || af != b.built.angularFactor) {
        b.built.linearFactor = lf;
        b.built.angularFactor = af;
        backend_->setFactors(b.object, lf, af);
    }
    const Vector3 g = motion == Motion::Dynamic && rb.useGravity ? gravity_ : Vector3{};
    if (g != b.built.gravity) {
        b.built.gravity = g;
        backend_->setGravity(b.object, g);
    }

    // Kinematic bodies follow their transforms; a dynamic one whose transform was set is placed there.
    WorldPose pose = worldPose(rb.transform());
    if (pose.position != b.position || pose.rotation != b.rotation) {
        backend_->setPose(b.object, pose.position + pose.rotation * b.centerOfMass, pose.rotation);
        b.position = pose.position;
        b.rotation = pose.rotation;
        if (motion == Motion::Dynamic) backend_->setSleeping(b.object, false);
    }
    applyPendingForces(rb);
}

void PhysicsWorld::buildBody(Rigidbody& rb) {
    auto& b = rb.link_;
    Vector3 velocity = b.velocity, spin = b.angularVelocity;
    if (b.object) {
        velocity = backend_->velocity(b.object);
        spin = backend_->angularVelocity(b.object);
        dropObject(b.object);
    }
    for (Collider* c : b.parts)
        if (c) c->link_.part = -1;
    b.parts = b.gathering;
    for (std::size_t i = 0; i < b.parts.size(); ++i)
        b.parts[i]->link_.part = static_cast<int>(i);

    if (!b.explicitCenterOfMass) {
        // The volume-weighted middle of the parts.
        Vector3 sum;
        double total = 0;
        for (Collider* c : b.parts) {
            double v = std::max(static_cast<double>(shapeVolume(c->link_.shape)), 1e-9);
            sum += c->link_.position * static_cast<float>(v);
            total += v;
        }
        b.centerOfMass = total > 0 ? sum / static_cast<float>(total) : Vector3{};
    }

    const Motion motion = rb.isKinematic ? Motion::Kinematic : Motion::Dynamic;
    WorldPose pose = worldPose(rb.transform());
    ObjectDesc s;
    s.motion = motion;
    s.compound = true;
    s.mass = detail::usableMass(rb.mass);
    s.linearDamping = dampingFor(rb.drag, stepDt_);
    s.angularDamping = dampingFor(rb.angularDrag, stepDt_);
    s.linearFactor = linearFactor(rb);
    s.angularFactor = angularFactor(rb);
    s.gravity = motion == Motion::Dynamic && rb.useGravity ? gravity_ : Vector3{};
    for (Collider* c : b.parts)
        s.parts.push_back({c->link_.shape, c->link_.position - b.centerOfMass, c->link_.rotation});
    s.position = pose.position + pose.rotation * b.centerOfMass;
    s.rotation = pose.rotation;
    if (motion == Motion::Dynamic) {
        s.velocity = velocity;
        s.angularVelocity = spin;
    }
    b.object = backend_->create(s);
    b.built = s;
    b.builtLayer = LayerMatrix::clampLayer(rb.sceneObject().layer());
    b.position = pose.position;
    b.rotation = pose.rotation;
    b.dirty = false;
    setOwner(b.object, {&rb, nullptr});
    backend_->insert(b.object);
    applyPendingForces(rb);
}

void PhysicsWorld::applyPendingForces(Rigidbody& rb) {
    auto& b = rb.link_;
    if (b.object && b.built.motion == Motion::Dynamic) {
        if (b.pendingForce != Vector3{}) backend_->applyForce(b.object, b.pendingForce, {});
        if (b.pendingTorque != Vector3{}) backend_->applyTorque(b.object, b.pendingTorque);
        if (b.pendingForce != Vector3{} || b.pendingTorque != Vector3{})
            backend_->setSleeping(b.object, false);
    }
    b.pendingForce = b.pendingTorque = {};
}

void PhysicsWorld::writeBack() {
    for (Rigidbody* rb : bodies_) {
        auto& b = rb->link_;
        if (!b.object || b.built.motion != Motion::Dynamic || backend_->sleeping(b.object)) continue;
        Vector3 p;
        Quaternion q;
        backend_->pose(b.object, p, q);
        Transform& t = rb->transform();
        t.setRotation(q);
        t.setPosition(p - q * b.centerOfMass);
        WorldPose w = worldPose(t);
        b.position = w.position;
        b.rotation = w.rotation;
    }
}

} // namespace ks
