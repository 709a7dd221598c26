#pragma once

#include "engine/math/vector2.h"

namespace ks {

// An axis-aligned rectangle: x, y is its minimum corner. Layout rects have y up (bottom-left
// origin); the immediate-mode GUI's rects count y down from the top of the screen.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;

    float xMax() const { return x + w; }
    float yMax() const { return y + h; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + w, y + h}; }
    Vector2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    Vector2 size() const { return {w, h}; }
    // Edges included on the minimum side only, so adjacent rects never both contain a point.
    bool contains(Vector2 p) const { return p.x >= x && p.x < x + w && p.y >= y && p.y < y + h; }
};

inline bool operator==(const Rect& a, const Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

} // namespace ks
