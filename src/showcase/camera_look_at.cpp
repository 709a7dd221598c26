#include "showcase/camera_look_at.h"

#include "engine/scene/component_type.h"
#include "showcase/select_vehicle.h"

void CameraLookAt::onUpdate() {
    transform().lookAt(selectVehicleScript->currentVehicle->transform().position(), ks::Vector3::up());
}

KS_COMPONENT(CameraLookAt) {
    t.field("selectVehicleScript", &CameraLookAt::selectVehicleScript).required();
}
