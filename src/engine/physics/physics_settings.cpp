#include "engine/physics/physics_settings.h"

#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/physics/layer_matrix.h"

namespace ks {

PhysicsSettings readPhysicsSettings(const nlohmann::json& settings, const std::string& fileName,
                                    std::vector<std::string>& errors) {
    PhysicsSettings out;
    if (!settings.is_object()) return out;
    auto fail = [&](const std::string& where, const std::string& what) {
        errors.push_back(fileName + ": settings." + where + ": " + what);
    };
    if (auto g = settings.find("gravity"); g != settings.end()) {
        bool ok = g->is_array() && g->size() == 3;
        for (std::size_t i = 0; ok && i < 3; ++i)
            ok = (*g)[i].is_number() && std::isfinite((*g)[i].get<double>());
        if (ok)
            out.gravity = {(*g)[0].get<float>(), (*g)[1].get<float>(), (*g)[2].get<float>()};
        else
            fail("gravity", "expected [x, y, z] of finite numbers; keeping (0, -9.81, 0)");
    }
    if (auto list = settings.find("ignoreLayerCollisions"); list != settings.end()) {
        if (!list->is_array()) {
            fail("ignoreLayerCollisions", "expected a list of layer pairs [[a, b], ...]");
            return out;
        }
        for (std::size_t i = 0; i < list->size(); ++i) {
            const auto& p = (*list)[i];
            auto layer = [](const nlohmann::json& v) {
                return v.is_number_integer() && v.get<std::int64_t>() >= 0 &&
                       v.get<std::int64_t>() < kLayerCount;
            };
            if (!p.is_array() || p.size() != 2 || !layer(p[0]) || !layer(p[1])) {
                fail("ignoreLayerCollisions[" + std::to_string(i) + "]",
                     "expected [a, b] with layers 0 to 31");
                continue;
            }
            out.ignoredLayerPairs.emplace_back(p[0].get<int>(), p[1].get<int>());
        }
    }
    return out;
}

} // namespace ks
