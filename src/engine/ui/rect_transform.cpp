#include "engine/ui/rect_transform.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_layout.h"

namespace ks {

Rect RectTransform::rect() const {
    return uilayout::rectOf(sceneObject());
}

Canvas* RectTransform::canvas() const {
    return uilayout::rootCanvas(sceneObject());
}

Vector3 RectTransform::worldPosition() const {
    uilayout::syncChain(sceneObject());
    return transform().position();
}

Rect RectTransform::screenRect() const {
    Canvas* c = canvas();
    if (!c) return {};
    uilayout::syncChain(sceneObject());
    Rect r = rect();
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool first = true;
    for (Vector2 corner : {r.min(), Vector2{r.xMax(), r.y}, r.max(), Vector2{r.x, r.yMax()}}) {
        Vector2 px;
        if (!uilayout::worldToScreen(*c, uilayout::toWorld(sceneObject(), corner), px)) return {};
        if (first) {
            x0 = x1 = px.x;
            y0 = y1 = px.y;
            first = false;
        }
        x0 = std::min(x0, px.x), x1 = std::max(x1, px.x);
        y0 = std::min(y0, px.y), y1 = std::max(y1, px.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

void RectTransform::setSizeWithCurrentAnchors(RectAxis axis, float size) {
    const SceneObject* parent = sceneObject().parent();
    Rect pr = parent ? uilayout::rectOf(*parent) : Rect{};
    if (axis == RectAxis::Horizontal)
        sizeDelta.x = size - pr.w * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - pr.h * (anchorMax.y - anchorMin.y);
}

void ensureRectTransform(Component& c) {
    if (!c.getComponent<RectTransform>()) c.sceneObject().addComponent<RectTransform>();
}

} // namespace ks

using ks::RectTransform;
KS_COMPONENT(RectTransform) {
    t.field("anchorMin", &RectTransform::anchorMin);
    t.field("anchorMax", &RectTransform::anchorMax);
    t.field("pivot", &RectTransform::pivot);
    t.field("anchoredPosition", &RectTransform::anchoredPosition);
    t.field("sizeDelta", &RectTransform::sizeDelta);
}
