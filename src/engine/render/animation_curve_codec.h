#pragma once

#include <algorithm>

#include "engine/render/animation_curve.h"
#include "engine/scene/field_codec.h"

namespace ks {

// Curves are written as a list of keys: [time, value] or [time, value, inTangent, outTangent].
template <> struct FieldCodec<AnimationCurve> : detail::CopyPlain<AnimationCurve> {
    static constexpr const char* name = "curve";
    static void read(const nlohmann::json& j, AnimationCurve& v, LoadContext& ctx) {
        if (!j.is_array()) return ctx.error("expected a list of keys [time, value, inTangent, outTangent]");
        v.keys.clear();
        for (const auto& k : j) {
            if (!k.is_array() || (k.size() != 2 && k.size() != 4))
                return ctx.error("each key is [time, value] or [time, value, inTangent, outTangent]");
            float f[4] = {0, 0, 0, 0};
            if (!detail::readFloats(k, f, static_cast<int>(k.size()), ctx, "numbers")) return;
            v.keys.push_back({f[0], f[1], f[2], f[3]});
        }
        std::stable_sort(v.keys.begin(), v.keys.end(),
                         [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    }
    static nlohmann::json write(const AnimationCurve& v) {
        nlohmann::json a = nlohmann::json::array();
        for (const Keyframe& k : v.keys)
            a.push_back({k.time, k.value, k.inTangent, k.outTangent});
        return a;
    }
};

} // namespace ks
