#include "engine/ui/rect_mask.h"

#include "engine/scene/component_type.h"
#include "engine/ui/rect_transform.h"

namespace ks {
void RectMask::onCreate() {
    ensureRectTransform(*this);
}
} // namespace ks

using ks::RectMask;
KS_COMPONENT(RectMask) {}
