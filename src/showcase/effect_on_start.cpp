#include "showcase/effect_on_start.h"

#include "engine/scene/component_type.h"
#include "showcase/con_gui.h"

void EffectOnStart::onStart() {
    browser->effectOn();
}

KS_COMPONENT(EffectOnStart) {
    t.field("browser", &EffectOnStart::browser).required();
}
