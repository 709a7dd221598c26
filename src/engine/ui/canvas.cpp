#include "engine/ui/canvas.h"

#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "engine/ui/rect_transform.h"

namespace ks {

float canvasScale(Vector2 ref, float match, int w, int h) {
    if (ref.x <= 0 || ref.y <= 0 || w <= 0 || h <= 0) return 1;

    // Blending the two ratios in log space keeps a 2x wider and 2x taller screen symmetric.
    float lw = std::log2(static_cast<float>(w) / ref.x);
    float lh = std::log2(static_cast<float>(h) / ref.y);
    float m = std::clamp(match, 0.0f, 1.0f);
    const float scale = std::exp2(lw + (lh - lw) * m);
    // Layouts are made to hold from 4:3 to 20:9. A screen narrower than 4:3, a phone held upright above
    // all, gets at least the 4:3 width in canvas units and the rest as extra height: every screen then
    // fits across it as it fits a 4:3 one.
    const float narrowest = std::min(ref.x, ref.y * kNarrowestAspect);
    return std::min(scale, static_cast<float>(w) / narrowest);
}

float Canvas::scaleFactor() const {
    if (worldSpace()) return 1;
    const Input& in = engine().input();
    return canvasScale(referenceResolution, matchWidthOrHeight, in.screenWidth(), in.screenHeight());
}

Rect Canvas::rootRect() const {
    if (!worldSpace()) {
        const Input& in = engine().input();
        float s = scaleFactor();
        float w = static_cast<float>(in.screenWidth()) / s, h = static_cast<float>(in.screenHeight()) / s;
        return {-w * 0.5f, -h * 0.5f, w, h};
    }
    const RectTransform* r = getComponent<RectTransform>();
    Vector2 size = r ? r->sizeDelta : Vector2{100, 100};
    Vector2 pivot = r ? r->pivot : Vector2{0.5f, 0.5f};
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

bool stretchesOverParent(const SceneObject& o) {
    const RectTransform* r = o.getComponent<RectTransform>();
    return r && r->anchorMin.x <= 0 && r->anchorMin.y <= 0 && r->anchorMax.x >= 1 && r->anchorMax.y >= 1 &&
           r->anchoredPosition.x == 0 && r->anchoredPosition.y == 0 && r->sizeDelta.x == 0 &&
           r->sizeDelta.y == 0;
}

Rect Canvas::safeRect() const {
    Rect r = rootRect();
    if (worldSpace()) return r;
    const Input::Insets& in = engine().input().safeInsets();
    const float s = scaleFactor();
    if (s <= 0) return r;
    const float l = in.left / s, t = in.top / s, rt = in.right / s, b = in.bottom / s;
    return {r.x + l, r.y + b, std::max(0.0f, r.w - l - rt), std::max(0.0f, r.h - t - b)};
}

bool Canvas::isRoot() const {
    for (const SceneObject* p = sceneObject().parent(); p; p = p->parent())
        if (p->getComponent<Canvas>()) return false;
    return true;
}

void Canvas::onCreate() {
    ensureRectTransform(*this);
}

void Canvas::onEnable() {
    if (auto* ui = engine().subsystem<UiSystem>()) ui->enlist(*this);
}

void Canvas::onDisable() {
    if (auto* ui = engine().subsystem<UiSystem>()) ui->delist(*this);
}

} // namespace ks

using ks::Canvas;
KS_COMPONENT(Canvas) {
    t.field("renderMode", &Canvas::renderMode);
    t.field("sortingOrder", &Canvas::sortingOrder);
    t.field("referenceResolution", &Canvas::referenceResolution);
    t.field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
    t.field("worldUnitsPerPixel", &Canvas::worldUnitsPerPixel);
}
