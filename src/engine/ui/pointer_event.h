#pragma once

#include "engine/math/vector2.h"

namespace ks {

// What the pointer hooks of components receive. Positions are pixels from the bottom-left of the screen.
struct PointerEvent {
    Vector2 position;
    int button = 0;        // 0 primary, 1 secondary, 2 middle
    Vector2 pressPosition; // where the current (or last) press began
    Vector2 delta;         // movement since the previous pointer event
};

} // namespace ks
