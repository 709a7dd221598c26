#include "backends/sqlite/sqlite_pref_file.h"

#include <cctype>
#include <cerrno>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace ks {
namespace {

constexpr int kApplicationId = 0x4B535046; // "KSPF": tells our file from any other SQLite database
constexpr int kOpenBusyTimeoutMs = 2000;   // at start: long enough for another process's commit

std::string sideFile(const std::filesystem::path& path, const char* suffix) {
    return path.string() + suffix;
}

// Asks with the effective ids, the ones the kernel checks on open.
bool mayWrite(const std::string& path) {
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// True when nothing on disk keeps this process from writing the store: the file, its folder (SQLite makes
// its side files there) and the side files already present.
bool mayWriteStore(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    if (!mayWrite(path.string()) || !mayWrite(folder.string())) return false;
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string side = sideFile(path, suffix);
        if (::access(side.c_str(), F_OK) == 0 && !mayWrite(side)) return false;
    }
    return true;
}

// SQLite creates its side files with the mode of the main file. A session that ran while the file was
// read-only leaves a read-only -shm behind, which would keep the store read-only after the file is
// writable again, so hand them the main file's mode back.
void restoreSideFileModes(const std::filesystem::path& path) {
    struct stat main {};
    if (::stat(path.c_str(), &main) != 0 || !mayWrite(path.string())) return;
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string side = sideFile(path, suffix);
        if (::access(side.c_str(), F_OK) == 0 && !mayWrite(side)) ::chmod(side.c_str(), main.st_mode & 0777);
    }
}

// file: URI for an immutable read; every byte outside the unreserved set is percent-encoded.
std::string snapshotUri(const std::filesystem::path& path) {
    std::error_code ec;
    const std::string raw = std::filesystem::absolute(path, ec).string();
    std::string uri = "file:";
    constexpr char hex[] = "0123456789ABCDEF";
    for (unsigned char c : ec ? path.string() : raw) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (plain || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri + "?immutable=1";
}

std::string columnText(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column))) : "";
}

} // namespace

SqlitePrefFile::Opened SqlitePrefFile::open(const std::filesystem::path& path, Access access) {
    std::unique_ptr<SqlitePrefFile> file(new SqlitePrefFile(path));
    if (auto error = file->connect(access)) return {nullptr, std::move(*error)};
    return {std::move(file), {}};
}

bool SqlitePrefFile::readOnly() const {
    return sqlite3_db_readonly(db_.get(), "main") != 0;
}

void SqlitePrefFile::setBusyTimeout(int milliseconds) {
    sqlite3_busy_timeout(db_.get(), milliseconds);
}

PrefFileError SqlitePrefFile::failure(int rc) const {
    PrefFileError error;
    error.message = db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(rc);
    error.busy = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        error.fault = PrefFileFault::NotAStore;
        break;
    case SQLITE_READONLY:
        error.fault = PrefFileFault::ReadOnly;
        break;
    case SQLITE_FULL:
    case SQLITE_IOERR:
        // SQLite says "disk I/O error" when it cannot make room for its shared-memory file.
        if (const int e = db_ ? sqlite3_system_errno(db_.get()) : 0;
            (rc & 0xff) == SQLITE_FULL || e == ENOSPC || e == EDQUOT) {
            error.fault = PrefFileFault::DiskFull;
            error.message = "the disk is full (" + error.message + ")";
        } else {
            error.fault = PrefFileFault::Unavailable;
        }
        break;
    case SQLITE_ERROR:
        // A header field no SQLite version writes (such as the schema format) is damage that stays.
        error.fault = error.message == "unsupported file format" ? PrefFileFault::NotAStore
                                                                 : PrefFileFault::Unavailable;
        break;
    default:
        error.fault = PrefFileFault::Unavailable;
    }
    return error;
}

int SqlitePrefFile::run(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) {
        lastError_ = sqlite3_errmsg(db_.get());
        lastRc_ = rc;
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc;
}

