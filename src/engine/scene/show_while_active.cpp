#include "engine/scene/show_while_active.h"

#include "engine/core/scene_object.h"
#include "engine/scene/component_type.h"

namespace ks {

void ShowWhileActive::show(bool on) {
    for (const Ref<SceneObject>& t : targets)
        if (SceneObject* o = t.get()) o->setActive(on);
}

} // namespace ks

using ks::ShowWhileActive;

KS_COMPONENT(ShowWhileActive) {
    t.field("targets", &ShowWhileActive::targets);
}
