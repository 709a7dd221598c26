#include "showcase/kinematic_hinge.h"

#include "engine/scene/component_type.h"

void kinematicHinge::onLateUpdate() {
    ks::Transform* first = Hinge1.get();
    ks::Transform* second = Hinge2.get();
    if (!first || !second) return;
    first->lookAt(second->position(), first->up());
    // The second turn reads its up after the first, which may have moved it (the halves can be nested).
    second->lookAt(first->position(), second->up());
}

KS_COMPONENT(kinematicHinge) {
    t.field("Hinge1", &kinematicHinge::Hinge1);
    t.field("Hinge2", &kinematicHinge::Hinge2);
}
