#include "packages/minimap/minimap_obstacles.h"

#include <algorithm>
#include <cmath>

#include "packages/minimap/minimap.h"
#include "platform/core/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/scene/component_type.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_image.h"

namespace minimap {

namespace {
// The object's footprint on the ground in metres, along its own x and z axes.
ks::Vector2 footprintOf(const ks::SceneObject& o) {
    if (const auto* box = o.getComponent<ks::BoxCollider>()) {
        ks::Vector3 s = o.transform().lossyScale();
        return {std::fabs(box->size.x * s.x), std::fabs(box->size.z * s.z)};
    }
    if (const auto* c = o.getComponent<ks::Collider>()) {
        ks::Bounds b = c->bounds();
        return {b.extents.x * 2, b.extents.z * 2};
    }
    ks::Vector3 s = o.transform().lossyScale();
    return {std::fabs(s.x), std::fabs(s.z)};
}

float headingOf(ks::Vector3 f) {
    if (std::fabs(f.x) < 1e-6f && std::fabs(f.z) < 1e-6f) return 0;
    return std::atan2(f.x, f.z) * ks::mathf::Rad2Deg;
}
} // namespace

void MinimapObstacles::rescan() {
    shapes_.clear();
    for (ks::SceneObject* o : engine().findAllWithTag(tag)) {
        if (static_cast<int>(shapes_.size()) >= maxShapes) break;
        shapes_.push_back({ks::Ref<ks::SceneObject>(o), footprintOf(*o)});
    }
}

ks::SceneObject& MinimapObstacles::shapeObject(std::size_t i) {
    while (pool_.size() <= i) {
        ks::SceneObject& o = engine().createObject("Obstacle", &transform());
        auto& r = o.addComponent<ks::RectTransform>();
        r.anchorMin = r.anchorMax = r.pivot = {0.5f, 0.5f};
        auto& img = o.addComponent<ks::UiImage>();
        img.sprite = sprite;
        img.color = color;
        img.raycastTarget = false;
        pool_.emplace_back(&o);
    }
    return *pool_[i];
}

void MinimapObstacles::onLateUpdate() {
    sinceScan_ += engine().time().unscaledDeltaTime();
    if (sinceScan_ >= rescanEvery) {
        sinceScan_ = 0;
        rescan();
    }
    Minimap* m = minimap.get();
    if (!m) {
        m = sceneObject().getComponentInParent<Minimap>();
        minimap = ks::Ref<Minimap>(m);
    }
    const ks::RectTransform* area = getComponent<ks::RectTransform>();
    std::size_t used = 0;
    if (m && area) {
        const ks::Rect r = area->rect();
        const float radius = std::max(m->viewRadius, 1e-3f);
        const float unitsPerMetre = r.w * 0.5f / radius;
        for (const Shape& s : shapes_) {
            const ks::SceneObject* t = s.target.get();
            if (!t || !t->activeInHierarchy()) continue;
            ks::Vector2 p = m->toMap(t->transform().position());
            const ks::Vector2 size{std::max(s.footprint.x * unitsPerMetre, minSize),
                                   std::max(s.footprint.y * unitsPerMetre, minSize)};
            // Past the rim (with slack for a long wall half in view): the object's RectMask cuts the rest.
            if (std::fabs(p.x) > 1.5f || std::fabs(p.y) > 1.5f) continue;
            ks::SceneObject& o = shapeObject(used++);
            o.setActive(true);
            auto* rt = o.getComponent<ks::RectTransform>();
            rt->anchoredPosition = {p.x * r.w * 0.5f, p.y * r.h * 0.5f};
            rt->sizeDelta = size;
            // Turned as the obstacle stands relative to the map's up.
            float turn = headingOf(t->transform().forward()) - m->mapHeading();
            o.transform().setLocalRotation(ks::Quaternion::euler(0, 0, -turn));
        }
    }
    for (std::size_t i = used; i < pool_.size(); ++i)
        if (ks::SceneObject* o = pool_[i].get()) o->setActive(false);
    shown_ = used;
}

} // namespace minimap

using minimap::MinimapObstacles;
KS_COMPONENT(MinimapObstacles) {
    t.field("minimap", &MinimapObstacles::minimap);
    t.field("tag", &MinimapObstacles::tag);
    t.field("color", &MinimapObstacles::color);
    t.field("sprite", &MinimapObstacles::sprite);
    t.field("minSize", &MinimapObstacles::minSize);
    t.field("rescanEvery", &MinimapObstacles::rescanEvery);
    t.field("maxShapes", &MinimapObstacles::maxShapes);
}
