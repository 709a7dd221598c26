#include "packages/minimap/minimap_marker.h"

#include <algorithm>
#include <cmath>

#include "packages/minimap/minimap.h"
#include "packages/minimap/screen_direction.h"
#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_image.h"

namespace minimap {

// Keeps what it finds in minimap, so the search runs again only while that reference yields
// nothing. Returns null when the scene has no minimap.
Minimap* MinimapMarker::map() {
    if (Minimap* m = minimap.get()) return m;
    Minimap* m = sceneObject().getComponentInParent<Minimap>();
    if (!m) m = engine().findComponent<Minimap>();
    minimap = ks::Ref<Minimap>(m);
    return m;
}

void MinimapMarker::show(bool on) {
    showing_ = on;
    // Switches the image and not the object, so this component stays active and can show the
    // marker again later.
    if (ks::UiImage* image = getComponent<ks::UiImage>()) image->setEnabled(on);
}

void MinimapMarker::onStart() {
    // Placed from the parent's centre.
    if (ks::RectTransform* r = getComponent<ks::RectTransform>()) r->anchorMin = r->anchorMax = {0.5f, 0.5f};
}

void MinimapMarker::onLateUpdate() {
    Minimap* m = map();
    ks::SceneObject* t = tracked_.resolve(engine(), target, targetTag);
    // The map's own target is used only when neither a target nor a tag is set; one that is set
    // but finds nothing hides the marker.
    if (!t && targetTag.empty() && target.empty() && m) t = m->target.get();
    if (!m || !t) return show(false);
    show(true);

    ks::Vector2 p = m->toMap(t->transform().position());
    if (clampToEdge) {
        float edge = std::clamp(edgeInset, 0.0f, 1.0f);
        float far = std::max(std::fabs(p.x), std::fabs(p.y));
        // Both coordinates shrink by the same factor, so the direction from the centre is kept:
        // (2, 1) with an edge of 0.92 becomes (0.92, 0.46).
        if (far > edge) p = p * (edge / far);
    }
    mapPosition_ = p;

    if (ks::RectTransform* r = getComponent<ks::RectTransform>()) {
        ks::SceneObject* parent = sceneObject().parent();
        ks::RectTransform* pr = parent ? parent->getComponent<ks::RectTransform>() : nullptr;
        ks::Rect area = pr ? pr->rect() : ks::Rect{};
        // A coordinate of 1 is half the parent's size from its centre, so 0.5 on a parent 200 wide
        // is 50.
        r->anchoredPosition = {p.x * area.w * 0.5f, p.y * area.h * 0.5f};
    }
    if (rotateWithTarget) {
        // The target's heading measured from the map's up, clockwise on the map as seen from above.
        ks::Vector3 f = t->transform().forward();
        // A target heading 90 on a map heading 30 gives 60, which points along about (0.87, 0.5),
        // right and up.
        float heading = std::atan2(f.x, f.z) * ks::mathf::Rad2Deg - m->mapHeading();
        float h = heading * ks::mathf::Deg2Rad;
        transform().setLocalRotation(pointAlong({std::sin(h), std::cos(h)}));
    }
}

} // namespace minimap

using minimap::MinimapMarker;
KS_COMPONENT(MinimapMarker) {
    t.field("minimap", &MinimapMarker::minimap);
    t.field("target", &MinimapMarker::target);
    t.field("targetTag", &MinimapMarker::targetTag);
    t.field("clampToEdge", &MinimapMarker::clampToEdge);
    t.field("edgeInset", &MinimapMarker::edgeInset);
    t.field("rotateWithTarget", &MinimapMarker::rotateWithTarget);
}
