#include "engine/ui/toggle.h"

#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "engine/ui/ui_image.h"

namespace ks {

void Toggle::setIsOn(bool on) {
    if (on == isOn) return;
    isOn = on;
    updateGraphic();
    HandlerArg a;
    a.kind = HandlerArg::Kind::Bool;
    a.b = on;
    invokeBindings(engine(), onValueChanged, a);
}

void Toggle::updateGraphic() {
    if (UiImage* g = graphic.get(); g && g->enabled() != isOn) g->setEnabled(isOn);
}

} // namespace ks

using ks::Toggle;
KS_COMPONENT(Toggle) {
    t.base<ks::Selectable>();
    t.field("isOn", &Toggle::isOn);
    t.field("graphic", &Toggle::graphic);
    t.field("onValueChanged", &Toggle::onValueChanged);
    t.handler("setIsOn", &Toggle::setIsOn);
}
