#include "packages/minimap/guide_arrow.h"

#include <algorithm>
#include <cmath>

#include "packages/minimap/screen_direction.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/scene/component_type.h"
#include "engine/ui/rect_transform.h"

namespace minimap {

void GuideArrow::hide() {
    pointing_ = false;
    if (ks::SceneObject* a = arrow.get()) a->setActive(false);
}

void GuideArrow::onLateUpdate() {
    ks::SceneObject* t = tracked_.resolve(engine(), target, targetTag);
    ks::Camera* cam = camera.get() ? camera.get() : ks::Camera::main(engine());
    if (!t || !cam) return hide();

    const ks::Input& in = engine().input();
    float w = static_cast<float>(in.screenWidth()), h = static_cast<float>(in.screenHeight());
    ks::Vector3 s = cam->worldToScreenPoint(t->transform().position());
    bool inFront = s.z > 0;
    if (inFront && s.x >= screenMargin && s.x <= w - screenMargin && s.y >= screenMargin &&
        s.y <= h - screenMargin)
        return hide();

    // Measured from the screen's centre: on a 1920 by 1080 screen a target projected to (2400,
    // 540) gives (1440, 0), which becomes the direction (1, 0).
    ks::Vector2 d{s.x - w * 0.5f, s.y - h * 0.5f};
    // Behind the camera the projection comes out mirrored through the centre.
    if (!inFront) d = ks::Vector2{-d.x, -d.y};
    if (std::fabs(d.x) < 1e-3f && std::fabs(d.y) < 1e-3f) d = {0, -1}; // straight behind: point down
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    direction_ = {d.x / len, d.y / len};
    pointing_ = true;

    ks::SceneObject& a = *arrow;
    a.setActive(true);
    a.transform().setLocalRotation(pointAlong(direction_));
    ks::RectTransform* r = a.getComponent<ks::RectTransform>();
    ks::RectTransform* area = getComponent<ks::RectTransform>();
    // Without both rects the arrow is still shown and turned, but keeps its place.
    if (!r || !area) return;
    // On the rim of this object's rect, inset by the margin, where the direction leaves it.
    ks::Rect rect = area->rect();
    float hx = std::max(rect.w * 0.5f - edgeMargin, 0.0f), hy = std::max(rect.h * 0.5f - edgeMargin, 0.0f);
    // The side met first wins. With hx 890, hy 470 and direction (0.8, 0.6) the sides are 1112.5
    // and 783.3 away, so the arrow sits at about (626.7, 470) on the top edge. The 1e30 stops a
    // side that the direction hardly approaches from being picked.
    float k = std::min(std::fabs(direction_.x) > 1e-6f ? hx / std::fabs(direction_.x) : 1e30f,
                       std::fabs(direction_.y) > 1e-6f ? hy / std::fabs(direction_.y) : 1e30f);
    r->anchorMin = r->anchorMax = {0.5f, 0.5f};
    r->anchoredPosition = {direction_.x * k, direction_.y * k};
}

} // namespace minimap

using minimap::GuideArrow;
KS_COMPONENT(GuideArrow) {
    t.field("arrow", &GuideArrow::arrow).required();
    t.field("target", &GuideArrow::target);
    t.field("targetTag", &GuideArrow::targetTag);
    t.field("camera", &GuideArrow::camera);
    t.field("screenMargin", &GuideArrow::screenMargin);
    t.field("edgeMargin", &GuideArrow::edgeMargin);
}
