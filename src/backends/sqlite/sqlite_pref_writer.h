#pragma once

#include "backends/sqlite/sqlite_pref_file.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace ks {

// Builds without threads (the browser) write each change before the setter returns.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kPrefWriterThreads = false;
#else
inline constexpr bool kPrefWriterThreads = true;
#endif

// Carries a store's changes to its file in the order they were made. In the background (a thread of its
// own) the owner's thread never waits for the disk or for another process's lock; inline, each change is
// tried at once on the owner's thread. Changes that could not be written are kept, merged with later ones
// and tried again (in the background after a growing pause, inline with the next change). Each transaction
// holds the effect of every change up to some point, so the file always shows exactly the first N changes.
// Every public member is for the owner's thread.
class SqlitePrefWriter {
public:
    // `file` may be null (only a snapshot could be read): the file is then opened again on each attempt.
    // `refusalReported`: the caller has already said that the file cannot be written for now.
    SqlitePrefWriter(std::filesystem::path path, std::unique_ptr<SqlitePrefFile> file,
                     const MemoryPrefStore& stored, bool background, bool refusalReported = false);
    ~SqlitePrefWriter(); // stops at once: flush() first to wait for what is not written yet
    // Ends the writer's thread (after the attempt under way, if any): nothing is written after it.
    void stop();
    SqlitePrefWriter(const SqlitePrefWriter&) = delete;
    SqlitePrefWriter& operator=(const SqlitePrefWriter&) = delete;

    void set(std::string_view key, const PrefValue& value) { queue(key, value); }
    void remove(std::string_view key) { queue(key, std::nullopt); }
    void clear();
    // Inline: tries again now what earlier attempts could not write.
    void retry();

    // Waits until every change made so far is in the file, `wait` has passed, or an attempt has failed for
    // a reason other than another connection's lock; true when every change is in. Inline: one attempt.
    bool flush(std::chrono::milliseconds wait);
    bool hasUnsaved() const;
    // How many changes have reached the file so far (it grows after each written transaction).
    std::uint64_t written() const;

    struct Unsaved {
        bool clearAll = false;         // the removal of every key is among the changes
        std::vector<std::string> keys; // the keys whose change is not in the file, in key order
        std::string error;             // why the last attempt failed
    };
    Unsaved unsaved() const;

    // Lines for the log, to be written from the owner's thread.
    bool hasLines() const { return hasLines_.load(std::memory_order_acquire); }
    std::vector<std::string> takeLines();

private:
    using Clock = std::chrono::steady_clock;
    struct Changes {
        bool clearFirst = false;
        std::map<std::string, std::optional<PrefValue>, std::less<>> values; // nullopt: removed
    };
    struct Batch {
        bool clearFirst = false;
        std::set<std::string, std::less<>> keys;
        std::uint64_t through = 0; // the number of the last change it holds
        bool empty() const { return !clearFirst && keys.empty(); }
    };

    void queue(std::string_view key, std::optional<PrefValue> value);
    void run();
    void attempt();
    void afterChange();
    std::optional<PrefWriteError> reopenWritable();
    void failed(const PrefWriteError& error);
    void say(std::string line);

    const std::filesystem::path path_;
    const bool background_;

    // Only the attempt touches these (the writer's thread, or the owner's when inline).
    std::unique_ptr<SqlitePrefFile> file_;
    MemoryPrefStore desired_; // every change taken so far: what the file is to hold

    mutable std::mutex mutex_;
    std::condition_variable wake_;  // the writer: changes queued, a retry asked for, or stop
    std::condition_variable saved_; // flush(): an attempt ended
    Changes queued_;                // made, not taken yet
    Batch inFlight_;                // taken, not written yet (changed only with the mutex held)
    std::uint64_t made_ = 0;
    std::uint64_t written_ = 0;
    std::uint64_t hardFailures_ = 0;  // failed attempts that waiting would not mend
    std::uint64_t failedThrough_ = 0; // the last change the latest of those held
    std::optional<Clock::time_point> failingSince_;
    Clock::time_point retryAt_{};
    std::chrono::milliseconds backoff_{0};
    bool warned_ = false;
    bool retryNow_ = false;
    bool stop_ = false;
    std::string lastError_;
    std::vector<std::string> lines_;
    std::atomic<bool> hasLines_{false};
    std::thread thread_; // last: started once everything above exists
};

} // namespace ks
