/*
 * Runs the bound onClick handlers when an interactable button is clicked, and registers that list
 * for scenes.
 */
#include "platform/ui/button.h"

#include "platform/core/engine.h"
#include "platform/scene/component_type.h"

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
