/*
 * Hands the delayed removal to the engine once, then disables itself.
 */
#include "showcase/this_destroy.h"

#include "platform/core/engine.h"
#include "platform/scene/component_type.h"

void ThisDestroy::onStart() {
    engine().destroy(sceneObject(), time);
    setEnabled(false);
}

KS_COMPONENT(ThisDestroy) {
    t.field("time", &ThisDestroy::time);
}
