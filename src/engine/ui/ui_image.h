#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/render/draw_list.h"
#include "engine/ui/rect.h"
#include "engine/ui/rect_offset.h"
#include "engine/ui/unit_interval.h"

namespace ks {

// A picture filling its rect: a texture from assets/textures (none: a plain quad of `color`), tinted
// by `color`. A fill method shows only `fillAmount` of it, from `fillOrigin` (0 left or bottom,
// 1 right or top). Registered for scenes as "Image".
//
// A `border` (texture pixels in from each edge; none set: the texture's own, from NAME.json beside
// its picture) draws the picture in nine slices: the corners keep their size, the edges stretch
// along their length and the centre fills, so round corners stay round at any size. `pixelsPerUnit`
// is how many texture pixels make one canvas unit at the corners (0: the texture's own, else 1).
class UiImage : public Component {
public:
    enum class FillMethod { None = 0, Horizontal = 1, Vertical = 2 };
    std::string sprite;
    Color color = Color::white();
    UnitInterval fillAmount = 1.0f;
    FillMethod fillMethod = FillMethod::None;
    int fillOrigin = 0;
    bool raycastTarget = true;
    RectOffset border;
    float pixelsPerUnit = 0;

    bool hasBorder() const {
        return border.left > 0 || border.right > 0 || border.top > 0 || border.bottom > 0;
    }

    void onCreate() override;
};

// Cuts a quad (its rect in pixels, its texture coordinates covering the whole texture) into the nine
// slices of `border` (texture pixels): corners `border * scale` pixels across, where `scale` is screen
// pixels per texture pixel. Corners that do not fit shrink together so they meet. Slices of zero size
// are left out.
std::vector<UiQuad> sliceQuad(const UiQuad& whole, int textureWidth, int textureHeight,
                              const RectOffset& border, float scale);

} // namespace ks
