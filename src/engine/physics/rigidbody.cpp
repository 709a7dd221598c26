#include "engine/physics/rigidbody.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/world_pose.h"
#include "engine/scene/component_type.h"

namespace ks {

namespace {
bool finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

Vector3 Rigidbody::velocity() const {
    if (link_.world)
        if (BackendId id = link_.world->ensureBuilt(const_cast<Rigidbody&>(*this)))
            return link_.world->backend().velocity(id);
    return link_.velocity;
}

void Rigidbody::setVelocity(Vector3 v) {
    if (!finite(v)) return;
    link_.velocity = v;
    if (!link_.world) return;
    if (BackendId id = link_.world->ensureBuilt(*this)) {
        link_.world->backend().setVelocity(id, v);
        if (v != Vector3{}) link_.world->backend().setSleeping(id, false);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    if (link_.world)
        if (BackendId id = link_.world->ensureBuilt(const_cast<Rigidbody&>(*this)))
            return link_.world->backend().angularVelocity(id);
    return link_.angularVelocity;
}

void Rigidbody::setAngularVelocity(Vector3 w) {
    if (!finite(w)) return;
    link_.angularVelocity = w;
    if (!link_.world) return;
    if (BackendId id = link_.world->ensureBuilt(*this)) {
        link_.world->backend().setAngularVelocity(id, w);
        if (w != Vector3{}) link_.world->backend().setSleeping(id, false);
    }
}

Vector3 Rigidbody::centerOfMass() const {
    if (!link_.explicitCenterOfMass && link_.world) link_.world->ensureBuilt(const_cast<Rigidbody&>(*this));
    return link_.centerOfMass;
}

void Rigidbody::setCenterOfMass(Vector3 local) {
    if (!finite(local)) return;
    link_.centerOfMass = local;
    link_.explicitCenterOfMass = true;
    link_.dirty = true;
}

void Rigidbody::resetCenterOfMass() {
    link_.explicitCenterOfMass = false;
    link_.dirty = true;
}

Vector3 Rigidbody::worldCenterOfMass() const {
    Vector3 local = centerOfMass();
    WorldPose p = worldPose(transform());
    return p.position + p.rotation * local;
}

Vector3 Rigidbody::pointVelocity(Vector3 worldPoint) const {
    return velocity() + Vector3::cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

void Rigidbody::addForce(Vector3 force, ForceMode mode) {
    if (!finite(force) || isKinematic) return;
    const float m = detail::usableMass(mass);
    switch (mode) {
    case ForceMode::Force:
        link_.pendingForce += force;
        return;
    case ForceMode::Acceleration:
        link_.pendingForce += force * m;
        return;
    case ForceMode::Impulse:
    case ForceMode::VelocityChange: {
        Vector3 impulse = mode == ForceMode::Impulse ? force : force * m;
        BackendId id = link_.world ? link_.world->ensureBuilt(*this) : 0;
        if (!id) {
            link_.velocity += impulse / m;
            return;
        }
        link_.world->backend().applyImpulse(id, impulse, {});
        link_.world->backend().setSleeping(id, false);
        return;
    }
    }
}

void Rigidbody::addTorque(Vector3 torque, ForceMode mode) {
    if (!finite(torque) || isKinematic) return;
    BackendId id = link_.world ? link_.world->ensureBuilt(*this) : 0;
    switch (mode) {
    case ForceMode::Force:
        link_.pendingTorque += torque;
        return;
    case ForceMode::Acceleration:
        if (id) link_.pendingTorque += link_.world->backend().inertiaTimes(id, torque);
        return;
    case ForceMode::Impulse:
    case ForceMode::VelocityChange:
        if (!id) return;
        link_.world->backend().applyTorqueImpulse(
            id, mode == ForceMode::Impulse ? torque : link_.world->backend().inertiaTimes(id, torque));
        link_.world->backend().setSleeping(id, false);
        return;
    }
}

void Rigidbody::addForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
    if (!finite(force) || !finite(position) || isKinematic) return;
    const float m = detail::usableMass(mass);
    Vector3 arm = position - worldCenterOfMass();
    switch (mode) {
    case ForceMode::Force:
    case ForceMode::Acceleration: {
        Vector3 f = mode == ForceMode::Force ? force : force * m;
        link_.pendingForce += f;
        link_.pendingTorque += Vector3::cross(arm, f);
        return;
    }
    case ForceMode::Impulse:
    case ForceMode::VelocityChange: {
        BackendId id = link_.world ? link_.world->ensureBuilt(*this) : 0;
        if (!id) return;
        link_.world->backend().applyImpulse(id, mode == ForceMode::Impulse ? force : force * m, arm);
        link_.world->backend().setSleeping(id, false);
        return;
    }
    }
}

void Rigidbody::movePosition(Vector3 position) {
    if (!finite(position)) return;
    if (!link_.world) return transform().setPosition(position);
    link_.hasMovePosition = true;
    link_.movePosition = position;
}

void Rigidbody::moveRotation(Quaternion rotation) {
    if (!std::isfinite(rotation.x) || !std::isfinite(rotation.y) || !std::isfinite(rotation.z) ||
        !std::isfinite(rotation.w))
        return;
    if (!link_.world) return transform().setRotation(rotation);
    link_.hasMoveRotation = true;
    link_.moveRotation = rotation.normalized();
}

void Rigidbody::setIsKinematic(bool on) {
    if (isKinematic == on) return;
    isKinematic = on;
    // Built again at once from the current pose, so that queries and reads see the new kind.
    link_.dirty = true;
    if (link_.world) link_.world->syncTransforms();
}

void Rigidbody::sleep() {
    if (link_.world)
        if (BackendId id = link_.world->ensureBuilt(*this)) link_.world->backend().setSleeping(id, true);
}

void Rigidbody::wakeUp() {
    if (link_.world)
        if (BackendId id = link_.world->ensureBuilt(*this)) link_.world->backend().setSleeping(id, false);
}

bool Rigidbody::isSleeping() const {
    if (link_.world && link_.object) return link_.world->backend().sleeping(link_.object);
    return false;
}

void Rigidbody::onEnable() {
    if (auto* w = engine().subsystem<PhysicsWorld>()) w->add(*this);
}

void Rigidbody::onDisable() {
    if (link_.world) link_.world->remove(*this);
}

} // namespace ks

using ks::Rigidbody;
KS_COMPONENT(Rigidbody) {
    t.field("mass", &Rigidbody::mass);
    t.field("drag", &Rigidbody::drag);
    t.field("angularDrag", &Rigidbody::angularDrag);
    t.field("useGravity", &Rigidbody::useGravity);
    t.field("isKinematic", &Rigidbody::isKinematic);
    t.field("freezeRotation", &Rigidbody::freezeRotation);
    t.field("constraints", &Rigidbody::constraints);
}
