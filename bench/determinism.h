// Two runs of a scene from the same start must end in the same state. Benches that run a scene report
// the check here; their main exits non-zero when any pair differed, so a run with aggregates only (which
// leaves failed repetitions out) still fails.
#pragma once

#include <benchmark/benchmark.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>

namespace ks::bench {

inline bool& determinismFailed() {
    static bool failed = false;
    return failed;
}

// `what` names the run in messages; `start` is the hash before the frames, `first` and `second` after them in
// two independent runs. The counter "deterministic" is 1 or 0; the label carries the end hash. A state that
// never moved would make the comparison meaningless, so that fails too.
inline void reportDeterminism(benchmark::State& state, const std::string& what, std::uint64_t start,
                              std::uint64_t first, std::uint64_t second) {
    char text[96];
    std::snprintf(text, sizeof text, "state %016" PRIx64 " %s", first, first == second ? "same" : "DIFFERS");
    state.SetLabel(text);
    state.counters["deterministic"] = first == second ? 1 : 0;
    if (first != second) {
        determinismFailed() = true;
        std::fprintf(stderr,
                     "%s: two runs from the same start ended in different states (%016" PRIx64
                     " / %016" PRIx64 ")\n",
                     what.c_str(), first, second);
        state.SkipWithError("two runs from the same start ended in different states");
    } else if (start == first) {
        determinismFailed() = true;
        std::fprintf(stderr, "%s: the state did not change over the run\n", what.c_str());
        state.SkipWithError("the state did not change over the run");
    }
}

inline int runWithDeterminism(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (determinismFailed()) std::fprintf(stderr, "determinism check FAILED\n");
    return determinismFailed() ? 1 : 0;
}

} // namespace ks::bench
