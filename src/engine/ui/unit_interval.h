#pragma once

#include <algorithm>
#include <cmath>

#include "engine/scene/field_codec.h"

namespace ks {

// A float that always stays within 0..1 (fill amounts): assignments are clamped, reads give a float.
class UnitInterval {
public:
    UnitInterval(float v = 0) { *this = v; }
    UnitInterval& operator=(float v) {
        v_ = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
        return *this;
    }
    UnitInterval& operator+=(float d) { return *this = v_ + d; }
    UnitInterval& operator-=(float d) { return *this = v_ - d; }
    operator float() const { return v_; }
    float value() const { return v_; }

private:
    float v_ = 0;
};

template <> struct FieldCodec<UnitInterval> : detail::CopyPlain<UnitInterval> {
    static constexpr const char* name = "float 0..1";
    static void read(const nlohmann::json& j, UnitInterval& v, LoadContext& ctx) {
        if (!j.is_number()) return ctx.error("expected a number");
        v = j.get<float>();
    }
    static nlohmann::json write(const UnitInterval& v) { return v.value(); }
};

} // namespace ks
