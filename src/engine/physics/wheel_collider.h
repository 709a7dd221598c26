#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/physics/wheel_friction_curve.h"
#include "engine/physics/wheel_hit.h"

namespace ks {

class PhysicsWorld;
class Rigidbody;

// A wheel of the nearest body above it: a ray cast down the object's -y axis finds the ground, a spring
// and damper carry the body, and the tyre's grip along and across its rolling direction follows the
// friction curves. The wheel's own object is not moved; getWorldPose tells where to draw it.
class WheelCollider : public Component {
public:
    Vector3 center; // where the suspension is attached, in the object's frame
    float radius = 0.5f;
    float suspensionDistance = 0.3f;
    float spring = 35000;        // newtons per metre
    float damper = 4500;         // newtons per metre per second
    float targetPosition = 0.5f; // rest point along the travel: 0 fully extended, 1 fully compressed
    float mass = 20;
    float wheelDampingRate = 0.25f; // newton-metres per radian per second, against the spin
    WheelFrictionCurve forwardFriction = WheelFrictionCurve::forwardDefault();
    WheelFrictionCurve sidewaysFriction = WheelFrictionCurve::sidewaysDefault();

    float steerAngle = 0;  // degrees about the object's up axis; positive turns right
    float motorTorque = 0; // newton-metres; negative drives backwards
    float brakeTorque = 0; // newton-metres, at least 0

    // The wheel's centre on its suspension, and its rotation with steer and spin.
    void getWorldPose(Vector3& position, Quaternion& rotation) const;
    // False, with a zero normal, when the wheel touches nothing.
    bool getGroundHit(WheelHit& hit) const;
    float rpm() const;
    bool isGrounded() const { return grounded_; }
    Rigidbody* attachedRigidbody() const;
    // The share of the body's weight that this wheel carries at rest.
    float sprungMass() const { return sprungMass_; }

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    float omega_ = 0;       // spin, radians per second
    float spinDegrees_ = 0; // accumulated roll, for the pose
    float length_ = -1;     // attachment to wheel centre; below zero until the first step
    bool grounded_ = false;
    WheelHit hit_;
    float sprungMass_ = 0;
};

} // namespace ks
