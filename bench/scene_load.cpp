// The load time of every shipped scene (the build list and the examples), by name from the source
// assets, headless with every service. The timed loads repeat in one engine, so templates are already
// built; the counter first_load_ms is the first load in a fresh engine, which builds them too.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <set>

#include "engine/app/run_options.h"
#include "engine/app/runner.h"
#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"

namespace {

std::unique_ptr<ks::Engine> sourceEngine(std::string& error) {
    ks::RunOptions o;
    o.assets = KS_SOURCE_ASSETS;
    auto engine = ks::makeEngine(o, true, error);
    if (engine) engine->log().setStderr(false);
    return engine;
}

void loadScene(benchmark::State& state, const std::string& name) {
    std::string error;
    auto engine = sourceEngine(error);
    if (!engine) return state.SkipWithError(error.c_str());
    std::vector<std::string> errors;
    const auto t0 = std::chrono::steady_clock::now();
    const bool loaded = engine->scenes().loadNow(name, errors);
    const double firstMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (!loaded) return state.SkipWithError((name + ": " + (errors.empty() ? "" : errors.front())).c_str());
    for (auto _ : state) {
        if (!engine->scenes().loadNow(name, errors)) {
            state.SkipWithError((name + ": " + (errors.empty() ? "" : errors.front())).c_str());
            break;
        }
    }
    state.counters["first_load_ms"] = firstMs;
    state.counters["objects"] = static_cast<double>(engine->sceneObjects().size());
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::string error;
    auto engine = sourceEngine(error);
    if (!engine) {
        std::fprintf(stderr, "scene_load: %s\n", error.c_str());
        return 1;
    }
    // Every scene file, which covers the build list; a build-list name without a file is an error.
    const std::vector<std::string> names = engine->scenes().allSceneNames();
    const std::set<std::string> files(names.begin(), names.end());
    for (const std::string& name : engine->scenes().buildList())
        if (!files.count(name)) {
            std::fprintf(stderr, "scene_load: scenes/build.json: \"%s\" has no scene file\n", name.c_str());
            return 1;
        }
    engine.reset();
    for (const std::string& name : names)
        benchmark::RegisterBenchmark(("BM_LoadShippedScene/" + name).c_str(), [name](benchmark::State& s) {
            loadScene(s, name);
        })->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
