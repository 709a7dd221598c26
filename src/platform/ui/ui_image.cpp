#include "platform/ui/ui_image.h"

#include "platform/scene/component_type.h"
#include "platform/ui/rect_transform.h"

namespace ks {
void UiImage::onCreate() {
    ensureRectTransform(*this);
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
}
