#include "backends/sqlite/sqlite_pref_writer.h"

#include <algorithm>
#include <utility>

namespace ks {
namespace {

// The writer's own wait for a lock: short, since it tries again anyway, and a stop need not wait long.
constexpr int kBackgroundBusyMs = 100;
// Inline, a lock held elsewhere fails the write at once: the next change tries again.
constexpr int kInlineBusyMs = 0;
constexpr std::chrono::milliseconds kFirstPause{20};
// A lock ends any moment; a read-only file or a full disk is usually mended by hand, and each try opens
// and checks the file again.
constexpr std::chrono::milliseconds kLongestPauseWhileLocked{1000};
constexpr std::chrono::milliseconds kLongestPause{5000};
// Another process's lock is worth a line only once it has held the writes up this long.
constexpr std::chrono::seconds kQuietWhileLocked{2};

} // namespace

SqlitePrefWriter::SqlitePrefWriter(std::filesystem::path path, std::unique_ptr<SqlitePrefFile> file,
                                   const MemoryPrefStore& stored, bool background, bool refusalReported)
    : path_(std::move(path)), background_(background && kPrefWriterThreads), file_(std::move(file)),
      desired_(stored), warned_(refusalReported) {
    if (file_) file_->setBusyTimeout(background_ ? kBackgroundBusyMs : kInlineBusyMs);
    if constexpr (kPrefWriterThreads)
        if (background_) thread_ = std::thread([this] { run(); });
}

SqlitePrefWriter::~SqlitePrefWriter() {
    stop();
}

void SqlitePrefWriter::stop() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void SqlitePrefWriter::queue(std::string_view key, std::optional<PrefValue> value) {
    {
        std::lock_guard lock(mutex_);
        if (auto it = queued_.values.find(key); it != queued_.values.end())
            it->second = std::move(value);
        else
            queued_.values.emplace(std::string(key), std::move(value));
        ++made_;
    }
    afterChange();
}

void SqlitePrefWriter::clear() {
    {
        std::lock_guard lock(mutex_);
        queued_.values.clear();
        queued_.clearFirst = true;
        ++made_;
    }
    afterChange();
}

// The writer thread takes the change when it wakes; without one, the change is written here and now.
void SqlitePrefWriter::afterChange() {
    if (background_)
        wake_.notify_one();
    else
        attempt();
}

void SqlitePrefWriter::retry() {
    if (!background_ && hasUnsaved()) attempt();
}

bool SqlitePrefWriter::hasUnsaved() const {
    std::lock_guard lock(mutex_);
    return written_ != made_;
}

SqlitePrefWriter::Unsaved SqlitePrefWriter::unsaved() const {
    std::lock_guard lock(mutex_);
    Unsaved out;
    out.clearAll = inFlight_.clearFirst || queued_.clearFirst;
    std::set<std::string, std::less<>> keys =
        queued_.clearFirst ? std::set<std::string, std::less<>>{} : inFlight_.keys;
    for (const auto& [key, value] : queued_.values)
        keys.insert(key);
    out.keys.assign(keys.begin(), keys.end());
    out.error = lastError_;
    return out;
}

std::uint64_t SqlitePrefWriter::written() const {
    std::lock_guard lock(mutex_);
    return written_;
}

std::vector<std::string> SqlitePrefWriter::takeLines() {
    std::lock_guard lock(mutex_);
    hasLines_.store(false, std::memory_order_release);
    return std::exchange(lines_, {});
}

bool SqlitePrefWriter::flush(std::chrono::milliseconds wait) {
    std::unique_lock lock(mutex_);
    const std::uint64_t target = made_;
    if (written_ >= target) return true;
    if (!background_) {
        lock.unlock();
        attempt();
        lock.lock();
        return written_ >= target;
    }
    const std::uint64_t failures = hardFailures_;
    retryNow_ = true;
    wake_.notify_one();
    // Only a failure of an attempt that held every change made so far answers: one already under way
    // when flush() was called may have started before the file became writable again.
    saved_.wait_for(lock, wait, [&] {
        return written_ >= target || (hardFailures_ != failures && failedThrough_ >= target);
    });
    return written_ >= target;
}

void SqlitePrefWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] {
            return stop_ || !queued_.values.empty() || queued_.clearFirst || !inFlight_.empty();
        });
        if (stop_) return;
        // After a failure, new changes wait for the pause to end (they join the retry); flush() cuts it
        // short.
        if (!retryNow_ && Clock::now() < retryAt_) {
            wake_.wait_until(lock, retryAt_, [&] { return stop_ || retryNow_; });
            continue;
        }
        retryNow_ = false;
        lock.unlock();
        attempt();
        lock.lock();
    }
}

