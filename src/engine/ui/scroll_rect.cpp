#include "engine/ui/scroll_rect.h"

#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_layout.h"

namespace ks {

namespace {
// How far an elastic edge gives when pulled `over` past it: less and less, never beyond the view.
float rubber(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}
float& axisOf(Vector2& v, int a) {
    return a == 0 ? v.x : v.y;
}
float axisOf(const Vector2& v, int a) {
    return a == 0 ? v.x : v.y;
}
} // namespace

void ScrollRect::onCreate() {
    ensureRectTransform(*this);
}

bool ScrollRect::pointerLocal(Vector2 pixel, Vector2& out) const {
    SceneObject& view = viewport ? viewport->sceneObject() : sceneObject();
    Canvas* c = uilayout::rootCanvas(view);
    return c && uilayout::screenToLocal(view, *c, pixel, out);
}

ScrollRect::Bounds ScrollRect::bounds() const {
    Bounds b;
    RectTransform* ct = content.get();
    if (!ct) return b;
    SceneObject& view = viewport ? viewport->sceneObject() : sceneObject();
    uilayout::syncChain(ct->sceneObject());
    uilayout::syncChain(view);
    b.view = uilayout::rectOf(view);
    Rect cr = uilayout::rectOf(ct->sceneObject());
    Vector2 lo{}, hi{};
    bool first = true;
    for (Vector2 corner : {cr.min(), cr.max(), Vector2{cr.x, cr.yMax()}, Vector2{cr.xMax(), cr.y}}) {
        Vector2 p = uilayout::toLocal(view, uilayout::toWorld(ct->sceneObject(), corner));
        if (first) lo = hi = p, first = false;
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    b.content = {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    b.contentPivot = ct->pivot;
    b.valid = true;
    return b;
}

Vector2 ScrollRect::offsetFor(const Bounds& b, Vector2 delta) const {
    Vector2 offset{};
    if (movementType == MovementType::Unrestricted || !b.valid) return offset;
    for (int a = 0; a < 2; ++a) {
        if (!(a == 0 ? horizontal : vertical)) continue;
        float vmin = axisOf(b.view.min(), a), vmax = axisOf(b.view.max(), a);
        float cmin = axisOf(b.content.min(), a) + axisOf(delta, a),
              cmax = axisOf(b.content.max(), a) + axisOf(delta, a);
        // Content smaller than the view is treated as view-sized, placed by its pivot.
        float extra = (vmax - vmin) - (cmax - cmin);
        if (extra > 0) {
            cmin -= extra * axisOf(b.contentPivot, a);
            cmax += extra * (1 - axisOf(b.contentPivot, a));
        }
        float minOffset = vmin - cmin, maxOffset = vmax - cmax;
        if (minOffset < -0.001f)
            axisOf(offset, a) = minOffset;
        else if (maxOffset > 0.001f)
            axisOf(offset, a) = maxOffset;
    }
    return offset;
}

void ScrollRect::moveContentTo(Vector2 anchored) {
    RectTransform* ct = content.get();
    if (!ct) return;
    if (!horizontal) anchored.x = ct->anchoredPosition.x;
    if (!vertical) anchored.y = ct->anchoredPosition.y;
    ct->anchoredPosition = anchored;
}

Vector2 ScrollRect::normalizedPosition() const {
    Bounds b = bounds();
    Vector2 out{};
    if (!b.valid) return out;
    for (int a = 0; a < 2; ++a) {
        float hidden = axisOf(b.content.size(), a) - axisOf(b.view.size(), a);
        float shift = axisOf(b.view.min(), a) - axisOf(b.content.min(), a);
        axisOf(out, a) = hidden > 0 ? shift / hidden : (shift > 0 ? 1.0f : 0.0f);
    }
    return out;
}

void ScrollRect::setNormalizedPosition(Vector2 p) {
    Bounds b = bounds();
    RectTransform* ct = content.get();
    if (!b.valid || !ct) return;
    Vector2 pos = ct->anchoredPosition;
    for (int a = 0; a < 2; ++a) {
        float t = std::clamp(axisOf(p, a), 0.0f, 1.0f);
        float hidden = axisOf(b.content.size(), a) - axisOf(b.view.size(), a);
        float wantMin = axisOf(b.view.min(), a) - t * hidden;
        axisOf(pos, a) += wantMin - axisOf(b.content.min(), a);
    }
    moveContentTo(pos);
    velocity_ = {};
}

void ScrollRect::beginDrag(Vector2 pixel) {
    RectTransform* ct = content.get();
    if (!ct || !isActiveAndEnabled() || !pointerLocal(pixel, pointerStart_)) return;
    contentStart_ = ct->anchoredPosition;
    dragging_ = true;
}

void ScrollRect::drag(Vector2 pixel) {
    RectTransform* ct = content.get();
    Vector2 local;
    if (!dragging_ || !ct || !pointerLocal(pixel, local)) return;
    Vector2 pos = contentStart_ + (local - pointerStart_);
    Bounds b = bounds();
    Vector2 offset = offsetFor(b, pos - ct->anchoredPosition);
    pos += offset;
    if (movementType == MovementType::Elastic)
        for (int a = 0; a < 2; ++a)
            if (axisOf(offset, a) != 0) axisOf(pos, a) -= rubber(axisOf(offset, a), axisOf(b.view.size(), a));
    moveContentTo(pos);
}

void ScrollRect::step(float dt) {
    RectTransform* ct = content.get();
    if (!ct || !(dt > 0)) return;
    Bounds b = bounds();
    Vector2 offset = offsetFor(b, {});
    if (!dragging_ && (offset != Vector2{} || velocity_ != Vector2{})) {
        Vector2 pos = ct->anchoredPosition;
        for (int a = 0; a < 2; ++a) {
            float& v = axisOf(velocity_, a);
            if (movementType == MovementType::Elastic && axisOf(offset, a) != 0) {
                float& p = axisOf(pos, a);
                p = mathf::smoothDamp(p, p + axisOf(offset, a), v, elasticity, mathf::Infinity, dt);
                if (std::fabs(v) < 1) v = 0;
            } else if (inertia) {
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1) v = 0;
                axisOf(pos, a) += v * dt;
            } else {
                v = 0;
            }
        }
        if (movementType == MovementType::Clamped) pos += offsetFor(b, pos - ct->anchoredPosition);
        moveContentTo(pos);
    }
    if (dragging_ && inertia && havePrevious_) {
        Vector2 now = (ct->anchoredPosition - previous_) / dt;
        velocity_ = Vector2::lerp(velocity_, now, dt * 10);
    }
    previous_ = ct->anchoredPosition;
    havePrevious_ = true;
}

void ScrollRect::onEnable() {
    if (auto* ui = engine().subsystem<UiSystem>()) ui->enlist(*this);
}

void ScrollRect::onDisable() {
    if (auto* ui = engine().subsystem<UiSystem>()) ui->delist(*this);
}

} // namespace ks

using ks::ScrollRect;
KS_COMPONENT(ScrollRect) {
    t.field("content", &ScrollRect::content);
    t.field("viewport", &ScrollRect::viewport);
    t.field("horizontal", &ScrollRect::horizontal);
    t.field("vertical", &ScrollRect::vertical);
    t.field("movementType", &ScrollRect::movementType);
    t.field("elasticity", &ScrollRect::elasticity);
    t.field("inertia", &ScrollRect::inertia);
    t.field("decelerationRate", &ScrollRect::decelerationRate);
}
