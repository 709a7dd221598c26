#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"

namespace vehicle {

// The camera that follows the player vehicle (VehicleSceneManager), or `target` when set. Three views,
// cycled with cycleView (a button) or the C key, the choice kept in the preference store:
// a chase view behind and above, a high overhead view for parking, and a low view over the bonnet.
// Chase and overhead ease after the vehicle and are pulled in front of walls between it and the camera.
class VehicleCamera : public ks::Component {
public:
    enum class View { Chase = 0, Overhead = 1, Bonnet = 2 };
    static constexpr int kViewCount = 3;
    static constexpr const char* kPrefKey = "VEHICLE_CameraView";

    ks::Ref<ks::SceneObject> target; // empty: the registered player vehicle
    float chaseDistance = 6;
    float chaseHeight = 2.4f;
    float lookHeight = 1.0f; // the point looked at, above the vehicle's origin
    float overheadHeight = 15;
    float overheadDistance = 4;    // behind the vehicle, so the view leans forward a little
    float followSharpness = 6;     // how fast the camera closes on its place (per second)
    float turnSharpness = 4;       // how fast it swings round behind a turning vehicle (per second)
    int obstacleMask = -1;         // layers that push the camera in
    float obstaclePadding = 0.25f; // kept between the camera and what it was pulled in front of

    View view() const { return view_; }
    void setView(View v);
    // The next view, stored for the next run.
    void cycleView();

    void onStart() override;
    void onUpdate() override;
    void onLateUpdate() override;

private:
    ks::SceneObject* followed() const;
    void place(ks::SceneObject& t, float dt, bool snap);
    ks::Vector3 unobstructed(ks::SceneObject& t, ks::Vector3 from, ks::Vector3 to);

    View view_ = View::Chase;
    ks::Ref<ks::SceneObject> last_; // what was followed last frame (a change snaps the camera)
    bool snap_ = true;
    float yaw_ = 0; // the heading the camera sits behind, eased after the vehicle's
};

} // namespace vehicle
