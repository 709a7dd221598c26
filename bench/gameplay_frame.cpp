// The Gameplay scene's simulation cost per frame, headless: the level controller, the player's car
// driving forwards, pickups, countdowns, the minimap, UI and physics — everything but pixels and speakers.
// Each repetition also drives the level twice from a fresh engine and checks both runs end in one state.
#include <benchmark/benchmark.h>

#include "determinism.h"
#include "engine/app/run_options.h"
#include "engine/app/runner.h"
#include "engine/app/state_hash.h"
#include "engine/core/engine.h"
#include "engine/scene/scene_manager.h"

namespace {

constexpr double kDt = 1.0 / 60;

// A fresh engine on the source assets with the level chosen and the car's throttle held; null with
// `error` set when the scene does not load.
std::unique_ptr<ks::Engine> startLevel(int level, std::string& error) {
    ks::RunOptions o;
    o.assets = KS_SOURCE_ASSETS;
    auto engine = ks::makeEngine(o, true, error);
    if (!engine) return nullptr;
    engine->log().setStderr(false);
    engine->prefs().setInt("LVL_Current", level);
    std::vector<std::string> errors;
    if (!engine->scenes().loadNow("Gameplay", errors)) {
        error = errors.empty() ? "Gameplay did not load" : errors.front();
        return nullptr;
    }
    engine->input().setAxisOverride("Vertical", 0.6f);
    return engine;
}

// Ten seconds of driving from the start, twice.
void checkDeterminism(benchmark::State& state, int level) {
    constexpr int kFrames = 600;
    std::uint64_t start = 0, ends[2] = {};
    for (std::uint64_t& end : ends) {
        std::string error;
        auto engine = startLevel(level, error);
        if (!engine) return state.SkipWithError(error.c_str());
        start = ks::stateHash(*engine);
        for (int f = 0; f < kFrames; ++f)
            engine->frame(kDt);
        end = ks::stateHash(*engine);
    }
    ks::bench::reportDeterminism(state, "Gameplay level " + std::to_string(level), start, ends[0], ends[1]);
}

void BM_GameplayFrame(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    std::string error;
    auto engine = startLevel(level, error);
    if (!engine) return state.SkipWithError(error.c_str());
    for (int i = 0; i < 30; ++i)
        engine->frame(kDt);
    for (auto _ : state)
        engine->frame(kDt);
    state.counters["level"] = static_cast<double>(level);
    engine.reset();
    checkDeterminism(state, level);
}
BENCHMARK(BM_GameplayFrame)->Arg(0)->Arg(7)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return ks::bench::runWithDeterminism(argc, argv);
}
