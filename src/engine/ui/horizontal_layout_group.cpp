#include "engine/ui/horizontal_layout_group.h"

#include <algorithm>
#include <vector>

#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_layout.h"

namespace ks {

void HorizontalLayoutGroup::onCreate() {
    ensureRectTransform(*this);
}

void HorizontalLayoutGroup::arrange(const Rect& parent) {
    std::vector<RectTransform*> kids;
    for (Transform* t : transform().children())
        if (t->sceneObject().activeInHierarchy())
            if (RectTransform* r = t->sceneObject().getComponent<RectTransform>()) kids.push_back(r);
    if (kids.empty()) return;

    const float innerW = parent.w - padding.left - padding.right;
    const float innerH = parent.h - padding.top - padding.bottom;
    const int n = static_cast<int>(kids.size());
    std::vector<float> widths, heights;
    float total = spacing * static_cast<float>(n - 1);
    for (RectTransform* r : kids) {
        Rect cr = uilayout::rectIn(uilayout::valuesOf(r->sceneObject()), parent);
        widths.push_back(cr.w);
        heights.push_back(controlChildSize && childForceExpand ? innerH : cr.h);
        total += cr.w;
    }
    const float spare = std::max(0.0f, innerW - total);
    const float perSlot = childForceExpand ? spare / static_cast<float>(n) : 0.0f;
    const float alignH = static_cast<float>(std::clamp(childAlignment, 0, 8) % 3) * 0.5f;
    const float alignV = static_cast<float>(std::clamp(childAlignment, 0, 8) / 3) * 0.5f; // 0 top .. 1 bottom
    float x = padding.left + (childForceExpand ? 0.0f : spare * alignH);
    for (int i = 0; i < n; ++i) {
        RectTransform& r = *kids[static_cast<std::size_t>(i)];
        float slot = widths[static_cast<std::size_t>(i)] + perSlot;
        float w = controlChildSize ? slot : widths[static_cast<std::size_t>(i)];
        float h = heights[static_cast<std::size_t>(i)];
        float left = x + (slot - w) * alignH;
        float top = padding.top + (innerH - h) * alignV;
        // Anchored at the parent's top-left corner, the pivot measured from there.
        r.anchorMin = r.anchorMax = {0, 1};
        r.sizeDelta = {w, h};
        r.anchoredPosition = {left + r.pivot.x * w, -top - (1 - r.pivot.y) * h};
        x += slot + spacing;
    }
}

} // namespace ks

using ks::HorizontalLayoutGroup;
KS_COMPONENT(HorizontalLayoutGroup) {
    t.field("spacing", &HorizontalLayoutGroup::spacing);
    t.field("padding", &HorizontalLayoutGroup::padding);
    t.field("childAlignment", &HorizontalLayoutGroup::childAlignment);
    t.field("childForceExpand", &HorizontalLayoutGroup::childForceExpand);
    t.field("controlChildSize", &HorizontalLayoutGroup::controlChildSize);
}
