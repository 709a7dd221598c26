#include "packages/vehicle/vehicle_camera.h"

#include <cmath>

#include "packages/vehicle/vehicle_controller.h"
#include "packages/vehicle/vehicle_scene_manager.h"
#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/component_type.h"

namespace vehicle {

namespace {
// Heading is 0 along +z and 90 along +x; a direction with no horizontal part gives 0.
float headingOf(ks::Vector3 f) {
    if (std::fabs(f.x) < 1e-6f && std::fabs(f.z) < 1e-6f) return 0;
    return std::atan2(f.x, f.z) * ks::mathf::Rad2Deg;
}
// The share of the way to close in dt at a sharpness, the same whatever the frame rate.
float ease(float sharpness, float dt) {
    // Sharpness 6 over 1/60 s closes about 9.5% of the gap, and two such steps leave the same
    // remainder as one of 1/30 s.
    return 1 - std::exp(-std::max(sharpness, 0.0f) * std::max(dt, 0.0f));
}
} // namespace

void VehicleCamera::setView(View v) {
    int i = static_cast<int>(v);
    view_ = i >= 0 && i < kViewCount ? v : View::Chase;
    snap_ = true;
}

void VehicleCamera::cycleView() {
    setView(static_cast<View>((static_cast<int>(view_) + 1) % kViewCount));
    // Saved here and not in setView, so restoring the view at start or setting it from code does
    // not write the preference.
    engine().prefs().setInt(kPrefKey, static_cast<int>(view_));
}

void VehicleCamera::onStart() {
    // A stored value out of range (an older or edited store) falls back to the chase view.
    setView(static_cast<View>(engine().prefs().getInt(kPrefKey, 0)));
}

void VehicleCamera::onUpdate() {
    if (engine().input().getKeyDown(ks::Key::C)) cycleView();
}

ks::SceneObject* VehicleCamera::followed() const {
    if (ks::SceneObject* t = target.get()) return t;
    if (VehicleController* v = VehicleSceneManager::instance().playerVehicle()) return &v->sceneObject();
    return nullptr;
}

void VehicleCamera::onLateUpdate() {
    ks::SceneObject* t = followed();
    // Returning before snap_ is cleared keeps a pending snap until there is something to follow.
    if (!t) return;
    if (last_.get() != t) snap_ = true;
    last_ = ks::Ref<ks::SceneObject>(t);
    place(*t, engine().time().deltaTime(), snap_);
    snap_ = false;
}

void VehicleCamera::place(ks::SceneObject& t, float dt, bool snap) {
    const ks::Transform& vt = t.transform();
    ks::Transform& cam = transform();
    if (view_ == View::Bonnet) {
        // Fixed to the car: smoothing here would make the bonnet swim in front of the player.
        ks::Vector3 point = {0, 1.25f, 0.4f};
        // The default point serves a followed object that has no VehicleController.
        if (const auto* vc = t.getComponent<VehicleController>()) point = vc->bonnetCameraPoint;
        cam.setPosition(vt.transformPoint(point));
        cam.setRotation(vt.rotation());
        // yaw_ is not updated in this view; leaving it through setView snaps, so the stale heading
        // is not eased from.
        return;
    }
    float heading = headingOf(vt.forward());
    yaw_ = snap ? heading : ks::mathf::lerpAngle(yaw_, heading, ease(turnSharpness, dt));
    // Only the heading is used, so the vehicle's pitch and roll do not swing the camera.
    ks::Quaternion behind = ks::Quaternion::euler(0, yaw_, 0);
    ks::Vector3 offset = view_ == View::Overhead ? ks::Vector3{0, overheadHeight, -overheadDistance}
                                                 : ks::Vector3{0, chaseHeight, -chaseDistance};
    ks::Vector3 look = vt.position() + ks::Vector3{0, lookHeight, 0};
    ks::Vector3 wanted = unobstructed(t, look, vt.position() + behind * offset);
    ks::Vector3 p = snap ? wanted : ks::Vector3::lerp(cam.position(), wanted, ease(followSharpness, dt));
    cam.setPosition(p);
    cam.lookAt(look);
}

// Returns the farthest clear point from `from` towards `to`, or `to` itself when nothing blocks
// the way, there is no physics world, or the mask is 0.
ks::Vector3 VehicleCamera::unobstructed(ks::SceneObject& t, ks::Vector3 from, ks::Vector3 to) {
    ks::PhysicsWorld* world = engine().subsystem<ks::PhysicsWorld>();
    if (!world || obstacleMask == 0) return to;
    ks::Vector3 dir = to - from;
    float length = dir.magnitude();
    if (length < 1e-4f) return to;
    dir = dir / length;
    // Triggers and the vehicle's own colliders do not block the view: cast again past them.
    ks::Vector3 start = from;
    // The limit bounds the cost when many ignored colliders overlap; after six of them the full
    // distance is used.
    for (int tries = 0; tries < 6; ++tries) {
        ks::RaycastHit hit;
        if (!world->linecast(start, to, hit, static_cast<std::uint32_t>(obstacleMask))) return to;
        ks::SceneObject* hitObject = hit.collider ? &hit.collider->sceneObject() : nullptr;
        bool own = hitObject && (hitObject == &t || hitObject->transform().isChildOf(t.transform()));
        if (!hit.collider || hit.collider->isTrigger || own) {
            // Restarting 5 cm beyond the hit gets past that surface; if this passes `to`, nothing
            // is left to test.
            start = hit.point + dir * 0.05f;
            if (ks::Vector3::dot(to - start, dir) <= 0) return to;
            continue;
        }
        // Measured from `from`, since `start` may have advanced. A wall 4 m along with 0.25
        // padding puts the camera at 3.75 m, and one nearer than the padding puts it at `from`.
        float along = ks::Vector3::dot(hit.point - from, dir) - obstaclePadding;
        return from + dir * std::max(along, 0.0f);
    }
    return to;
}

} // namespace vehicle

using vehicle::VehicleCamera;
KS_COMPONENT(VehicleCamera) {
    t.field("target", &VehicleCamera::target);
    t.field("chaseDistance", &VehicleCamera::chaseDistance);
    t.field("chaseHeight", &VehicleCamera::chaseHeight);
    t.field("lookHeight", &VehicleCamera::lookHeight);
    t.field("overheadHeight", &VehicleCamera::overheadHeight);
    t.field("overheadDistance", &VehicleCamera::overheadDistance);
    t.field("followSharpness", &VehicleCamera::followSharpness);
    t.field("turnSharpness", &VehicleCamera::turnSharpness);
    t.field("obstacleMask", &VehicleCamera::obstacleMask);
    t.field("obstaclePadding", &VehicleCamera::obstaclePadding);
    t.handler("cycleView", &VehicleCamera::cycleView);
}
