#pragma once

#include <map>

namespace ks {

// Folds game-controller sticks, d-pads and triggers into the two named axes. Left stick and d-pad give
// "Horizontal" and "Vertical"; the right trigger pushes "Vertical" up and the left one down (accelerate
// and brake). Of several sources, and several controllers, the strongest push wins.
class ControllerAxes {
public:
    enum class Source { StickX, StickY, DpadLeft, DpadRight, DpadUp, DpadDown, TriggerLeft, TriggerRight };

    // `value` is -1..1 for the stick (y positive downwards, as controllers report it), 0..1 for
    // triggers, and 0 or 1 for d-pad buttons.
    void set(int controller, Source source, float value);
    void remove(int controller);

    float horizontal() const;
    float vertical() const;

    static constexpr float kDeadZone = 0.15f;

private:
    struct State {
        float stickX = 0, stickY = 0, triggerLeft = 0, triggerRight = 0;
        bool left = false, right = false, up = false, down = false;
        float horizontal() const;
        float vertical() const;
    };
    std::map<int, State> controllers_;
};

} // namespace ks
