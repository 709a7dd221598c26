#include "engine/ui/button.h"

#include "engine/core/engine.h"
#include "engine/scene/component_type.h"

namespace ks {

void Button::click() {
    if (!isInteractable()) return;
    invokeBindings(engine(), onClick);
}

} // namespace ks

using ks::Button;
KS_COMPONENT(Button) {
    t.base<ks::Selectable>();
    t.field("onClick", &Button::onClick);
}
