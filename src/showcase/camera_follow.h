#pragma once

#include <map>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"

class SelectVehicle;

// Moves the camera that CameraLookAt turns: it glides to a place behind and above the vehicle being
// driven, at a distance that grows with the vehicle's size, so a forklift and a truck with its trailer
// both fill the view. V switches to a high view, far enough above the yard that the whole yard stays in
// sight wherever the vehicle is in it, and back. It must come before CameraLookAt on the camera, so the
// camera is turned from where it has just been put.
class CameraFollow : public ks::Component {
public:
    ks::Ref<SelectVehicle> selectVehicleScript;
    float distanceScale = 2.4f; // distance behind, in vehicle radii
    float heightScale = 1.0f;   // height above the vehicle, in vehicle radii
    float minDistance = 11;     // metres, for the smallest vehicles
    float followSpeed = 2.5f;   // how quickly the camera closes on its place, per second
    ks::Vector3 overviewPosition{8, 140, -100};
    bool overview = false; // the high view; V toggles it

    void onUpdate() override;

private:
    float radius(const ks::SceneObject& vehicle);
    std::map<const ks::SceneObject*, float> radii_; // measured when each vehicle is first followed
    bool placed_ = false;
};
