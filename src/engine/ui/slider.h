#pragma once

#include <vector>

#include "engine/math/math.h"
#include "engine/ui/handler_binding.h"
#include "engine/ui/selectable.h"

namespace ks {

class RectTransform;

// A value between minValue and maxValue set by pressing or dragging along the slider's rect. The fill
// rect (stretched from the start to the value) and the handle rect (at the value) follow the value.
// onValueChanged bindings run on every change; a float handler without "arg" receives the value.
class Slider : public Selectable {
public:
    // A track does not shrink under the finger dragging it.
    Slider() { pressedScale = 1; }
    enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
    float value = 0;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    std::vector<FloatBinding> onValueChanged;

    // Sets the value, kept within the range (and whole when wholeNumbers); bindings run if it changed.
    void setValue(float v);
    void setValueWithoutNotify(float v) { value = constrained(v); }
    float normalizedValue() const;
    void setNormalizedValue(float t);
    // Places the fill and handle for the value (the layout pass calls it every frame).
    void updateVisuals();
    // The event system: the value under a screen point.
    void setFromScreenPoint(Vector2 pixel);

protected:
    void handlePress(const PointerEvent& e) override { setFromScreenPoint(e.position); }

private:
    float constrained(float v) const;
};

} // namespace ks
