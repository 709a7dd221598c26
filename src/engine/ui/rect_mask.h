#pragma once

#include "engine/core/component.h"

namespace ks {

// Clips its descendants to its rect: parts outside are not drawn and cannot be pointed at (a scroll
// view's viewport).
class RectMask : public Component {
public:
    void onCreate() override;
};

} // namespace ks
