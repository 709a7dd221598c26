#pragma once

#include "platform/core/component.h"
#include "platform/core/ref.h"

class SelectVehicle;

// Keeps its object (a camera) turned towards the vehicle the switcher says is being driven.
class CameraLookAt : public ks::Component {
public:
    ks::Ref<SelectVehicle> selectVehicleScript;

    void onUpdate() override;
};