std::optional<PrefFileError> SqlitePrefFile::connect(Access access) {
    sqlite3* raw = nullptr;
    int rc = SQLITE_OK;
    if (access == Access::Snapshot) {
        // An immutable read skips the write-ahead log, so it would miss (and a later rewrite from memory
        // would erase) whatever a killed session left there.
        std::error_code ec;
        if (std::filesystem::file_size(sideFile(path_, "-wal"), ec) > 0 && !ec)
            return PrefFileError{PrefFileFault::Unavailable,
                                 "its write-ahead log cannot be read without writing beside it"};
        rc = sqlite3_open_v2(snapshotUri(path_).c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                             nullptr);
    } else {
        restoreSideFileModes(path_);
        rc = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    }
    db_.reset(raw);
    if (rc != SQLITE_OK) return failure(rc);
    sqlite3_extended_result_codes(db_.get(), 1);
    sqlite3_busy_timeout(db_.get(), kOpenBusyTimeoutMs);

    // Looked at before anything is changed, so a file that is refused is moved aside as it was found.
    Layout layout;
    if (auto error = patiently([&] { return inspectInTransaction(layout); })) return error;
    if (access == Access::Snapshot) return prepareStatements(!layout.empty, false);
    if (readOnly()) {
        // A damaged header (a write version above 2) also makes SQLite open the file read-only; when the
        // disk would let us write, the file itself is at fault and keeping it would leave the game unsaved.
        if (mayWriteStore(path_))
            return PrefFileError{PrefFileFault::NotAStore,
                                 "it opens read-only although the file and its folder are writable"};
        // Nothing to read and nothing can be created: the same case as an unwritable folder.
        if (layout.empty) return PrefFileError{PrefFileFault::ReadOnly, sqlite3_errstr(SQLITE_READONLY)};
        return prepareStatements(true, !layout.needsMigration);
    }
    // Changing the journal mode gives up at once (no busy handler) while another process reads the file.
    if (auto error = patiently([&]() -> std::optional<PrefFileError> {
            const int rc2 = sqlite3_exec(db_.get(), "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL",
                                         nullptr, nullptr, nullptr);
            if (rc2 == SQLITE_OK) return std::nullopt;
            return failure(rc2);
        }))
        return error;
    if (layout.needsWrite())
        if (auto error = patiently([&] { return repair(); })) return error;
    return prepareStatements(true, true);
}

std::optional<PrefFileError>
SqlitePrefFile::patiently(const std::function<std::optional<PrefFileError>()>& step) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kOpenBusyTimeoutMs);
    for (;;) {
        auto error = step();
        if (!error || !error->busy || std::chrono::steady_clock::now() >= until) return error;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

int SqlitePrefFile::query(const char* sql, const std::function<void(sqlite3_stmt*)>& row) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db_.get(), sql, -1, &raw, nullptr);
    SqliteStatement statement(raw);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW)
        row(statement.get());
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Reads the application id, the integrity check and the schema in one read transaction: another process
// creating the store at the same moment is seen either before or after, never half way.
std::optional<PrefFileError> SqlitePrefFile::inspectInTransaction(Layout& layout) {
    if (int rc = sqlite3_exec(db_.get(), "BEGIN", nullptr, nullptr, nullptr); rc != SQLITE_OK)
        return failure(rc);
    auto error = inspect(layout);
    sqlite3_exec(db_.get(), error ? "ROLLBACK" : "COMMIT", nullptr, nullptr, nullptr);
    if (!sqlite3_get_autocommit(db_.get())) sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    return error;
}

