#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/subsystem.h"
#include "engine/input/input.h"

namespace ks {

// The named axes, as assets/input.json gives them:
//   {"axes": [{"name": "Horizontal", "positive": ["RightArrow", "D"], "negative": ["LeftArrow", "A"],
//              "gravity": 3, "sensitivity": 3, "dead": 0.001, "snap": true},
//             {"name": "Mouse X", "source": "mouseX", "scale": 0.1}]}
// "source" is "keys" (the default), "mouseX", "mouseY" or "wheel"; a value left out keeps AxisConfig's
// default; key names are those of input scripts. On failure `out` is left as it was and `error` is one
// line naming the file and the place.
bool loadAxisConfig(const std::filesystem::path& file, std::vector<AxisConfig>& out, std::string& error);
bool parseAxisConfig(const std::string& text, const std::string& fileName, std::vector<AxisConfig>& out,
                     std::string& error);

// Reads the assets folder's input.json into the input service when the engine is made; a missing file
// keeps the built-in axes, a bad one too (with one error line in the log).
class InputConfigLoader : public Subsystem {
public:
    explicit InputConfigLoader(Engine& engine);
    const char* name() const override { return "input config"; }
};

} // namespace ks
