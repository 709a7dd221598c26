// The Gameplay scene's simulation cost per frame, headless: the level controller, the player's car
// driving forwards, pickups, countdowns, the minimap, UI and physics — everything but pixels and speakers.
#include <benchmark/benchmark.h>

#include "platform/app/run_options.h"
#include "platform/app/runner.h"
#include "platform/core/engine.h"
#include "platform/scene/scene_manager.h"

namespace {

void BM_GameplayFrame(benchmark::State& state) {
    ks::RunOptions o;
    o.assets = KS_SOURCE_ASSETS;
    std::string error;
    auto engine = ks::makeEngine(o, true, error);
    if (!engine) return state.SkipWithError(error.c_str());
    engine->log().setStderr(false);
    engine->prefs().setInt("LVL_Current", static_cast<int>(state.range(0)));
    std::vector<std::string> errors;
    if (!engine->scenes().loadNow("Gameplay", errors)) return state.SkipWithError(errors.front().c_str());
    engine->input().setAxisOverride("Vertical", 0.6f);
    for (int i = 0; i < 30; ++i)
        engine->frame(1.0 / 60);
    for (auto _ : state)
        engine->frame(1.0 / 60);
    state.counters["level"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_GameplayFrame)->Arg(0)->Arg(7)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
