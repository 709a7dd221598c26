#include "engine/ui/world_canvas_projection.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_system.h"

namespace ks {

namespace {
// Screen bounds of a canvas-unit rect; false when any corner is behind the camera.
bool project(const Camera& cam, const Matrix4& model, float x, float y, float w, float h, float& sx,
             float& sy, float& sw, float& sh) {
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    for (Vector2 c : {Vector2{x, y}, Vector2{x + w, y}, Vector2{x, y + h}, Vector2{x + w, y + h}}) {
        Vector3 s = cam.worldToScreenPoint(model.multiplyPoint3x4({c.x, c.y, 0}));
        if (!(s.z > cam.nearClipPlane)) return false;
        minX = std::min(minX, s.x), maxX = std::max(maxX, s.x);
        minY = std::min(minY, s.y), maxY = std::max(maxY, s.y);
    }
    sx = minX, sy = minY, sw = maxX - minX, sh = maxY - minY;
    return sw > 0 && sh > 0;
}
} // namespace

void appendProjectedWorldCanvases(UiSystem& ui, const Camera& camera, std::vector<UiCommand>& out) {
    std::vector<UiSystem::WorldCanvasDraw> draws = ui.buildWorldCanvasDraws();
    Vector3 eye = camera.transform().position();
    auto distance = [&](const UiSystem::WorldCanvasDraw& d) {
        return (d.model.multiplyPoint3x4({d.size.x * 0.5f, d.size.y * 0.5f, 0}) - eye).sqrMagnitude();
    };
    std::stable_sort(draws.begin(), draws.end(),
                     [&](const auto& a, const auto& b) { return distance(a) > distance(b); });
    for (const auto& d : draws) {
        for (const UiCommand& cmd : d.commands) {
            if (const auto* q = std::get_if<UiQuad>(&cmd)) {
                UiQuad p = *q;
                if (project(camera, d.model, q->x, q->y, q->w, q->h, p.x, p.y, p.w, p.h)) out.push_back(p);
            } else if (const auto* t = std::get_if<UiText>(&cmd)) {
                UiText p = *t;
                if (!project(camera, d.model, t->x, t->y, t->w, t->h, p.x, p.y, p.w, p.h)) continue;
                // Text keeps its size relative to its rect.
                p.size = t->h > 0 ? t->size * p.h / t->h : t->size;
                if (p.size >= 4) out.push_back(std::move(p));
            }
        }
    }
}

} // namespace ks
