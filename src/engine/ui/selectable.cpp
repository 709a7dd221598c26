#include "engine/ui/selectable.h"

#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"

namespace ks {

Color Selectable::currentTint() const {
    if (!isInteractable()) return disabledColor;
    if (pressed_ && hovered_) return pressedColor;
    if (hovered_) return highlightedColor;
    return normalColor;
}

UiImage* Selectable::graphic() const {
    if (UiImage* g = targetGraphic.get()) return g;
    return getComponent<UiImage>();
}

void Selectable::onCreate() {
    ensureRectTransform(*this);
}

} // namespace ks

using ks::Selectable;
KS_COMPONENT(Selectable) {
    t.field("interactable", &Selectable::interactable);
    t.field("normalColor", &Selectable::normalColor);
    t.field("highlightedColor", &Selectable::highlightedColor);
    t.field("pressedColor", &Selectable::pressedColor);
    t.field("disabledColor", &Selectable::disabledColor);
    t.field("pressedScale", &Selectable::pressedScale);
    t.field("targetGraphic", &Selectable::targetGraphic);
    t.handler("setInteractable", &Selectable::setInteractable);
}
