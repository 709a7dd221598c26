#include "packages/vehicle/steering_wheel_control.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/rect_transform.h"

namespace vehicle {

// On false, `degrees` is left unset. A 200 by 200 rectangle has a dead hub of radius 24.
bool SteeringWheelControl::angleAt(ks::Vector2 p, float& degrees) const {
    const ks::RectTransform* r = getComponent<ks::RectTransform>();
    if (!r) return false;
    ks::Rect area = r->screenRect();
    ks::Vector2 c = area.center();
    float dx = p.x - c.x, dy = p.y - c.y;
    // Near the hub the angle jumps about with every pixel: ignore it there.
    float hub = 0.12f * std::min(area.w, area.h);
    if (dx * dx + dy * dy < hub * hub) return false;
    degrees = std::atan2(dy, dx) * ks::mathf::Rad2Deg;
    return true;
}

void SteeringWheelControl::begin(ks::Vector2 p, int touchId) {
    dragging_ = true;
    touchId_ = touchId;
    // If the press lands on the hub there is no bearing yet, so the first one found outside it
    // becomes the reference and the wheel does not jump.
    haveLast_ = angleAt(p, lastAngle_);
}

bool SteeringWheelControl::grip(ks::Vector2& at) const {
    const ks::Input& in = engine().input();
    if (touchId_ >= 0) {
        for (const ks::Touch& t : in.touches())
            if (t.id == touchId_ && t.phase != ks::TouchPhase::Ended && t.phase != ks::TouchPhase::Canceled) {
                at = t.position;
                return true;
            }
        // A drag bound to a finger does not fall back to the mouse button.
        return false;
    }
    if (!in.getMouseButton(0)) return false;
    at = in.pointerPosition();
    return true;
}

void SteeringWheelControl::onPointerDown(const ks::PointerEvent& e) {
    if (dragging_) return;
    // The finger that pressed, when it is a touch, so a second finger on a pedal does not turn the wheel.
    int id = -1;
    // The touch nearest the event position is taken; with no touches the id stays -1 and the
    // pointer is followed.
    float best = 1e30f;
    for (const ks::Touch& t : engine().input().touches()) {
        float dx = t.position.x - e.position.x, dy = t.position.y - e.position.y;
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            id = t.id;
        }
    }
    begin(e.position, id);
}

void SteeringWheelControl::onPointerUp(const ks::PointerEvent&) {
    // A drag by touch ends in grip instead, when its own finger lifts.
    if (touchId_ < 0) dragging_ = false;
}

void SteeringWheelControl::onDisable() {
    dragging_ = false;
    angle_ = 0;
}

void SteeringWheelControl::onUpdate() {
    const ks::Input& in = engine().input();
    if (!dragging_) {
        // A finger landing on the wheel while the event system is busy with another one.
        if (const ks::RectTransform* r = getComponent<ks::RectTransform>()) {
            ks::Rect area = r->screenRect();
            for (const ks::Touch& t : in.touches())
                if (t.phase == ks::TouchPhase::Began && area.contains(t.position)) {
                    begin(t.position, t.id);
                    break;
                }
        }
    }
    ks::Vector2 at;
    if (dragging_ && !grip(at)) dragging_ = false;
    if (dragging_) {
        float a;
        if (angleAt(at, a)) {
            if (haveLast_) {
                float limit = maxWheelAngle > 1 ? maxWheelAngle : 1;
                // deltaAngle takes the short way round, so going from 179 to -179 adds 2 degrees,
                // not -358, and the total can pass half a turn.
                angle_ = ks::mathf::clamp(angle_ + ks::mathf::deltaAngle(lastAngle_, a), -limit, limit);
            }
            // The reference moves on even at full lock, so turning back takes effect at once.
            lastAngle_ = a;
            haveLast_ = true;
        }
    } else {
        // Real time: the wheel is part of the screen, not of the game world.
        angle_ = ks::mathf::moveTowards(angle_, 0,
                                        std::max(returnSpeed, 0.0f) * engine().time().unscaledDeltaTime());
    }
    transform().setLocalRotation(ks::Quaternion::angleAxis(angle_, ks::Vector3::forward()));
}

} // namespace vehicle

using vehicle::SteeringWheelControl;
KS_COMPONENT(SteeringWheelControl) {
    t.field("maxWheelAngle", &SteeringWheelControl::maxWheelAngle);
    t.field("returnSpeed", &SteeringWheelControl::returnSpeed);
}
