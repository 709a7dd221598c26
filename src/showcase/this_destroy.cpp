#include "showcase/this_destroy.h"

#include "engine/core/engine.h"
#include "engine/scene/component_type.h"

void ThisDestroy::onStart() {
    engine().destroy(sceneObject(), time);
    setEnabled(false);
}

KS_COMPONENT(ThisDestroy) {
    t.field("time", &ThisDestroy::time);
}
