#include "engine/ui/ui_image.h"

#include <algorithm>

#include "engine/scene/component_type.h"
#include "engine/ui/rect_transform.h"

namespace ks {
void UiImage::onCreate() {
    ensureRectTransform(*this);
}

std::vector<UiQuad> sliceQuad(const UiQuad& whole, int tw, int th, const RectOffset& border, float scale) {
    if (tw <= 0 || th <= 0 || !(scale > 0)) return {whole};
    // Borders that do not fit the picture share it in proportion.
    float l = std::max(border.left, 0.0f), r = std::max(border.right, 0.0f);
    float b = std::max(border.bottom, 0.0f), t = std::max(border.top, 0.0f);
    if (l + r > tw) {
        const float k = tw / (l + r);
        l *= k, r *= k;
    }
    if (b + t > th) {
        const float k = th / (b + t);
        b *= k, t *= k;
    }
    // Screen sizes of the corners, shrunk together along an axis too short for both.
    float sl = l * scale, sr = r * scale, sb = b * scale, st = t * scale;
    if (sl + sr > whole.w && sl + sr > 0) {
        const float k = whole.w / (sl + sr);
        sl *= k, sr *= k;
    }
    if (sb + st > whole.h && sb + st > 0) {
        const float k = whole.h / (sb + st);
        sb *= k, st *= k;
    }
    const float xs[4] = {whole.x, whole.x + sl, whole.x + whole.w - sr, whole.x + whole.w};
    const float ys[4] = {whole.y, whole.y + sb, whole.y + whole.h - st, whole.y + whole.h};
    const float us[4] = {0, l / tw, 1 - r / tw, 1};
    const float vs[4] = {0, b / th, 1 - t / th, 1};
    std::vector<UiQuad> out;
    out.reserve(9);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            UiQuad q = whole;
            q.x = xs[i], q.w = xs[i + 1] - xs[i];
            q.y = ys[j], q.h = ys[j + 1] - ys[j];
            q.u0 = us[i], q.u1 = us[i + 1], q.v0 = vs[j], q.v1 = vs[j + 1];
            if (q.w > 0 && q.h > 0 && q.u1 > q.u0 && q.v1 > q.v0) out.push_back(q);
        }
    return out;
}
} // namespace ks

using ks::UiImage;
KS_COMPONENT_NAMED(UiImage, Image) {
    t.field("sprite", &UiImage::sprite);
    t.field("color", &UiImage::color);
    t.field("fillAmount", &UiImage::fillAmount);
    t.field("fillMethod", &UiImage::fillMethod);
    t.field("fillOrigin", &UiImage::fillOrigin);
    t.field("raycastTarget", &UiImage::raycastTarget);
    t.field("border", &UiImage::border);
    t.field("pixelsPerUnit", &UiImage::pixelsPerUnit);
}
