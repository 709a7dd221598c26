#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

class SelectVehicle;

// Keeps its object (a camera) turned towards the vehicle the switcher says is being driven.
class CameraLookAt : public ks::Component {
public:
    ks::Ref<SelectVehicle> selectVehicleScript;

    void onUpdate() override;
};
