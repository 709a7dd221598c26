/*
 * Makes sure a mask's object has a RectTransform; it registers no fields.
 */
#include "platform/ui/rect_mask.h"

#include "platform/scene/component_type.h"
#include "platform/ui/rect_transform.h"

namespace ks {
void RectMask::onCreate() {
    ensureRectTransform(*this);
}
} // namespace ks

using ks::RectMask;
KS_COMPONENT(RectMask) {}
