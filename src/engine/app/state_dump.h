#pragma once

#include <nlohmann/json.hpp>

namespace ks {

class Engine;

// The runner's dump: scene, frame, clocks, every object with its components' registered fields, the
// class-level fields, the preference store, the log and the sounds played.
nlohmann::json dumpState(Engine& engine);

} // namespace ks
