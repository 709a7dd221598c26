#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/math.h"
#include "engine/ui/rect.h"

namespace ks {

class RectTransform;

// A scroll view: dragging moves `content` within the viewport (the rect named by `viewport`, or this
// object's own). Let go, it keeps gliding (inertia, slowing by decelerationRate per second) and, if
// pulled past an edge, springs back (Elastic, over `elasticity` seconds) or never passes the edge
// (Clamped). Positions are the content's anchoredPosition; the content's parent is the viewport, or
// shares its scale.
class ScrollRect : public Component {
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;

    // 0..1 on each axis: (0, 0) shows the content's left and bottom edges, (1, 1) its right and top.
    Vector2 normalizedPosition() const;
    void setNormalizedPosition(Vector2 p);
    Vector2 velocity() const { return velocity_; }
    void stopMovement() { velocity_ = {}; }
    bool dragging() const { return dragging_; }

    // The event system's calls, with screen pixels.
    void beginDrag(Vector2 pixel);
    void drag(Vector2 pixel);
    void endDrag() { dragging_ = false; }
    // Once a frame, in real time: inertia, springing back, clamping.
    void step(float dt);

    void onCreate() override;
    // Live ones are listed by the UI service, so a frame need not search the scene for them.
    void onEnable() override;
    void onDisable() override;

private:
    struct Bounds {
        Rect view, content;
        Vector2 contentPivot;
        bool valid = false;
    };
    Bounds bounds() const;
    // How far the content must move (in viewport units) to be within bounds after moving by `delta`.
    Vector2 offsetFor(const Bounds& b, Vector2 delta) const;
    void moveContentTo(Vector2 anchored);
    bool pointerLocal(Vector2 pixel, Vector2& out) const;

    bool dragging_ = false;
    Vector2 velocity_{};
    Vector2 pointerStart_{}, contentStart_{}, previous_{};
    bool havePrevious_ = false;
};

} // namespace ks
