#pragma once

#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/math/math.h"

namespace ks {

// The physics part of a scene's "settings": {"gravity": [x, y, z], "ignoreLayerCollisions": [[a, b], ...]}.
struct PhysicsSettings {
    Vector3 gravity{0, -9.81f, 0};
    std::vector<std::pair<int, int>> ignoredLayerPairs;
};

// A bad value keeps its default and adds one line naming the file and the key to `errors`.
PhysicsSettings readPhysicsSettings(const nlohmann::json& settings, const std::string& fileName,
                                    std::vector<std::string>& errors);

} // namespace ks
