#include "engine/physics/wheel_collider.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_friction_curve_codec.h"
#include "engine/physics/world_pose.h"
#include "engine/scene/component_type.h"

namespace ks {

void WheelCollider::getWorldPose(Vector3& position, Quaternion& rotation) const {
    WorldPose p = worldPose(transform());
    Vector3 up = p.rotation * Vector3::up();
    Vector3 attach = p.position + p.rotation * Vector3::scale(p.scale, center);
    float travel = std::isfinite(suspensionDistance) && suspensionDistance > 0 ? suspensionDistance : 0.0f;
    float length = length_ >= 0 ? mathf::min(length_, travel) : travel;
    position = attach - up * length;
    float steer = std::isfinite(steerAngle) ? steerAngle : 0.0f;
    rotation = p.rotation * Quaternion::angleAxis(steer, Vector3::up()) *
               Quaternion::angleAxis(spinDegrees_, Vector3::right());
}

bool WheelCollider::getGroundHit(WheelHit& hit) const {
    hit = grounded_ ? hit_ : WheelHit{};
    return grounded_;
}

float WheelCollider::rpm() const {
    return omega_ * 60.0f / (2.0f * mathf::PI);
}

Rigidbody* WheelCollider::attachedRigidbody() const {
    if (world_) return world_->bodyAbove(sceneObject());
    return sceneObject().getComponentInParent<Rigidbody>();
}

void WheelCollider::onEnable() {
    if (auto* w = engine().subsystem<PhysicsWorld>()) w->add(*this);
}

void WheelCollider::onDisable() {
    if (world_) world_->remove(*this);
}

} // namespace ks

using ks::WheelCollider;
KS_COMPONENT(WheelCollider) {
    t.field("center", &WheelCollider::center);
    t.field("radius", &WheelCollider::radius);
    t.field("suspensionDistance", &WheelCollider::suspensionDistance);
    t.field("spring", &WheelCollider::spring);
    t.field("damper", &WheelCollider::damper);
    t.field("targetPosition", &WheelCollider::targetPosition);
    t.field("mass", &WheelCollider::mass);
    t.field("wheelDampingRate", &WheelCollider::wheelDampingRate);
    t.field("forwardFriction", &WheelCollider::forwardFriction);
    t.field("sidewaysFriction", &WheelCollider::sidewaysFriction);
    t.field("steerAngle", &WheelCollider::steerAngle);
    t.field("motorTorque", &WheelCollider::motorTorque);
    t.field("brakeTorque", &WheelCollider::brakeTorque);
}