// Takes every queued change into the batch in flight and writes that batch as one transaction.
void SqlitePrefWriter::attempt() {
    {
        std::lock_guard lock(mutex_);
        if (queued_.clearFirst) {
            inFlight_.clearFirst = true;
            inFlight_.keys.clear();
            desired_.deleteAll();
        }
        for (auto& [key, value] : queued_.values) {
            if (value)
                desired_.set(key, std::move(*value));
            else
                desired_.deleteKey(key);
            inFlight_.keys.insert(key);
        }
        queued_ = {};
        inFlight_.through = made_;
        if (inFlight_.empty()) {
            written_ = made_; // nothing to write
            saved_.notify_all();
            return;
        }
    }
    std::optional<PrefWriteError> error;
    if (!file_ || file_->readOnly()) error = reopenWritable();
    if (!error) error = file_->write(inFlight_.clearFirst, inFlight_.keys, desired_);

    std::lock_guard lock(mutex_);
    if (error) {
        failed(*error);
    } else {
        written_ = inFlight_.through;
        inFlight_ = {};
        failingSince_.reset();
        backoff_ = {};
        warned_ = false;
        lastError_.clear();
    }
    saved_.notify_all();
}

// With the mutex held.
void SqlitePrefWriter::failed(const PrefWriteError& error) {
    const auto now = Clock::now();
    if (!failingSince_) failingSince_ = now;
    if (!error.busy) {
        ++hardFailures_;
        failedThrough_ = inFlight_.through;
    }
    lastError_ = error.message;
    backoff_ = std::clamp(backoff_ * 2, kFirstPause, error.busy ? kLongestPauseWhileLocked : kLongestPause);
    retryAt_ = now + backoff_;
    // A lock another process holds for a moment is the ordinary case when two share the file.
    if (!warned_ && (!error.busy || now - *failingSince_ >= kQuietWhileLocked)) {
        warned_ = true;
        say("prefs: cannot write " + path_.string() + ": " + error.message +
            (background_ ? "; keeping the change in memory and retrying in the background"
                         : "; keeping the change in memory and retrying with later writes"));
    }
}

void SqlitePrefWriter::say(std::string line) {
    lines_.push_back(std::move(line));
    hasLines_.store(true, std::memory_order_release);
}

// The file was read-only when last seen: open it again, and if it is writable now, make it match memory
// as a whole, since it may have been replaced or changed while it was out of reach.
std::optional<PrefWriteError> SqlitePrefWriter::reopenWritable() {
    auto opened = SqlitePrefFile::open(path_, SqlitePrefFile::Access::ReadWrite);
    if (!opened.file) {
        if (!file_) return PrefWriteError{opened.error.message, false};
        return std::nullopt; // keep the read-only connection: its write reports SQLite's reason
    }
    if (opened.file->readOnly() && file_) return std::nullopt;
    file_ = std::move(opened.file);
    file_->setBusyTimeout(background_ ? kBackgroundBusyMs : kInlineBusyMs);
    if (!file_->readOnly()) {
        std::lock_guard lock(mutex_);
        inFlight_.clearFirst = true;
        for (const PrefEntry& entry : desired_.entries())
            inFlight_.keys.insert(entry.key);
    }
    return std::nullopt;
}

} // namespace ks
