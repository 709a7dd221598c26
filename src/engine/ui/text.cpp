#include "engine/ui/text.h"

#include "engine/scene/component_type.h"
#include "engine/ui/rect_transform.h"

namespace ks {
void Text::onCreate() {
    ensureRectTransform(*this);
}
} // namespace ks

using ks::Text;
KS_COMPONENT(Text) {
    t.field("text", &Text::text);
    t.field("fontSize", &Text::fontSize);
    t.field("color", &Text::color);
    t.field("alignment", &Text::alignment);
    t.field("wrap", &Text::wrap);
    t.field("bold", &Text::bold);
    t.field("raycastTarget", &Text::raycastTarget);
    t.handler("setText", &Text::setText);
}