// Accepts a sound database that is empty (a new file) or holds a usable `prefs` table, under our
// application id or none (a backup restored from a dump loses it). SQLite's own tables, indexes and
// triggers on the table, and other tables a user added are no reason to refuse the file.
std::optional<PrefFileError> SqlitePrefFile::inspect(Layout& layout) {
    layout = {};
    auto notAStore = [](std::string why) { return PrefFileError{PrefFileFault::NotAStore, std::move(why)}; };
    auto text = [](sqlite3_stmt* statement, int column) {
        std::string out = columnText(statement, column);
        for (char& c : out)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };

    int id = 0;
    if (int rc = query("PRAGMA application_id", [&](sqlite3_stmt* s) { id = sqlite3_column_int(s, 0); });
        rc != SQLITE_OK)
        return failure(rc);
    if (id != 0 && id != kApplicationId) return notAStore("it belongs to another application");
    // The full check, before anything is accepted: an empty schema can still sit on damaged pages, and
    // the quick one misses rows out of key order, which later lookups and writes then miss or duplicate.
    std::vector<std::string> check;
    if (int rc = query("PRAGMA integrity_check", [&](sqlite3_stmt* s) { check.push_back(columnText(s, 0)); });
        rc != SQLITE_OK) {
        // The full check reads every row, so on a cut file it stops at the first missing page.
        PrefFileError error = failure(rc);
        if (error.fault == PrefFileFault::NotAStore) error.message = "integrity check: " + error.message;
        return error;
    }
    if (check != std::vector<std::string>{"ok"})
        return notAStore("integrity check: " + (check.empty() ? std::string("no answer") : check.front()));

    std::string prefsType; // "table" or "view" when the file has an object named prefs
    bool others = false;
    if (int rc = query("SELECT type, name, tbl_name FROM sqlite_schema",
                       [&](sqlite3_stmt* s) {
                           const std::string type = text(s, 0), name = text(s, 1), table = text(s, 2);
                           if (name.starts_with("sqlite_")) return; // ANALYZE's statistics, automatic indexes
                           if (name == "prefs" && (type == "table" || type == "view"))
                               prefsType = type;
                           else if (table != "prefs")
                               others = true;
                       });
        rc != SQLITE_OK)
        return failure(rc);
    if (prefsType.empty()) {
        if (others) return notAStore("it has no prefs table");
        layout.empty = true;
        return std::nullopt;
    }
    if (prefsType == "view") return notAStore("its prefs table is a view");

    struct Column {
        std::string name, type;
        int pk = 0;
    };
    std::vector<Column> columns;
    if (int rc = query("SELECT name, type, pk FROM pragma_table_info('prefs')",
                       [&](sqlite3_stmt* s) {
                           columns.push_back({text(s, 0), text(s, 1), sqlite3_column_int(s, 2)});
                       });
        rc != SQLITE_OK)
        return failure(rc);
    auto find = [&](const char* name) -> const Column* {
        for (const Column& c : columns)
            if (c.name == name) return &c;
        return nullptr;
    };
    const Column* key = find("key");
    const Column* value = find("value");
    if (!key || !value)
        return notAStore(std::string("its prefs table has no ") + (key ? "value" : "key") + " column");
    // The shape this store writes: text keys that are the primary key, values with no declared type (so
    // SQLite keeps each value's own type). Anything else with both columns is rebuilt into that shape.
    const bool ours =
        columns.size() == 2 && key->type == "text" && key->pk == 1 && value->type.empty() && value->pk == 0;
    layout.needsMigration = !ours;
    if (layout.needsMigration) {
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v2(db_.get(), "SELECT rowid FROM prefs", -1, &raw, nullptr);
        const SqliteStatement probe(raw);
        layout.hasRowid = rc == SQLITE_OK;
    }
    layout.needsId = id == 0;
    return std::nullopt;
}

// Makes the file ready for this store in one write transaction, looking again under the write lock: a
// new file gets the table, a restored backup its application id, a table of another shape is rebuilt.
std::optional<PrefFileError> SqlitePrefFile::repair() {
    auto exec = [&](const std::string& sql) {
        return sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, nullptr);
    };
    auto fail = [&](int rc) {
        PrefFileError error = failure(rc);
        if (!sqlite3_get_autocommit(db_.get())) exec("ROLLBACK");
        return error;
    };
    if (int rc = exec("BEGIN IMMEDIATE"); rc != SQLITE_OK) return fail(rc);
    Layout layout;
    if (auto error = inspect(layout)) {
        exec("ROLLBACK");
        return error;
    }
    // `value` has no declared type, so SQLite keeps each value's own storage class (no affinity).
    const char* create = "(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";
    std::string sql;
    if (layout.empty) sql += std::string("CREATE TABLE prefs") + create + ";";
    if (layout.needsMigration) {
        // Rows copied in the order they were added, so of two rows with one key the later one wins.
        sql +=
            std::string("DROP TABLE IF EXISTS prefs_rebuilding; CREATE TABLE prefs_rebuilding") + create +
            "; INSERT INTO prefs_rebuilding(key, value) SELECT key, value FROM prefs WHERE key IS NOT NULL" +
            (layout.hasRowid ? " ORDER BY rowid" : "") +
            " ON CONFLICT(key) DO UPDATE SET value = excluded.value;"
            "DROP TABLE prefs; ALTER TABLE prefs_rebuilding RENAME TO prefs;";
    }
    if (layout.needsWrite()) sql += "PRAGMA application_id=" + std::to_string(kApplicationId) + ";";
    if (int rc = exec(sql); rc != SQLITE_OK) return fail(rc);
    if (int rc = exec("COMMIT"); rc != SQLITE_OK) return fail(rc);
    return std::nullopt;
}

