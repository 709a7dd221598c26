// Template files: any bytes as a template, copied twice into a scene. A refusal is one or more clear
// lines naming the template or the scene that uses it. Each input gets a template name of its own, as
// the engine keeps every template it has built.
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
    thread_local fuzz::EngineCycle engines(200);
    static unsigned serial = 0;
    const auto& dir = fuzz::assets();
    const std::string name = "Fuzz" + std::to_string(serial++);
    const auto file = dir / "templates" / (name + ".json");
    fuzz::writeFile(file, std::string_view(reinterpret_cast<const char*>(data), size));
    fuzz::writeFile(dir / "scenes" / "UsesFuzz.json", R"({"objects": [{"template": ")" + name +
                                                          R"(", "name": "A"}, {"template": ")" + name +
                                                          R"(", "name": "B", "position": [1, 2, 3]}]})");
    ks::Engine& engine = engines.next();
    std::vector<std::string> errors;
    const bool loaded = engine.scenes().loadNow("UsesFuzz", errors);
    std::filesystem::remove(file);
    if (!loaded) {
        fuzz::requireClearLines(errors, {"templates/" + name + ".json", "scenes/UsesFuzz.json"},
                                "template loader");
        return 0;
    }
    fuzz::require(errors.empty(),
                  "template loader: loaded, yet reported: " + (errors.empty() ? std::string() : errors[0]));
    fuzz::require(engine.findByPath("A") && engine.findByPath("B"), "template loader: a copy is missing");
    return 0;
}
