#include "frontend/drag_mouse_orbit_automated.h"

#include <cstdint>

#include "engine/core/engine.h"
#include "engine/math/math.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/component_type.h"
#include "engine/ui/ui_system.h"

void DragMouseOrbitAutomated::onStart() {
    const ks::Vector3 angles = transform().eulerAngles();
    // Starts the orbit from the heading the camera was given in the scene.
    rotationYAxis = angles.y;
    rotationXAxis = angles.x;
    // Otherwise physics could turn the camera against the orbit.
    if (auto* body = getComponent<ks::Rigidbody>()) body->freezeRotation = true;
}

// A missing UI system counts as nothing selected, so dragging still works without one.
bool DragMouseOrbitAutomated::uiElementSelected() const {
    const ks::UiSystem* ui = engine().subsystem<ks::UiSystem>();
    return ui && ui->currentSelected() != nullptr;
}

void DragMouseOrbitAutomated::onLateUpdate() {
    const ks::Transform* t = target.get();
    // Without a target the whole step is skipped: momentum, angles and distance stay as they are.
    if (!t) return;
    const ks::Input& input = engine().input();
    const bool selected = uiElementSelected();
    if (input.getMouseButtonDown(0) && !selected) {
        dragging = true;
    } else if (input.getMouseButtonUp(0) && !selected) {
        dragging = false;
    } else if (input.getMouseButton(0) && dragging && !selected) {
        // Pointer travel feeds the momentum, not the angle, which is why the motion carries on
        // after release. At the default speeds and distance 5, an axis reading of 1 adds 120 * 5 *
        // 0.02 = 12 degrees per frame across but only 2.4 in tilt.
        velocityX += xSpeed * input.getAxis("Mouse X") * distance * 0.02f;
        velocityY += ySpeed * input.getAxis("Mouse Y") * 0.02f;
    }
    // Added once per frame, not scaled by the frame time.
    if (isAuomated && !dragging) velocityX += xSpeed * 0.005f * distance * 0.02f;

    rotationYAxis += velocityX;
    // Yaw may grow without limit because a full turn changes nothing; pitch is held between its
    // limits.
    rotationXAxis = ClampAngle(rotationXAxis - velocityY, yMinLimit, yMaxLimit);
    const ks::Quaternion rotation = ks::Quaternion::euler(rotationXAxis, rotationYAxis, 0);

    // A wheel reading of 0.1 brings the camera 0.5 nearer.
    distance =
        ks::mathf::clamp(distance + input.getAxis("Mouse ScrollWheel") * -5.0f, distanceMin, distanceMax);
    // From the target to where the camera stood before this frame's move. No clamp after the pull-in:
    // the next zoom step brings the distance back to at least distanceMin.
    if (auto* physics = engine().subsystem<ks::PhysicsWorld>()) {
        ks::RaycastHit hit;
        if (physics->linecast(t->position(), transform().position(), hit,
                              static_cast<std::uint32_t>(Layermask)))
            distance -= hit.distance;
    }
    // With both angles at 0 and a distance of 5 the offset is (0, 0, -5), so the camera's own z
    // axis points at the target.
    const ks::Vector3 position = rotation * ks::Vector3{0, 0, -distance} + t->position();
    transform().setRotation(rotation);
    transform().setPosition(position);

    // At 1/60 s and a smoothTime of 2, about 3.3% of the speed goes each frame. The automatic push
    // of 0.06 per frame at distance 5 therefore levels off near 1.8 degrees per frame.
    const float damping = engine().time().deltaTime() * smoothTime;
    velocityX = ks::mathf::lerp(velocityX, 0, damping);
    velocityY = ks::mathf::lerp(velocityY, 0, damping);
}

float DragMouseOrbitAutomated::ClampAngle(float angle, float min, float max) {
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return ks::mathf::clamp(angle, min, max);
}

KS_COMPONENT(DragMouseOrbitAutomated) {
    t.field("target", &DragMouseOrbitAutomated::target);
    t.field("distance", &DragMouseOrbitAutomated::distance);
    t.field("xSpeed", &DragMouseOrbitAutomated::xSpeed);
    t.field("ySpeed", &DragMouseOrbitAutomated::ySpeed);
    t.field("yMinLimit", &DragMouseOrbitAutomated::yMinLimit);
    t.field("yMaxLimit", &DragMouseOrbitAutomated::yMaxLimit);
    t.field("distanceMin", &DragMouseOrbitAutomated::distanceMin);
    t.field("distanceMax", &DragMouseOrbitAutomated::distanceMax);
    t.field("smoothTime", &DragMouseOrbitAutomated::smoothTime);
    t.field("Layermask", &DragMouseOrbitAutomated::Layermask);
    t.field("rotationYAxis", &DragMouseOrbitAutomated::rotationYAxis);
    t.field("rotationXAxis", &DragMouseOrbitAutomated::rotationXAxis);
    t.field("velocityX", &DragMouseOrbitAutomated::velocityX);
    t.field("velocityY", &DragMouseOrbitAutomated::velocityY);
    t.field("isAuomated", &DragMouseOrbitAutomated::isAuomated);
    t.field("dragging", &DragMouseOrbitAutomated::dragging);
}
