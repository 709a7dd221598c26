#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/ui/pointer_event.h"

namespace ks {

class UiImage;
class UiSystem;

// What buttons, toggles and sliders share: the interactable flag, and the colour tints and the press
// scale the event system's state puts on their Image (the one on the same object unless
// targetGraphic names another).
class Selectable : public Component {
public:
    bool interactable = true;
    Color normalColor = Color::white();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    // The size it is drawn at while held down (1: no change), so a finger feels the press.
    float pressedScale = 0.95f;
    Ref<UiImage> targetGraphic;

    // Interactable, enabled and in the hierarchy.
    bool isInteractable() const { return interactable && isActiveAndEnabled(); }
    void setInteractable(bool on) { interactable = on; }
    // The tint for the current state: disabled, pressed, highlighted (pointer over it) or normal.
    Color currentTint() const;
    UiImage* graphic() const;
    bool highlighted() const { return hovered_; }
    bool pressed() const { return pressed_; }

    void onCreate() override;

protected:
    friend class UiSystem;
    // The event system's calls: a press on it, a click (press and release on it); only while interactable.
    virtual void handlePress(const PointerEvent&) {}
    virtual void handleClick(const PointerEvent&) {}

private:
    bool hovered_ = false;
    bool pressed_ = false;
};

} // namespace ks
