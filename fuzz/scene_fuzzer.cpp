// Scene files: any bytes as assets/scenes/Fuzz.json, loaded the way the game loads a scene. A refusal is
// one or more clear lines naming the file; an accepted scene loads again to the same objects.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "assets_copy.h"
#include "fuzz_support.h"
#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::assets();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto& dir = fuzz::assets();
    fuzz::writeFile(dir / "scenes" / "Fuzz.json",
                    std::string_view(reinterpret_cast<const char*>(data), size));
    thread_local fuzz::EngineCycle engines(200);
    ks::Engine& engine = engines.next();
    std::vector<std::string> errors;
    if (!engine.scenes().loadNow("Fuzz", errors)) {
        fuzz::requireClearLines(errors, {"scenes/Fuzz.json"}, "scene loader");
        return 0;
    }
    fuzz::require(errors.empty(),
                  "scene loader: loaded, yet reported: " + (errors.empty() ? std::string() : errors[0]));
    const std::size_t live = engine.table().liveCount();
    fuzz::require(engine.scenes().loadNow("Fuzz", errors),
                  "scene loader: a loaded scene failed to load again");
    fuzz::require(engine.table().liveCount() == live,
                  "scene loader: loading the scene again changed the number of live objects from " +
                      std::to_string(live) + " to " + std::to_string(engine.table().liveCount()));
    return 0;
}
