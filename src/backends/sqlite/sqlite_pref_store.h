#pragma once

#include "engine/prefs/memory_pref_store.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ks {

class SqlitePrefWriter;
struct PrefFileError;

struct SqlitePrefOptions {
    // Write in the background (where threads exist): no setter waits for the disk or another process's
    // lock. False: each change is written before the setter returns.
    bool background = true;
    // How long closing the store waits for changes not yet written (a lock held elsewhere) before it gives
    // up on them and names them in one line.
    std::chrono::milliseconds closeWait{5000};
};

// Preferences in a SQLite file (WAL, synchronous=FULL). Values are mirrored in memory: reads never touch
// the disk, and a value set is read back at once, also while the disk refuses it. Changes reach the file in
// the order they were made, as transactions that each hold every change up to some point, so a kill leaves
// the file holding exactly the first N changes for some N. A change is acknowledged, and survives any kill,
// once it is in the file: when flush() returns true, or when the store closed without naming it as unsaved.
// Changes the file refused are kept and tried again until they get through. Not thread-safe: one owner
// uses it, and warnings reach `warn` on the owner's thread.
class SqlitePrefStore final : public PrefStore {
public:
    // Creates the folder and file when missing. Never throws and never returns null: a damaged file or one
    // without a usable prefs table is moved aside to `<path>.corrupt-<N>` and replaced by an empty store; a
    // file that cannot be written (read-only, or a full disk) is read and written once it can be; a path
    // that cannot be opened gives a store that keeps its values in memory for the session. Each problem is
    // reported through `warn` as one line.
    static std::unique_ptr<SqlitePrefStore> open(const std::filesystem::path& path, PrefWarn warn,
                                                 SqlitePrefOptions options = {});
    ~SqlitePrefStore() override; // waits up to the close wait for unwritten changes
    SqlitePrefStore(const SqlitePrefStore&) = delete;
    SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;

    std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const override;
    float getFloat(std::string_view key, float fallback = 0.0f) const override;
    std::string getString(std::string_view key, std::string_view fallback = {}) const override;

    void setInt(std::string_view key, std::int32_t v) override { write(key, v); }
    void setFloat(std::string_view key, float v) override { write(key, v); }
    void setString(std::string_view key, std::string_view v) override { write(key, std::string(v)); }

    bool hasKey(std::string_view key) const override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;
    std::vector<PrefEntry> entries() const override;

    // Waits up to `wait` until every change made so far is in the file; true when it is (the changes are
    // then acknowledged). Returns early when the file refuses them for a reason waiting will not mend.
    bool flush(std::chrono::milliseconds wait = std::chrono::seconds(5));

    const std::filesystem::path& path() const { return path_; }
    // False when the file could not be opened: the values then live in memory for this session only.
    bool persistent() const { return persistent_; }
    // True while some change has not reached the file yet (being written, or refused).
    bool hasUnsavedChanges() const;
    // Called on the owner's thread, from the store's next call, once more changes have reached the file:
    // where the file is not yet the end of the road (the browser's in-memory file system, copied to
    // IndexedDB), this starts the copy. Inline, that is before the setter returns.
    void setCommitListener(std::function<void()> listener) { committed_ = std::move(listener); }

private:
    SqlitePrefStore(std::filesystem::path path, PrefWarn warn, SqlitePrefOptions options);
    void start();
    std::optional<PrefFileError> attach(std::string& note);
    void write(std::string_view key, PrefValue value);
    void close();
    void deliver() const;
    void warn(const std::string& line) const;

    std::filesystem::path path_;
    PrefWarn warn_;
    SqlitePrefOptions options_;
    MemoryPrefStore values_;
    std::unique_ptr<SqlitePrefWriter> writer_; // null while the values live in memory only
    bool persistent_ = false;
    std::function<void()> committed_;
    mutable std::uint64_t told_ = 0; // the changes in the file when the listener was last called
};

} // namespace ks
