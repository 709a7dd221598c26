#include "showcase/vehicle_back_doors.h"

#include "engine/core/engine.h"
#include "engine/scene/component_type.h"

void VehicleBackDoors::onCreate() {
    _anim = ks::Ref<ks::Animator>(getComponent<ks::Animator>());
}

void VehicleBackDoors::onUpdate() {
    const ks::Input& input = engine().input();
    // With neither key held nothing is written, so the last choice stands.
    if (input.getKey(ks::Key::O)) {
        _anim->setBool("Open", true);
        _anim->setBool("Close", false);
    }
    if (input.getKey(ks::Key::C)) {
        _anim->setBool("Open", false);
        _anim->setBool("Close", true);
    }
}

KS_COMPONENT(VehicleBackDoors) {}
