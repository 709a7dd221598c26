#pragma once

#include "platform/prefs/memory_pref_store.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace ks {

class SqlitePrefFile;
struct PrefFileError;

// Preferences in a SQLite file. Every change is committed (WAL, synchronous=FULL) before the setter
// returns; values are mirrored in memory, so reads never touch the disk and the game keeps reading what it
// wrote when the disk refuses a write. Such changes are retried with every later write until one succeeds.
// Not thread-safe: one owner uses it.
class SqlitePrefStore final : public PrefStore {
public:
    // Creates the folder and file when missing. Never throws and never returns null: a damaged file or a
    // foreign database is moved aside to `<path>.corrupt-<N>` and replaced by an empty store; a path that
    // cannot be opened gives a store that keeps its values in memory for the session. Each problem is
    // reported through `warn` as one line.
    static std::unique_ptr<SqlitePrefStore> open(const std::filesystem::path& path, PrefWarn warn);
    ~SqlitePrefStore() override;
    SqlitePrefStore(const SqlitePrefStore&) = delete;
    SqlitePrefStore& operator=(const SqlitePrefStore&) = delete;

    std::int32_t getInt(std::string_view key, std::int32_t fallback = 0) const override;
    float getFloat(std::string_view key, float fallback = 0.0f) const override;
    std::string getString(std::string_view key, std::string_view fallback = {}) const override;

    void setInt(std::string_view key, std::int32_t v) override { write(key, v); }
    void setFloat(std::string_view key, float v) override { write(key, v); }
    void setString(std::string_view key, std::string_view v) override { write(key, std::string(v)); }

    bool hasKey(std::string_view key) const override { return values_.hasKey(key); }
    void deleteKey(std::string_view key) override;
    void deleteAll() override;
    std::vector<PrefEntry> entries() const override { return values_.entries(); }

    const std::filesystem::path& path() const { return path_; }
    // False when the file could not be opened: the values then live in memory for this session only.
    bool persistent() const { return persistent_; }
    // True while some change has not reached the file yet (the last write failed).
    bool hasUnsavedChanges() const { return persistent_ && (clearUnsaved_ || !unsaved_.empty()); }
    // Called after each change that reached the file: where the file itself is not yet the end of the
    // road (the browser's in-memory file system, copied to IndexedDB), this starts the copy.
    void setCommitListener(std::function<void()> listener) { committed_ = std::move(listener); }

private:
    SqlitePrefStore(std::filesystem::path path, PrefWarn warn);
    void start();
    std::optional<PrefFileError> attach();
    void write(std::string_view key, PrefValue value);
    void flush();
    std::optional<std::string> reopenWritable();
    void warn(const std::string& line) const;

    std::filesystem::path path_;
    PrefWarn warn_;
    MemoryPrefStore values_;
    std::unique_ptr<SqlitePrefFile> file_; // null while only a snapshot could be read
    bool persistent_ = false;
    bool failing_ = false; // the last write failed and was reported: stay quiet until one succeeds
    bool clearUnsaved_ = false;
    std::set<std::string, std::less<>> unsaved_;
    std::function<void()> committed_;
};

} // namespace ks
