#include "showcase/back_key.h"

#include "platform/core/engine.h"
#include "platform/scene/component_type.h"
#include "platform/ui/button.h"

void BackKey::onUpdate() {
    if (!engine().input().getKeyDown(ks::Key::Escape)) return;
    // A hidden back button is no way out, and neither is its key.
    if (button->sceneObject().activeInHierarchy()) button->click();
}

KS_COMPONENT(BackKey) {
    t.field("button", &BackKey::button).required();
}
