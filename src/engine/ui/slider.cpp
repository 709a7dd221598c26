#include "engine/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_layout.h"

namespace ks {

float Slider::constrained(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::setValue(float v) {
    float next = constrained(v);
    if (next == value) return;
    value = next;
    updateVisuals();
    HandlerArg a;
    a.kind = HandlerArg::Kind::Float;
    a.f = value;
    invokeBindings(engine(), onValueChanged, a);
}

float Slider::normalizedValue() const {
    if (maxValue == minValue) return 0;
    return std::clamp((constrained(value) - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float t) {
    setValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::updateVisuals() {
    value = constrained(value); // a value written directly is kept within the range too
    const float n = normalizedValue();
    const bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = direction == Direction::BottomToTop || direction == Direction::TopToBottom ? 1 : 0;
    auto along = [axis](Vector2& v, float f) { (axis == 0 ? v.x : v.y) = f; };
    if (RectTransform* f = fillRect.get()) {
        Vector2 lo{0, 0}, hi{1, 1};
        if (reverse)
            along(lo, 1 - n);
        else
            along(hi, n);
        f->anchorMin = lo;
        f->anchorMax = hi;
    }
    if (RectTransform* h = handleRect.get()) {
        Vector2 lo{0, 0}, hi{1, 1};
        float at = reverse ? 1 - n : n;
        along(lo, at);
        along(hi, at);
        h->anchorMin = lo;
        h->anchorMax = hi;
    }
}

void Slider::setFromScreenPoint(Vector2 pixel) {
    // The fill or handle's parent spans the slider's travel; without them, the slider's own rect.
    SceneObject* area = &sceneObject();
    if (RectTransform* h = handleRect.get(); h && h->sceneObject().parent())
        area = h->sceneObject().parent();
    else if (RectTransform* f = fillRect.get(); f && f->sceneObject().parent())
        area = f->sceneObject().parent();
    Canvas* c = uilayout::rootCanvas(*area);
    Vector2 local;
    if (!c || !uilayout::screenToLocal(*area, *c, pixel, local)) return;
    Rect r = uilayout::rectOf(*area);
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    float t = vertical ? (r.h > 0 ? (local.y - r.y) / r.h : 0) : (r.w > 0 ? (local.x - r.x) / r.w : 0);
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1 - t;
    setNormalizedValue(t);
}

} // namespace ks

using ks::Slider;
KS_COMPONENT(Slider) {
    t.base<ks::Selectable>();
    t.field("value", &Slider::value);
    t.field("minValue", &Slider::minValue);
    t.field("maxValue", &Slider::maxValue);
    t.field("wholeNumbers", &Slider::wholeNumbers);
    t.field("direction", &Slider::direction);
    t.field("fillRect", &Slider::fillRect);
    t.field("handleRect", &Slider::handleRect);
    t.field("onValueChanged", &Slider::onValueChanged);
    t.handler("setValue", &Slider::setValue);
}
