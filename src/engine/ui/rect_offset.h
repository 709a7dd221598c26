#pragma once

#include "engine/scene/field_codec.h"

namespace ks {

// Space kept inside a rect's edges (a layout group's padding), in canvas units.
struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
};

// Written {"left": .., "right": .., "top": .., "bottom": ..} (any may be left out) or [left, right, top,
// bottom].
template <> struct FieldCodec<RectOffset> : detail::CopyPlain<RectOffset> {
    static constexpr const char* name = "rect offset";
    static void read(const nlohmann::json& j, RectOffset& v, LoadContext& ctx) {
        if (j.is_array()) {
            float f[4];
            if (detail::readFloats(j, f, 4, ctx, "[left, right, top, bottom]")) v = {f[0], f[1], f[2], f[3]};
            return;
        }
        if (!j.is_object())
            return ctx.error("expected {\"left\", \"right\", \"top\", \"bottom\"} or a list of 4");
        RectOffset out = v;
        for (auto it = j.begin(); it != j.end(); ++it) {
            float* slot = it.key() == "left"     ? &out.left
                          : it.key() == "right"  ? &out.right
                          : it.key() == "top"    ? &out.top
                          : it.key() == "bottom" ? &out.bottom
                                                 : nullptr;
            if (!slot) return ctx.error("unknown edge \"" + it.key() + "\"");
            if (!it.value().is_number()) return ctx.error("\"" + it.key() + "\": expected a number");
            *slot = it.value().get<float>();
        }
        v = out;
    }
    static nlohmann::json write(const RectOffset& v) {
        return {{"left", v.left}, {"right", v.right}, {"top", v.top}, {"bottom", v.bottom}};
    }
};

} // namespace ks