std::optional<PrefFileError> SqlitePrefFile::prepareStatements(bool withTable, bool forWriting) {
    std::vector<std::pair<SqliteStatement*, const char*>> wanted = {
        {&begin_, "BEGIN IMMEDIATE"}, {&commit_, "COMMIT"}, {&rollback_, "ROLLBACK"}};
    if (withTable) wanted.push_back({&selectAll_, "SELECT key, value FROM prefs"});
    // A table that still waits to be rebuilt (in a file that cannot be written) has no key to upsert on.
    if (withTable && forWriting) {
        wanted.insert(wanted.end(), {{&upsert_, "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                                                "ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
                                     {&remove_, "DELETE FROM prefs WHERE key = ?1"},
                                     {&clear_, "DELETE FROM prefs"}});
    }
    for (auto [statement, sql] : wanted) {
        sqlite3_stmt* raw = nullptr;
        const int rc = sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
        statement->reset(raw);
        if (rc != SQLITE_OK) return failure(rc);
    }
    return std::nullopt;
}

std::optional<PrefFileError> SqlitePrefFile::load(MemoryPrefStore& into, const SkippedRow& skipped) {
    if (!selectAll_) return std::nullopt; // an empty snapshot: nothing stored yet
    sqlite3_stmt* statement = selectAll_.get();
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (sqlite3_column_type(statement, 0) != SQLITE_TEXT) {
            skipped("a key that is not text");
            continue;
        }
        const std::string key = columnText(statement, 0);
        auto skip = [&](const std::string& why) { skipped("key \"" + key + "\" " + why); };
        switch (sqlite3_column_type(statement, 1)) {
        case SQLITE_INTEGER: {
            const sqlite3_int64 v = sqlite3_column_int64(statement, 1);
            if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
                skip("holds " + std::to_string(v) + ", outside the 32-bit integer range");
            else
                into.set(key, static_cast<std::int32_t>(v));
            break;
        }
        case SQLITE_FLOAT: {
            const double v = sqlite3_column_double(statement, 1);
            if (std::isfinite(v) && std::fabs(v) > FLT_MAX)
                skip("holds " + std::to_string(v) + ", outside the float range");
            else
                into.set(key, static_cast<float>(v));
            break;
        }
        case SQLITE_NULL: // SQLite stores a NaN as NULL
            into.set(key, std::numeric_limits<float>::quiet_NaN());
            break;
        case SQLITE_TEXT:
            into.set(key, columnText(statement, 1));
            break;
        default:
            skip("holds a blob");
        }
    }
    if (rc == SQLITE_DONE) return std::nullopt;
    PrefFileError error = failure(rc);
    sqlite3_reset(statement);
    return error;
}

bool SqlitePrefFile::bindValue(const PrefValue& value) {
    sqlite3_stmt* statement = upsert_.get();
    if (const auto* i = std::get_if<std::int32_t>(&value))
        return sqlite3_bind_int(statement, 2, *i) == SQLITE_OK;
    if (const auto* f = std::get_if<float>(&value))
        return sqlite3_bind_double(statement, 2, static_cast<double>(*f)) == SQLITE_OK;
    const auto& s = std::get<std::string>(value);
    return sqlite3_bind_text64(statement, 2, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8) == SQLITE_OK;
}

std::optional<PrefWriteError> SqlitePrefFile::write(bool clearFirst,
                                                    const std::set<std::string, std::less<>>& keys,
                                                    const MemoryPrefStore& values) {
    if (!upsert_) return PrefWriteError{sqlite3_errstr(SQLITE_READONLY), false};
    lastRc_ = SQLITE_OK;
    auto fail = [&]() -> std::optional<PrefWriteError> {
        const int code = lastRc_ & 0xff;
        PrefWriteError error{lastError_, code == SQLITE_BUSY || code == SQLITE_LOCKED};
        sqlite3_reset(upsert_.get());
        sqlite3_reset(remove_.get());
        if (!sqlite3_get_autocommit(db_.get())) run(rollback_.get());
        return error;
    };
    auto bindKey = [&](sqlite3_stmt* statement, const std::string& key) {
        const bool ok = sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC,
                                            SQLITE_UTF8) == SQLITE_OK;
        if (!ok) lastError_ = sqlite3_errmsg(db_.get());
        return ok;
    };

    if (run(begin_.get()) != SQLITE_DONE) return fail();
    if (clearFirst && run(clear_.get()) != SQLITE_DONE) return fail();
    for (const std::string& key : keys) {
        const PrefValue* value = values.find(key);
        sqlite3_stmt* statement = value ? upsert_.get() : remove_.get();
        if (!bindKey(statement, key)) return fail();
        if (value && !bindValue(*value)) {
            lastError_ = sqlite3_errmsg(db_.get());
            return fail();
        }
        if (run(statement) != SQLITE_DONE) return fail();
    }
    if (run(commit_.get()) != SQLITE_DONE) return fail();
    return std::nullopt;
}

} // namespace ks
