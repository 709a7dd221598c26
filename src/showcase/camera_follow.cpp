#include "showcase/camera_follow.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/scene/component_type.h"
#include "showcase/select_vehicle.h"

// Cached by the object's address, so colliders added after the first measurement do not change the
// distance.
float CameraFollow::radius(const ks::SceneObject& vehicle) {
    if (auto it = radii_.find(&vehicle); it != radii_.end()) return it->second;
    // Half the diagonal of the box round its colliders (a trailer's among them).
    bool any = false;
    ks::Vector3 lo, hi;
    for (const ks::Collider* c : vehicle.getComponentsInChildren<ks::Collider>()) {
        const ks::Bounds b = c->bounds();
        // The first box seeds both corners; starting from zero vectors would stretch the bounds to
        // the world origin.
        lo = any ? ks::Vector3::min(lo, b.min()) : b.min();
        hi = any ? ks::Vector3::max(hi, b.max()) : b.max();
        any = true;
    }
    // A box of 4 by 3 by 12 has a diagonal of 13, so a radius of 6.5. A vehicle without colliders
    // counts as 2.
    const float r = any ? (hi - lo).magnitude() * 0.5f : 2.0f;
    radii_[&vehicle] = r;
    return r;
}

void CameraFollow::onUpdate() {
    if (engine().input().getKeyDown(ks::Key::V)) overview = !overview;
    const ks::SceneObject* vehicle = selectVehicleScript->currentVehicle.get();
    // Leaves placed_ unset, so the first frame that has a vehicle still jumps straight to its
    // goal.
    if (!vehicle) return;

    ks::Vector3 goal = overviewPosition;
    if (!overview) {
        const ks::Transform& t = vehicle->transform();
        const float r = radius(*vehicle);
        // Flattened so that a vehicle pitching on a slope does not swing the camera up or down.
        ks::Vector3 back = -t.forward();
        back.y = 0;
        // A vehicle on its side or nose has no heading to stand behind: keep the camera's own side.
        if (back.magnitude() < 0.1f) {
            back = transform().position() - t.position();
            back.y = 0;
        }
        // A camera directly above the vehicle leaves almost no sideways offset to normalise, so
        // world -z is used.
        back = back.magnitude() > 1e-4f ? back.normalized() : ks::Vector3{0, 0, -1};
        // With the default settings, radius 6.5 gives 15.6 behind and 6.5 up; radius 2 falls to
        // the minimums, 11 and 5.5.
        goal = t.position() + back * std::max(minDistance, r * distanceScale) +
               ks::Vector3::up() * std::max(minDistance * 0.5f, r * heightScale);
    }
    if (!placed_) {
        transform().setPosition(goal); // the first frame starts in place, not on a glide from afar
        placed_ = true;
        return;
    }
    // The exponential makes the glide independent of frame rate, and the weight stays below 1, so
    // the goal is not overshot. At speed 2.5, a 0.1 s frame covers about 22% of the gap.
    const float weight = 1.0f - std::exp(-followSpeed * engine().time().deltaTime());
    transform().setPosition(ks::Vector3::lerp(transform().position(), goal, weight));
}

KS_COMPONENT(CameraFollow) {
    t.field("selectVehicleScript", &CameraFollow::selectVehicleScript).required();
    t.field("distanceScale", &CameraFollow::distanceScale);
    t.field("heightScale", &CameraFollow::heightScale);
    t.field("minDistance", &CameraFollow::minDistance);
    t.field("followSpeed", &CameraFollow::followSpeed);
    t.field("overviewPosition", &CameraFollow::overviewPosition);
    t.field("overview", &CameraFollow::overview);
}
