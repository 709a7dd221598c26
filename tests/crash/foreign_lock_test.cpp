// Another program holds the preference store's write lock (BEGIN EXCLUSIVE, as the sqlite3 client does)
// while the game plays and writes six keys: the frames go on as if nothing held them, and once the lock
// ends, while the game is closing, every one of the six is in the file.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "crash/child_process.h"
#include "crash/crash_fixture.h"
#include "crash/write_plan.h"
#include "backends/sqlite/sqlite_handles.h"
#include "backends/sqlite/sqlite_pref_store.h"

namespace kstest {
namespace {

using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

const std::vector<std::string> kSixKeys = {"crash.int0",   "crash.int1",    "crash.float0",
                                           "crash.float1", "crash.string0", "crash.string1"};

std::vector<PlannedWrite> sixWrites() {
    std::vector<PlannedWrite> plan;
    for (std::size_t i = 0; i < kSixKeys.size(); ++i) {
        const auto n = static_cast<std::int32_t>(i);
        ks::PrefValue value = std::string(3000, static_cast<char>('a' + n));
        if (i < 2) value = std::int32_t{7000 + n};
        if (i >= 2 && i < 4) value = 0.5f + static_cast<float>(n);
        plan.push_back({kSixKeys[i], value});
    }
    return plan;
}

std::size_t count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

struct Played {
    double framesSeconds = 0; // from the start until the state dump after the last frame
    bool framesEndedInLock = false;
    std::string output;
    ChildProcess::Ended ended;
};

// The session: the six writes in frames 1 to 6 of 60, then the state dump. With `lock`, another
// connection holds the write lock from before the start until `holdAfterFrames` after the dump appears.
Played play(const CrashFolder& folder, sqlite3* lock, std::chrono::milliseconds holdAfterFrames) {
    const fs::path dump = folder.dir() / "dump.json";
    fs::remove(dump);
    auto args =
        folder.session(inputScript(sixWrites(), 1), 60, folder.assets(), "Quiet", {"--dump", dump.string()});
    if (lock) {
        EXPECT_EQ(sqlite3_exec(lock, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    Played run;
    const auto start = Clock::now();
    ChildProcess child({args});
    const auto limit = start + std::chrono::seconds(60);
    while (!fs::exists(dump) && !child.ended() && Clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    run.framesSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.framesEndedInLock = fs::exists(dump) && !child.ended();
    if (lock) {
        std::this_thread::sleep_for(holdAfterFrames);
        EXPECT_EQ(sqlite3_exec(lock, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    run.ended = child.wait();
    run.output = child.output();
    return run;
}

TEST(ForeignLock, ALockHeldWhileTheGamePlaysHoldsUpNoFrameAndLosesNoWrite) {
    CrashFolder folder;
    { ks::SqlitePrefStore::open(folder.store(), {})->setInt(kCash, 100); }

    // The same session with the file to itself, for comparison.
    const Played alone = play(folder, nullptr, {});
    ASSERT_EQ(alone.ended.exitCode, 0) << alone.output;
    { ks::SqlitePrefStore::open(folder.store(), {})->deleteAll(); }

    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(folder.store().c_str(), &raw, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ks::SqliteDb lock(raw);
    // Held 3 s past the last frame: longer than a write used to wait for a lock before giving up.
    const Played locked = play(folder, lock.get(), std::chrono::milliseconds(3000));
    std::printf("the frames took %.2f s with the lock held, %.2f s without\n", locked.framesSeconds,
                alone.framesSeconds);
    EXPECT_TRUE(locked.framesEndedInLock) << "the game ended before the lock did:\n" << locked.output;
    // Each write used to hold its frame up for 2 s, 12 s for the six.
    EXPECT_LT(locked.framesSeconds, alone.framesSeconds + 4.0) << "frames waited for the lock";

    ASSERT_EQ(locked.ended.exitCode, 0) << describe(locked.ended) << "\n" << locked.output;
    EXPECT_EQ(count(locked.output, "not saved"), 0u) << locked.output;
    std::vector<std::string> warnings;
    const PrefState stored = readStoreCopy(folder.store(), folder.scratch(), warnings);
    for (const auto& w : warnings)
        ADD_FAILURE() << "the store, opened after the session: " << w;
    EXPECT_TRUE(stored == applyPrefix({}, sixWrites(), kSixKeys.size()))
        << "the six writes are not all in the file: " << show(stored);
}

} // namespace
} // namespace kstest
