// The wheels, before each step: a ray down each suspension, a spring and damper carrying the body, and
// the tyre's grip pushing the body along and across the wheel.
#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/tyre_model.h"
#include "engine/physics/wheel_collider.h"
#include "engine/physics/world_pose.h"

namespace ks {

namespace {
float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}
bool finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

Vector3 PhysicsWorld::pointVelocity(const Rigidbody& rb, Vector3 point) const {
    BackendId id = rb.link_.object;
    if (!id) return {};
    Vector3 com;
    Quaternion q;
    backend_->pose(id, com, q);
    return backend_->velocity(id) + Vector3::cross(backend_->angularVelocity(id), point - com);
}

float PhysicsWorld::effectiveMass(const Rigidbody& rb, Vector3 point, Vector3 direction) const {
    BackendId id = rb.link_.object;
    if (!id) return 0;
    Vector3 com;
    Quaternion q;
    backend_->pose(id, com, q);
    Vector3 arm = Vector3::cross(point - com, direction);
    float inverse = backend_->inverseMass(id) + Vector3::dot(arm, backend_->inverseInertiaTimes(id, arm));
    return inverse > 1e-12f ? 1.0f / inverse : 0.0f;
}

void PhysicsWorld::stepWheels(float dt) {
    if (wheels_.empty()) return;
    for (Rigidbody* rb : bodies_)
        rb->link_.wheelCount = 0;
    for (WheelCollider* w : wheels_)
        if (Rigidbody* rb = bodyAbove(w->sceneObject())) ++rb->link_.wheelCount;
    for (WheelCollider* w : wheels_)
        stepWheel(*w, dt);
}

void PhysicsWorld::stepWheel(WheelCollider& w, float dt) {
    Rigidbody* rb = bodyAbove(w.sceneObject());
    const float radius = std::max(finiteOr(w.radius, 0.5f), 0.01f);
    const float travel = std::max(finiteOr(w.suspensionDistance, 0.0f), 0.0f);
    const float inertia = 0.5f * std::max(finiteOr(w.mass, 20.0f), 0.01f) * radius * radius;
    const WorldPose pose = worldPose(w.transform());
    const Vector3 up = pose.rotation * Vector3::up();
    const Vector3 attach = pose.position + pose.rotation * Vector3::scale(pose.scale, w.center);
    const BackendId body = rb ? rb->link_.object : 0;
    const bool simulated = body && rb->link_.built.motion == Motion::Dynamic;
    const float motor = finiteOr(w.motorTorque, 0.0f);
    // A driven wheel wakes its body; one at rest that nothing drives sleeps, and its wheels only keep
    // their ground contact and load.
    if (simulated && motor != 0) backend_->setSleeping(body, false);
    const bool resting = simulated && backend_->sleeping(body);

    w.grounded_ = false;
    w.hit_ = {};
    BackendRayHit ray;
    bool hit = false;
    if (rb && finite(attach) && finite(up)) {
        const int layer = w.sceneObject().layer();
        hit = backend_->raycast(
            attach, attach - up * (travel + radius),
            [&](BackendId id, int part) {
                const Collider* c = colliderOf(id, part);
                return c && !c->link_.trigger && c->link_.owner != rb &&
                       layers_.collides(layer, c->link_.layer);
            },
            ray);
    }

    TyreInput tyre;
    tyre.omega = w.omega_;
    tyre.radius = radius;
    tyre.inertia = inertia;
    tyre.motorTorque = motor;
    tyre.brakeTorque = w.brakeTorque;
    tyre.dampingRate = w.wheelDampingRate;
    tyre.dt = dt;
    tyre.forward = w.forwardFriction;
    tyre.sideways = w.sidewaysFriction;

    if (!hit) {
        // In the air: fully extended, spinning freely under motor, brake and its own damping.
        w.length_ = travel;
        w.omega_ = solveTyre(tyre).omega;
    } else {
        const float raw = ray.fraction * (travel + radius) - radius; // below zero: bottomed out
        w.length_ = mathf::clamp(raw, 0.0f, travel);
        Collider* ground = colliderOf(ray.object, ray.part);
        Vector3 normal = ray.normal.normalized();
        if (normal == Vector3{}) normal = up;
        w.grounded_ = true;
        w.hit_.point = ray.point;
        w.hit_.normal = normal;
        w.hit_.collider = ground;

        Rigidbody* groundBody = ground ? ground->link_.owner : nullptr;
        const Vector3 groundVelocity = groundBody ? pointVelocity(*groundBody, ray.point) : Vector3{};
        const float steer = finiteOr(w.steerAngle, 0.0f);
        const Vector3 heading =
            pose.rotation * (Quaternion::angleAxis(steer, Vector3::up()) * Vector3::forward());
        const Vector3 forward = Vector3::projectOnPlane(heading, normal).normalized();
        const Vector3 side = Vector3::cross(normal, forward);
        const Vector3 patch = (body ? pointVelocity(*rb, ray.point) : Vector3{}) - groundVelocity;

        if (!simulated) {
            // Carried by something other than physics: the wheel rolls with the ground.
            w.omega_ = Vector3::dot(patch, forward) / radius;
        } else {
            const float sprung = rb->link_.built.mass / static_cast<float>(std::max(1, rb->link_.wheelCount));
            w.sprungMass_ = sprung;
            const float g = rb->useGravity ? gravity_.magnitude() : 0.0f;
            const float compression = travel - w.length_;
            const float compressionSpeed = -Vector3::dot(patch, up);
            const float rest = mathf::clamp01(finiteOr(w.targetPosition, 0.5f)) * travel;
            // The spring carries the wheel's share of the weight at the rest point; the damper never does
            // more than stop the compression within the step, whatever the settings.
            const float stopping = sprung * std::fabs(compressionSpeed) / dt;
            const float damper = mathf::clamp(std::max(finiteOr(w.damper, 0.0f), 0.0f) * compressionSpeed,
                                              -stopping, stopping);
            float force =
                sprung * g + std::max(finiteOr(w.spring, 0.0f), 0.0f) * (compression - rest) + damper;
            if (raw < 0 && compressionSpeed > 0) force += stopping; // the bump stop takes the rest
            force = mathf::clamp(finiteOr(force, 0.0f), 0.0f, 1e12f);
            w.hit_.force = force;
            if (resting || forward == Vector3{}) {
                // Asleep (or standing on its side): it carries its load and pushes nothing.
                w.omega_ = Vector3::dot(patch, forward) / radius;
            } else {
                WheelContact c;
                c.body = rb;
                c.ground = groundBody;
                c.point = ray.point;
                c.up = up;
                c.forward = forward;
                c.side = side;
                c.patch = patch;
                c.force = force;
                c.loadLimit = 10 * sprung * mathf::max(g, 1.0f);
                driveWheel(w, c, tyre, dt);
            }
        }
    }
    if (!std::isfinite(w.omega_)) w.omega_ = 0;
    w.spinDegrees_ = mathf::repeat(w.spinDegrees_ + w.omega_ * dt * mathf::Rad2Deg, 360.0f);
}

void PhysicsWorld::driveWheel(WheelCollider& w, const WheelContact& c, TyreInput tyre, float dt) {
    tyre.load = mathf::min(c.force, c.loadLimit);
    tyre.vLong = Vector3::dot(c.patch, c.forward);
    tyre.vLat = Vector3::dot(c.patch, c.side);
    TyreResult t = solveTyre(tyre);
    w.omega_ = t.omega;
    w.hit_.forwardSlip = t.slipLong;
    w.hit_.sidewaysSlip = t.slipLat;

    // Together the wheels never more than cancel the patch's slip within one step: stable at any
    // stiffness, load and mass.
    const float share = dt * static_cast<float>(std::max(1, c.body->link_.wheelCount));
    const float capLong =
        effectiveMass(*c.body, c.point, c.forward) * std::fabs(t.omega * tyre.radius - tyre.vLong) / share;
    const float capLat = effectiveMass(*c.body, c.point, c.side) * std::fabs(tyre.vLat) / share;
    const Vector3 f = c.up * c.force + c.forward * mathf::clamp(t.forceLong, -capLong, capLong) +
                      c.side * mathf::clamp(t.forceLat, -capLat, capLat);
    if (!finite(f)) return;
    Vector3 com;
    Quaternion q;
    backend_->pose(c.body->link_.object, com, q);
    backend_->applyForce(c.body->link_.object, f, c.point - com);
    if (c.ground && c.ground->link_.object && c.ground->link_.built.motion == Motion::Dynamic) {
        backend_->pose(c.ground->link_.object, com, q);
        backend_->applyForce(c.ground->link_.object, -f, c.point - com);
    }
}

} // namespace ks
