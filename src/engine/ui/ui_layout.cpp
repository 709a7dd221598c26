#include "engine/ui/ui_layout.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace ks::uilayout {

RectValues valuesOf(const SceneObject& o) {
    if (const RectTransform* r = o.getComponent<RectTransform>())
        return {r->anchorMin, r->anchorMax, r->pivot, r->anchoredPosition, r->sizeDelta};
    return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
}

Canvas* rootCanvasOn(const SceneObject& o) {
    Canvas* c = o.getComponent<Canvas>();
    return c && c->isRoot() ? c : nullptr;
}

Canvas* rootCanvas(const SceneObject& o) {
    Canvas* found = nullptr;
    for (const SceneObject* p = &o; p; p = p->parent())
        if (Canvas* c = p->getComponent<Canvas>()) found = c;
    return found;
}

Rect rectIn(const RectValues& v, const Rect& parent) {
    float w = parent.w * (v.anchorMax.x - v.anchorMin.x) + v.sizeDelta.x;
    float h = parent.h * (v.anchorMax.y - v.anchorMin.y) + v.sizeDelta.y;
    return {-v.pivot.x * w, -v.pivot.y * h, w, h};
}

Vector2 pivotIn(const RectValues& v, const Rect& parent) {
    float x0 = parent.x + v.anchorMin.x * parent.w, x1 = parent.x + v.anchorMax.x * parent.w;
    float y0 = parent.y + v.anchorMin.y * parent.h, y1 = parent.y + v.anchorMax.y * parent.h;
    return {x0 + (x1 - x0) * v.pivot.x + v.anchoredPosition.x,
            y0 + (y1 - y0) * v.pivot.y + v.anchoredPosition.y};
}

Rect rectOf(const SceneObject& o) {
    if (Canvas* c = rootCanvasOn(o)) return c->rootRect();
    const SceneObject* parent = o.parent();
    Rect pr = parent ? rectOf(*parent) : Rect{};
    return rectIn(valuesOf(o), parent ? parentArea(o, pr) : pr);
}

Rect parentArea(const SceneObject& child, const Rect& parentRect) {
    const SceneObject* p = child.parent();
    if (!p || stretchesOverParent(child)) return parentRect;
    Canvas* canvas = nullptr;
    for (const SceneObject* q = p; q; q = q->parent()) {
        if ((canvas = rootCanvasOn(*q))) break;
        if (!stretchesOverParent(*q)) return parentRect;
    }
    if (!canvas || canvas->worldSpace()) return parentRect;
    // The parent covers the canvas: its rect is the canvas's, moved to the parent's own pivot.
    const Rect root = canvas->rootRect(), safe = canvas->safeRect();
    return {safe.x + (parentRect.x - root.x), safe.y + (parentRect.y - root.y), safe.w, safe.h};
}

void syncOne(SceneObject& o, const Rect& parentRect, float unit) {
    Vector2 p = pivotIn(valuesOf(o), parentRect);
    Vector3 lp = o.transform().localPosition();
    o.transform().setLocalPosition({p.x * unit, p.y * unit, lp.z});
}

void syncChain(SceneObject& o) {
    Canvas* canvas = rootCanvas(o);
    if (!canvas) return;
    std::vector<SceneObject*> chain;
    for (SceneObject* p = &o; p && p != &canvas->sceneObject(); p = p->parent())
        chain.push_back(p);
    float unit = canvas->unitScale();
    Rect parentRect = canvas->rootRect();
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const Rect area = parentArea(**it, parentRect);
        syncOne(**it, area, unit);
        parentRect = rectIn(valuesOf(**it), area);
    }
}

namespace {
float unitOf(const SceneObject& o) {
    Canvas* c = rootCanvas(o);
    return c ? c->unitScale() : 1.0f;
}
} // namespace

Vector3 toWorld(const SceneObject& o, Vector2 local) {
    float u = unitOf(o);
    return o.transform().transformPoint({local.x * u, local.y * u, 0});
}

Vector2 toLocal(const SceneObject& o, Vector3 world) {
    float u = unitOf(o);
    Vector3 l = o.transform().inverseTransformPoint(world);
    return {l.x / u, l.y / u};
}

bool worldToScreen(const Canvas& c, Vector3 world, Vector2& out) {
    if (!c.worldSpace()) {
        Vector3 l = c.transform().inverseTransformPoint(world);
        Rect r = c.rootRect();
        float s = c.scaleFactor();
        out = {(l.x - r.x) * s, (l.y - r.y) * s};
        return true;
    }
    Camera* cam = Camera::main(c.engine());
    if (!cam) return false;
    Vector3 p = cam->worldToScreenPoint(world);
    out = {p.x, p.y};
    return p.z > 0;
}

bool screenToLocal(const SceneObject& o, const Canvas& c, Vector2 pixel, Vector2& out, const Camera* camera) {
    if (!c.worldSpace()) {
        Rect r = c.rootRect();
        float s = c.scaleFactor();
        if (s <= 0) return false;
        Vector3 world = c.transform().transformPoint({pixel.x / s + r.x, pixel.y / s + r.y, 0});
        out = toLocal(o, world);
        return true;
    }
    const Camera* cam = camera ? camera : Camera::main(c.engine());
    if (!cam) return false;
    Ray ray = cam->screenPointToRay(pixel);
    Vector3 n = o.transform().forward();
    float denom = Vector3::dot(n, ray.direction);
    if (std::fabs(denom) < 1e-6f) return false;
    float t = Vector3::dot(o.transform().position() - ray.origin, n) / denom;
    if (t < 0) return false;
    out = toLocal(o, ray.pointAt(t));
    return true;
}

} // namespace ks::uilayout
