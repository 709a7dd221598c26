#pragma once

#include "backends/sqlite/sqlite_handles.h"
#include "engine/prefs/memory_pref_store.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace ks {

enum class PrefFileFault {
    NotAStore,   // damaged, some other program's database, or no usable prefs table: move it aside
    ReadOnly,    // there but not writable now (file or folder): read it, retry writes later
    DiskFull,    // there but the disk has no room for the store's side files: read it, retry later
    Unavailable, // cannot be opened at all
};

struct PrefFileError {
    PrefFileFault fault = PrefFileFault::Unavailable;
    std::string message;
    bool busy = false; // another connection's lock stood in the way
};

// A failed write: SQLite's message, and whether another connection's lock was all that stood in the way.
struct PrefWriteError {
    std::string message;
    bool busy = false;
};

// One checked connection to a preference file: a table `prefs(key, value)` in a database marked with this
// store's application id, in WAL mode with synchronous=FULL. What else the file holds is left alone:
// SQLite's own tables (ANALYZE), extra indexes, other tables a user added.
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
    // How long a write waits for another connection's lock before it fails as busy.
    void setBusyTimeout(int milliseconds);
    // Adds every row to `into`; rows of a shape this store never writes are reported and skipped.
    std::optional<PrefFileError> load(MemoryPrefStore& into, const SkippedRow& skipped);
    // One committed transaction: optionally empties the table, then stores each key's value from `values`,
    // or deletes the key when `values` lacks it. On failure nothing is written.
    std::optional<PrefWriteError> write(bool clearFirst, const std::set<std::string, std::less<>>& keys,
                                        const MemoryPrefStore& values);

private:
    explicit SqlitePrefFile(std::filesystem::path path) : path_(std::move(path)) {}
    // What opening found: whether the file needs a change before this store can use it.
    struct Layout {
        bool empty = false;          // nothing in it yet: a new file
        bool needsId = false;        // our table without the application id (a restored dump)
        bool needsMigration = false; // a prefs table with key and value, not in the shape we write
        bool hasRowid = true;        // the old table's rows have an order of insertion
        bool needsWrite() const { return empty || needsId || needsMigration; }
    };
    std::optional<PrefFileError> connect(Access access);
    std::optional<PrefFileError> inspect(Layout& layout);
    std::optional<PrefFileError> inspectInTransaction(Layout& layout);
    std::optional<PrefFileError> repair();
    // Runs `step` again while another connection's lock makes it fail, up to the open's time limit.
    std::optional<PrefFileError> patiently(const std::function<std::optional<PrefFileError>()>& step);
    std::optional<PrefFileError> prepareStatements(bool withTable, bool forWriting);
    // Runs `sql`, handing each row to `row`; SQLITE_OK when every row was read.
    int query(const char* sql, const std::function<void(sqlite3_stmt*)>& row);
    PrefFileError failure(int rc) const;
    int run(sqlite3_stmt* statement);
    bool bindValue(const PrefValue& value);

    std::filesystem::path path_;
    std::string lastError_;
    int lastRc_ = SQLITE_OK;
    SqliteDb db_; // declared before the statements, so it is closed after them
    SqliteStatement begin_, commit_, rollback_, upsert_, remove_, clear_, selectAll_;
};

} // namespace ks
