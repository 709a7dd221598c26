#include "showcase/new_car_user_control.h"

#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "showcase/new_car_controller.h"

void NewCarUserControl::onCreate() {
    m_Car = ks::Ref<NewCarController>(getComponent<NewCarController>());
}

void NewCarUserControl::onPhysicsStep() {
    const ks::Input& input = engine().input();
    const float h = input.getAxis("Horizontal");
    const float v = input.getAxis("Vertical");
    // The vertical axis goes in twice: Move keeps its positive part as accelerator and its
    // negative part as brake.
    m_Car->Move(h, v, v, 0.0f);
}

KS_COMPONENT(NewCarUserControl) {
    t.field("m_Car", &NewCarUserControl::m_Car);
}
