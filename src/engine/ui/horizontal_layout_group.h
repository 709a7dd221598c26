#pragma once

#include "engine/core/component.h"
#include "engine/ui/rect.h"
#include "engine/ui/rect_offset.h"

namespace ks {

// Places its active children in a row, left to right, `spacing` apart inside the padding. Children
// keep their sizes unless controlChildSize; with childForceExpand the spare width is shared out
// among the children's slots. childAlignment (0..8, as Text) places the row and each child in its slot.
class HorizontalLayoutGroup : public Component {
public:
    float spacing = 0;
    RectOffset padding;
    int childAlignment = 0;
    bool childForceExpand = true;
    bool controlChildSize = false;

    // Sets the children's anchors, positions (and sizes) for a parent rect (the layout pass calls it).
    void arrange(const Rect& parentRect);

    void onCreate() override;
};

} // namespace ks
