#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace vehicle {

// An on-screen steering wheel the player drags round (a UI picture). Turned clockwise it steers right;
// let go, it winds back to the middle. The object's own rotation shows how far it is turned.
class SteeringWheelControl : public ks::Component {
public:
    float maxWheelAngle = 200; // degrees of wheel turn for full lock
    float returnSpeed = 500;   // degrees per second back to the middle once let go

    // -1 full left .. 1 full right.
    float steer() const {
        return ks::mathf::clamp(-angle_ / (maxWheelAngle > 1 ? maxWheelAngle : 1), -1.0f, 1.0f);
    }
    float wheelAngle() const { return angle_; } // anticlockwise positive, as the picture turns
    bool dragging() const { return dragging_; }

    void onUpdate() override;
    void onDisable() override;
    void onPointerDown(const ks::PointerEvent& e) override;
    void onPointerUp(const ks::PointerEvent&) override;

private:
    // Where the dragging finger (or the pointer) is now; false once it has let go.
    bool grip(ks::Vector2& at) const;
    bool angleAt(ks::Vector2 p, float& degrees) const;
    void begin(ks::Vector2 p, int touchId);

    float angle_ = 0;
    bool dragging_ = false;
    int touchId_ = -1; // the finger that turns the wheel; -1 the pointer
    float lastAngle_ = 0;
    bool haveLast_ = false;
};

} // namespace vehicle
