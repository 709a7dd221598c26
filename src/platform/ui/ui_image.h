#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/math/math.h"
#include "platform/ui/unit_interval.h"

namespace ks {

// A picture filling its rect: a texture from assets/textures (none: a plain quad of `color`), tinted
// by `color`. A fill method shows only `fillAmount` of it, from `fillOrigin` (0 left or bottom,
// 1 right or top). Registered for scenes as "Image".
class UiImage : public Component {
public:
    enum class FillMethod { None = 0, Horizontal = 1, Vertical = 2 };
    std::string sprite;
    Color color = Color::white();
    UnitInterval fillAmount = 1.0f;
    FillMethod fillMethod = FillMethod::None;
    int fillOrigin = 0;
    bool raycastTarget = true;

    void onCreate() override;
};

} // namespace ks
