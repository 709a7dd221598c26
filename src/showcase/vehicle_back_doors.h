#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/animator.h"

// Opens a vehicle's rear doors while O is held and closes them while C is held, through the "Open" and
// "Close" flags of the animator on the same object. C is tested last, so both together close.
class VehicleBackDoors : public ks::Component {
public:
    void onCreate() override;
    void onUpdate() override;

    ks::Animator* anim() const { return _anim.get(); }

private:
    ks::Ref<ks::Animator> _anim;
};
