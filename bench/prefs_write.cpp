// Latency of a preference write as the frame sees it, of one until it is durable (a committed, fsynced WAL
// transaction), and of a mirrored read.
#include "backends/sqlite/sqlite_pref_store.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class TempStore {
public:
    explicit TempStore(bool background = true) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "kerbside-prefs-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) folder_ = pattern;
        store_ = ks::SqlitePrefStore::open(folder_ / "prefs.sqlite",
                                           [this](const std::string& line) { warning_ = line; },
                                           {.background = background});
    }
    ~TempStore() {
        store_.reset();
        std::error_code ec;
        if (!folder_.empty()) std::filesystem::remove_all(folder_, ec);
    }
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    ks::SqlitePrefStore& store() { return *store_; }
    const std::string& warning() const { return warning_; }

private:
    std::filesystem::path folder_;
    std::string warning_;
    std::unique_ptr<ks::SqlitePrefStore> store_;
};

// The frame's cost of a write: the value mirrored and handed to the store's writer. state.range(0) other
// keys are stored first, as a played-through game would have.
void queuedSetInt(benchmark::State& state) {
    TempStore temp;
    for (int i = 0; i < state.range(0); ++i)
        temp.store().setInt("STR_GUN" + std::to_string(i), i);
    std::int32_t cash = 0;
    for (auto _ : state)
        temp.store().setInt("CASH_TOTAL", ++cash); // a new value each time: no write is skipped
    if (!temp.store().flush() || !temp.warning().empty()) state.SkipWithError(temp.warning().c_str());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(queuedSetInt)->Arg(0)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A write until it is acknowledged: committed (WAL, fsynced) by the writer; state.range(1) 0 writes inline,
// as builds without threads do.
void durableSetInt(benchmark::State& state) {
    TempStore temp(state.range(1) != 0);
    for (int i = 0; i < state.range(0); ++i)
        temp.store().setInt("STR_GUN" + std::to_string(i), i);
    std::int32_t cash = 0;
    for (auto _ : state) {
        temp.store().setInt("CASH_TOTAL", ++cash);
        if (!temp.store().flush()) state.SkipWithError("a write was not acknowledged");
    }
    if (!temp.warning().empty() || temp.store().hasUnsavedChanges())
        state.SkipWithError(temp.warning().c_str());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(durableSetInt)->ArgsProduct({{0, 1000}, {1, 0}})->Unit(benchmark::kMicrosecond);

void mirroredGetInt(benchmark::State& state) {
    TempStore temp;
    for (int i = 0; i < 1000; ++i)
        temp.store().setInt("STR_GUN" + std::to_string(i), i);
    for (auto _ : state)
        benchmark::DoNotOptimize(temp.store().getInt("STR_GUN500"));
}
BENCHMARK(mirroredGetInt);

} // namespace

BENCHMARK_MAIN();
