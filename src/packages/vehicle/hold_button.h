#pragma once

#include "engine/core/component.h"

namespace vehicle {

// An on-screen control that acts while it is held: pressed by the pointer (the event system's down
// and up), or by any finger resting on it, so several buttons work at once on a touch screen. A
// pointer that slides off, or leaves the screen, lets go.
class HoldButton : public ks::Component {
public:
    enum class Action { None = 0, SteerLeft = 1, SteerRight = 2, Accelerate = 3, Brake = 4, Handbrake = 5 };
    Action action = Action::None;

    bool held() const { return pointerHeld_ || touchHeld_; }

    void onUpdate() override;
    void onDisable() override;
    void onPointerDown(const ks::PointerEvent&) override;
    void onPointerUp(const ks::PointerEvent&) override;
    void onPointerExit(const ks::PointerEvent&) override;

private:
    bool pointerHeld_ = false;
    bool touchHeld_ = false;
};

} // namespace vehicle
