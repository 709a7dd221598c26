#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"

class NewCarController;

// The keyboard driving input of a showcase vehicle: every physics step it hands the "Horizontal" axis as
// steering and the "Vertical" axis as both accelerator and foot brake to the car controller on the same
// object (the controller's clamping makes a positive value throttle and a negative one brake or reverse).
class NewCarUserControl : public ks::Component {
public:
    void onCreate() override;
    void onPhysicsStep() override;

    // Found on the same object at creation; public only so the dump shows it.
    ks::Ref<NewCarController> m_Car;
};
