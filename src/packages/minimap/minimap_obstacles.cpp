#include "packages/minimap/minimap_obstacles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/scene/component_type.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"
#include "packages/minimap/minimap.h"

namespace minimap {

namespace {
// The object's footprint on the ground in metres, along its own x and z axes.
ks::Vector2 footprintOf(const ks::SceneObject& o) {
    // Box size times scale, so a box 2 wide at scale 1.5 measures 3. A mirrored object has a
    // negative scale, hence the absolute values.
    if (const auto* box = o.getComponent<ks::BoxCollider>()) {
        ks::Vector3 s = o.transform().lossyScale();
        return {std::fabs(box->size.x * s.x), std::fabs(box->size.z * s.z)};
    }
    if (const auto* c = o.getComponent<ks::Collider>()) {
        ks::Bounds b = c->bounds();
        return {b.extents.x * 2, b.extents.z * 2};
    }
    // With no collider the scale itself is taken as the size, which fits a shape one unit across.
    ks::Vector3 s = o.transform().lossyScale();
    return {std::fabs(s.x), std::fabs(s.z)};
}

// Cuts the segment a..b (map coordinates) to the map's square, -1..1 both ways; false when none of it
// lies inside.
bool clipToSquare(ks::Vector2& a, ks::Vector2& b) {
    // t0 and t1 mark the kept part as fractions of the way from a to b, and each of the four sides
    // can only narrow it. For (-2, 0) to (0, 0) the left side has num -1 and den -2, so t0 becomes
    // 0.5 and a moves to (-1, 0).
    float t0 = 0, t1 = 1;
    const float d[2] = {b.x - a.x, b.y - a.y}, p0[2] = {a.x, a.y};
    for (int k = 0; k < 2; ++k) {
        for (float side : {-1.0f, 1.0f}) {
            // Inside where side * (p0 + t d) <= 1.
            const float num = 1 - side * p0[k], den = side * d[k];
            // The segment runs along this side, so there is no crossing to divide for: it lies
            // wholly within the side or wholly beyond it.
            if (std::fabs(den) < 1e-9f) {
                if (num < 0) return false;
                continue;
            }
            const float t = num / den;
            // Heading out through the side limits the end of the kept part; heading in through it
            // limits the start.
            if (den > 0)
                t1 = std::min(t1, t);
            else
                t0 = std::max(t0, t);
        }
    }
    if (t0 > t1) return false;
    // The formula for b needs the old start, which the line for a overwrites.
    const ks::Vector2 start = a;
    a = {start.x + d[0] * t0, start.y + d[1] * t0};
    b = {start.x + d[0] * t1, start.y + d[1] * t1};
    return true;
}

// Degrees from +z towards +x; a direction that is nearly vertical has no heading and counts as 0.
float headingOf(ks::Vector3 f) {
    if (std::fabs(f.x) < 1e-6f && std::fabs(f.z) < 1e-6f) return 0;
    return std::atan2(f.x, f.z) * ks::mathf::Rad2Deg;
}
} // namespace

bool MinimapObstacles::skipped(const ks::SceneObject& o) const {
    for (const ks::Transform* t = &o.transform(); t; t = t->parent())
        for (const ks::Ref<ks::SceneObject>& root : skipUnder)
            if (root.get() == &t->sceneObject()) return true;
    return false;
}

void MinimapObstacles::rescan() {
    shapes_.clear();
    for (ks::SceneObject* o : engine().findAllWithTag(tag)) {
        if (static_cast<int>(shapes_.size()) >= maxShapes) break;
        if (skipped(*o)) continue;
        shapes_.push_back({ks::Ref<ks::SceneObject>(o), footprintOf(*o)});
    }
}

// Returns picture i, first growing the pool up to it. Anchors and pivot sit at the centre, so
// anchoredPosition is the distance between the centres of picture and map. Sprite and color are
// set only on creation, so a later change to them does not reach pictures already made.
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
    // Unscaled time keeps the rescans going while the time scale is 0.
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
        // Half the map's width covers one view radius: 200 units wide with a radius of 40 gives
        // 2.5 units a metre, so a 4 m side is drawn 10 long.
        const float unitsPerMetre = r.w * 0.5f / radius;
        for (const Shape& s : shapes_) {
            const ks::SceneObject* t = s.target.get();
            // A target can vanish or be switched off between rescans, so it is checked in each
            // frame.
            if (!t || !t->activeInHierarchy()) continue;
            ks::Vector2 size{s.footprint.x * unitsPerMetre, s.footprint.y * unitsPerMetre};
            // Bigger than the whole map both ways (a catch slab under the world): ground, not an obstacle.
            if (size.x >= r.w && size.y >= r.h) continue;
            // The obstacle as a segment along its longer side, cut to the map's square, so a long wall
            // turned on the map stops at the rim instead of spilling over the frame.
            const bool alongX = s.footprint.x >= s.footprint.y;
            const ks::Vector3 axis = alongX ? t->transform().right() : t->transform().forward();
            const float half = (alongX ? s.footprint.x : s.footprint.y) * 0.5f;
            const ks::Vector3 centre = t->transform().position();
            ks::Vector2 a = m->toMap(centre - axis * half), b = m->toMap(centre + axis * half);
            if (!clipToSquare(a, b)) continue;
            const ks::Vector2 mid{(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f};
            // Measured after the cut, and it replaces only the longer side. Ends at (-1, 0) and
            // (0, 0) on a map 200 wide give a length of 100, centred at -50.
            const float length = std::hypot((b.x - a.x) * r.w * 0.5f, (b.y - a.y) * r.h * 0.5f);
            (alongX ? size.x : size.y) = length;
            // Keeps thin obstacles from shrinking to an invisible line.
            size = {std::max(size.x, minSize), std::max(size.y, minSize)};
            // used moves on only for shapes that are drawn, so skipped ones leave no gaps and the
            // tail of the pool is what gets hidden below.
            ks::SceneObject& o = shapeObject(used++);
            o.setActive(true);
            auto* rt = o.getComponent<ks::RectTransform>();
            rt->anchoredPosition = {mid.x * r.w * 0.5f, mid.y * r.h * 0.5f};
            rt->sizeDelta = size;
            // Turned as the obstacle stands relative to the map's up.
            float turn = headingOf(t->transform().forward()) - m->mapHeading();
            // Headings grow clockwise as seen from above, while a turn about z grows
            // counter-clockwise on the screen, hence the minus sign.
            o.transform().setLocalRotation(ks::Quaternion::euler(0, 0, -turn));
        }
    }
    // With no minimap or no rect used is still 0, so this hides the whole pool.
    for (std::size_t i = used; i < pool_.size(); ++i)
        if (ks::SceneObject* o = pool_[i].get()) o->setActive(false);
    shown_ = used;
}

} // namespace minimap

using minimap::MinimapObstacles;
KS_COMPONENT(MinimapObstacles) {
    t.field("minimap", &MinimapObstacles::minimap);
    t.field("tag", &MinimapObstacles::tag);
    t.field("skipUnder", &MinimapObstacles::skipUnder);
    t.field("color", &MinimapObstacles::color);
    t.field("sprite", &MinimapObstacles::sprite);
    t.field("minSize", &MinimapObstacles::minSize);
    t.field("rescanEvery", &MinimapObstacles::rescanEvery);
    t.field("maxShapes", &MinimapObstacles::maxShapes);
}
