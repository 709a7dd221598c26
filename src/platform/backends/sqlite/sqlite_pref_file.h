#pragma once

#include "platform/backends/sqlite/sqlite_handles.h"
#include "platform/prefs/memory_pref_store.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace ks {

enum class PrefFileFault {
    NotAStore,   // damaged, or some other program's database: move it aside
    ReadOnly,    // there but not writable now (file or folder): read it, retry writes later
    Unavailable, // cannot be opened at all
};

struct PrefFileError {
    PrefFileFault fault = PrefFileFault::Unavailable;
    std::string message;
};

// One checked connection to a preference file: a table `prefs(key, value)` in a database marked with this
// store's application id, in WAL mode with synchronous=FULL.
class SqlitePrefFile {
public:
    enum class Access {
        ReadWrite, // created when missing; opens read-only by itself when the file cannot be written
        Snapshot,  // immutable read, for a file whose folder is not writable (no side files can be made)
    };
    struct Opened {
        std::unique_ptr<SqlitePrefFile> file; // null on error
        PrefFileError error;
    };
    using SkippedRow = std::function<void(const std::string& problem)>;

    static Opened open(const std::filesystem::path& path, Access access);

    bool readOnly() const;
    // Adds every row to `into`; rows of a shape this store never writes are reported and skipped.
    std::optional<PrefFileError> load(MemoryPrefStore& into, const SkippedRow& skipped);
    // One committed transaction: optionally empties the table, then stores each key's value from `values`,
    // or deletes the key when `values` lacks it. Returns SQLite's message on failure (nothing is written).
    std::optional<std::string> write(bool clearFirst, const std::set<std::string, std::less<>>& keys,
                                     const MemoryPrefStore& values);

private:
    explicit SqlitePrefFile(std::filesystem::path path) : path_(std::move(path)) {}
    std::optional<PrefFileError> connect(Access access);
    std::optional<PrefFileError> checkContents(bool& empty);
    std::optional<PrefFileError> createTable();
    std::optional<PrefFileError> prepareStatements(bool withTable);
    PrefFileError failure(int rc) const;
    int run(sqlite3_stmt* statement);
    bool bindValue(const PrefValue& value);

    std::filesystem::path path_;
    std::string lastError_;
    SqliteDb db_; // declared before the statements, so it is closed after them
    SqliteStatement begin_, commit_, rollback_, upsert_, remove_, clear_, selectAll_;
};

} // namespace ks
