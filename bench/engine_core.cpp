// Engine overhead: the per-frame cost of component calls, and the load time of a large scene.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "engine/scene/scene_manager.h"

namespace {

class Ticker : public ks::Component {
public:
    float acc = 0;
    void onUpdate() override { acc += 1.0f; }
};

std::unique_ptr<ks::Engine> bareEngine(const std::filesystem::path& assets) {
    ks::EngineConfig cfg;
    cfg.assets = assets;
    cfg.logToStderr = false;
    return std::make_unique<ks::Engine>(std::move(cfg));
}

// One frame with N objects, one per-frame component each; the counter reports the cost per call.
void BM_FramePerComponentCall(benchmark::State& state) {
    auto engine = bareEngine(std::filesystem::temp_directory_path());
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i)
        engine->createObject("T").addComponent<Ticker>();
    engine->frame(1.0 / 60); // starts
    for (auto _ : state)
        engine->frame(1.0 / 60);
    state.counters["ns_per_call"] = benchmark::Counter(
        static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FramePerComponentCall)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Loading a scene of N objects (a third with a component and fields, a tree three deep).
void BM_LoadScene(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto dir = std::filesystem::temp_directory_path() / ("kerbside-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "scenes");
    {
        std::ofstream out(dir / "scenes" / "Big.json");
        out << "{\"objects\": [";
        for (int i = 0; i < n / 5; ++i) {
            out << (i ? "," : "") << "{\"name\": \"Group" << i << "\", \"position\": [" << i
                << ", 0, 0], \"children\": [";
            for (int k = 0; k < 4; ++k)
                out << (k ? "," : "") << "{\"name\": \"Item" << k
                    << "\", \"tag\": \"probe\", \"rotation\": [0, " << k * 10 << ", 0]"
                    << (k % 2 ? "" : ", \"components\": [{\"type\": \"Ticker\"}]") << "}";
            out << "]}";
        }
        out << "]}";
    }
    auto engine = bareEngine(dir);
    std::vector<std::string> errors;
    for (auto _ : state) {
        if (!engine->scenes().loadNow("Big", errors)) state.SkipWithError(errors.front().c_str());
    }
    state.counters["objects"] = static_cast<double>(engine->sceneObjects().size());
    engine.reset();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadScene)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

KS_COMPONENT(Ticker) {}

BENCHMARK_MAIN();
