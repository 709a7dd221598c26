#pragma once

#include <string>

#include "engine/input/key_codes.h"

namespace ks {

// What a window backend (or the headless runner's script) reports to the input service. Pointer and
// touch coordinates are pixels from the bottom-left corner of the screen.
enum class InputEventType {
    KeyDown,
    KeyUp,
    PointerMove,
    PointerDown,
    PointerUp,
    Wheel,
    TouchDown,
    TouchMove,
    TouchUp,
    AxisValue, // a game-controller axis: `axis` names it, `value` in -1..1
    Quit,
    Resized,
    FocusLost,
    FocusGained,
};

struct InputEvent {
    InputEventType type = InputEventType::KeyDown;
    Key key = Key::None;
    int button = 0; // pointer button: 0 primary, 1 secondary, 2 middle
    float x = 0, y = 0;
    int touchId = 0;
    float value = 0; // wheel delta or axis value
    std::string axis;
    int width = 0, height = 0;
};

} // namespace ks
