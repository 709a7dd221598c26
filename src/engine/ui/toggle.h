#pragma once

#include <vector>

#include "engine/ui/handler_binding.h"
#include "engine/ui/selectable.h"

namespace ks {

// An on/off switch: a click flips isOn; `graphic` (a checkmark) shows only while on. onValueChanged
// bindings run on every change; a bool handler without "arg" receives the new state.
class Toggle : public Selectable {
public:
    bool isOn = true;
    Ref<UiImage> graphic;
    std::vector<BoolBinding> onValueChanged;

    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on) { isOn = on; }
    // Shows or hides the graphic for the current state (the layout pass calls it every frame).
    void updateGraphic();

protected:
    void handleClick(const PointerEvent&) override { setIsOn(!isOn); }
};

} // namespace ks
