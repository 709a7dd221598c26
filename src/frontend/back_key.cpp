#include "frontend/back_key.h"

#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "engine/ui/button.h"

void BackKey::onUpdate() {
    if (used_ || !engine().input().getKeyDown(ks::Key::Escape)) return;
    // A hidden back button is no way out, and neither is its key.
    if (!button->sceneObject().activeInHierarchy()) return;
    // One way out: a second Escape while the screen fades or loads would start another that races it.
    used_ = true;
    button->click();
}

KS_COMPONENT(BackKey) {
    t.field("button", &BackKey::button).required();
}
