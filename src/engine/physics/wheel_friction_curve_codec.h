#pragma once

#include "engine/physics/wheel_friction_curve.h"
#include "engine/scene/field_codec.h"

namespace ks {

// A friction curve is written as an object with any of its five numbers; the others keep their value.
template <> struct FieldCodec<WheelFrictionCurve> : detail::CopyPlain<WheelFrictionCurve> {
    static constexpr const char* name = "frictionCurve";
    static void read(const nlohmann::json& j, WheelFrictionCurve& v, LoadContext& ctx) {
        if (!j.is_object())
            return ctx.error(
                "expected {\"extremumSlip\", \"extremumValue\", \"asymptoteSlip\", \"asymptoteValue\", "
                "\"stiffness\"}");
        WheelFrictionCurve c = v;
        for (auto it = j.begin(); it != j.end(); ++it) {
            float* slot = it.key() == "extremumSlip"     ? &c.extremumSlip
                          : it.key() == "extremumValue"  ? &c.extremumValue
                          : it.key() == "asymptoteSlip"  ? &c.asymptoteSlip
                          : it.key() == "asymptoteValue" ? &c.asymptoteValue
                          : it.key() == "stiffness"      ? &c.stiffness
                                                         : nullptr;
            if (!slot) return ctx.error("unknown friction-curve key \"" + it.key() + "\"");
            if (!it.value().is_number()) return ctx.error("\"" + it.key() + "\" must be a number");
            *slot = it.value().get<float>();
        }
        v = c;
    }
    static nlohmann::json write(const WheelFrictionCurve& v) {
        return {{"extremumSlip", v.extremumSlip},
                {"extremumValue", v.extremumValue},
                {"asymptoteSlip", v.asymptoteSlip},
                {"asymptoteValue", v.asymptoteValue},
                {"stiffness", v.stiffness}};
    }
};

} // namespace ks
