#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/ui/rect.h"

namespace ks {

class Canvas;

enum class RectAxis { Horizontal = 0, Vertical = 1 };

// The rect of a UI object, relative to its parent's rect, in canvas units. The anchors are fractions
// of the parent's rect; the pivot a fraction of this rect. anchoredPosition places the pivot relative
// to the anchors' reference point; sizeDelta is the size beyond the anchors' span. The object's own
// Transform localPosition is kept at the pivot, so transform().position() is the rect's world position.
class RectTransform : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{0, 0};
    Vector2 sizeDelta{100, 100};

    // The rect in this object's own space: x, y from the pivot, in canvas units.
    Rect rect() const;
    // The bounding rect on the screen in pixels from the bottom-left (through the main camera for a
    // world-space canvas).
    Rect screenRect() const;
    // The pivot point in world space (updates this object's and its parents' localPosition first).
    Vector3 worldPosition() const;
    // Sets sizeDelta so the rect's size along `axis` is `size`, keeping the anchors.
    void setSizeWithCurrentAnchors(RectAxis axis, float size);
    // The root canvas this rect belongs to (null outside any canvas).
    Canvas* canvas() const;
};

// UI components call this from their creation step: every UI object has a RectTransform.
void ensureRectTransform(Component& c);

} // namespace ks
