#include "packages/vehicle/hold_button.h"

#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "engine/ui/rect_transform.h"

namespace vehicle {

void HoldButton::onUpdate() {
    const ks::Input& in = engine().input();
    touchHeld_ = false;
    // The button's screen rect walks its whole canvas chain: a third of a Gameplay frame when worked
    // out every frame for nothing, so only while a finger is down.
    const ks::RectTransform* r = in.touchCount() > 0 ? getComponent<ks::RectTransform>() : nullptr;
    if (r) {
        ks::Rect area = r->screenRect();
        for (const ks::Touch& t : in.touches())
            if (t.phase != ks::TouchPhase::Ended && t.phase != ks::TouchPhase::Canceled &&
                area.contains(t.position))
                touchHeld_ = true;
    }
    // A release that happened away from the button never reaches it.
    if (pointerHeld_ && !in.getMouseButton(0) && in.touchCount() == 0) pointerHeld_ = false;
}

void HoldButton::onDisable() {
    pointerHeld_ = touchHeld_ = false;
}
void HoldButton::onPointerDown(const ks::PointerEvent&) {
    pointerHeld_ = true;
}
void HoldButton::onPointerUp(const ks::PointerEvent&) {
    pointerHeld_ = false;
}
void HoldButton::onPointerExit(const ks::PointerEvent&) {
    pointerHeld_ = false;
}

} // namespace vehicle

using vehicle::HoldButton;
KS_COMPONENT(HoldButton) {
    t.field("action", &HoldButton::action);
}
