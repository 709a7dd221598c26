#include "platform/backends/sqlite/sqlite_pref_file.h"

#include <cfloat>
#include <cmath>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace ks {
namespace {

constexpr int kApplicationId = 0x4B535046; // "KSPF": tells our file from any other SQLite database
constexpr int kBusyTimeoutMs = 2000;       // long enough for another process's commit, short for a frame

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

PrefFileError SqlitePrefFile::failure(int rc) const {
    PrefFileError error;
    error.message = db_ ? sqlite3_errmsg(db_.get()) : sqlite3_errstr(rc);
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        error.fault = PrefFileFault::NotAStore;
        break;
    case SQLITE_READONLY:
        error.fault = PrefFileFault::ReadOnly;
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
    if (rc != SQLITE_DONE && rc != SQLITE_ROW) lastError_ = sqlite3_errmsg(db_.get());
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
                                 "its write-ahead log cannot be read in a read-only folder"};
        rc = sqlite3_open_v2(snapshotUri(path_).c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                             nullptr);
    } else {
        restoreSideFileModes(path_);
        rc = sqlite3_open_v2(path_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    }
    db_.reset(raw);
    if (rc != SQLITE_OK) return failure(rc);
    sqlite3_extended_result_codes(db_.get(), 1);
    sqlite3_busy_timeout(db_.get(), kBusyTimeoutMs);

    bool empty = false;
    if (auto error = checkContents(empty)) return error;
    if (access == Access::Snapshot) return prepareStatements(!empty);
    if (readOnly()) {
        // A damaged header (a write version above 2) also makes SQLite open the file read-only; when the
        // disk would let us write, the file itself is at fault and keeping it would leave the game unsaved.
        if (mayWriteStore(path_))
            return PrefFileError{PrefFileFault::NotAStore,
                                 "it opens read-only although the file and its folder are writable"};
        // Nothing to read and nothing can be created: the same case as an unwritable folder.
        if (empty) return PrefFileError{PrefFileFault::ReadOnly, sqlite3_errstr(SQLITE_READONLY)};
        return prepareStatements(true);
    }
    if (int rc2 = sqlite3_exec(db_.get(), "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL", nullptr,
                               nullptr, nullptr);
        rc2 != SQLITE_OK)
        return failure(rc2);
    if (empty)
        if (auto error = createTable()) return error;
    return prepareStatements(true);
}

// Accepts a sound database that is empty (a new file) or holds exactly our table under our application id.
std::optional<PrefFileError> SqlitePrefFile::checkContents(bool& empty) {
    auto queryColumn = [&](const char* sql, std::vector<std::string>& out) -> int {
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(db_.get(), sql, -1, &raw, nullptr);
        SqliteStatement statement(raw);
        if (rc != SQLITE_OK) return rc;
        while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW)
            out.push_back(columnText(statement.get(), 0));
        return rc == SQLITE_DONE ? SQLITE_OK : rc;
    };
    auto notAStore = [](std::string why) { return PrefFileError{PrefFileFault::NotAStore, std::move(why)}; };

    std::vector<std::string> applicationId, objects, check;
    if (int rc = queryColumn("PRAGMA application_id", applicationId); rc != SQLITE_OK) return failure(rc);
    if (int rc = queryColumn("SELECT type || ' ' || name FROM sqlite_schema", objects); rc != SQLITE_OK)
        return failure(rc);
    const int id = applicationId.empty() ? 0 : std::stoi(applicationId.front());
    empty = objects.empty();
    if (id != 0 && id != kApplicationId) return notAStore("it belongs to another application");
    // The full check, before anything is accepted: an empty schema can still sit on damaged pages, and
    // the quick one misses rows out of key order, which later lookups and writes then miss or duplicate.
    if (int rc = queryColumn("PRAGMA integrity_check", check); rc != SQLITE_OK) {
        // The full check reads every row, so on a cut file it stops at the first missing page.
        PrefFileError error = failure(rc);
        if (error.fault == PrefFileFault::NotAStore) error.message = "integrity check: " + error.message;
        return error;
    }
    if (check != std::vector<std::string>{"ok"})
        return notAStore("integrity check: " + (check.empty() ? std::string("no answer") : check.front()));
    if (empty) return std::nullopt;
    if (id != kApplicationId || objects != std::vector<std::string>{"table prefs"})
        return notAStore("it holds other tables");

    std::vector<std::string> columns;
    if (int rc = queryColumn("SELECT name FROM pragma_table_info('prefs')", columns); rc != SQLITE_OK)
        return failure(rc);
    if (columns != std::vector<std::string>{"key", "value"}) return notAStore("its table has other columns");
    return std::nullopt;
}

std::optional<PrefFileError> SqlitePrefFile::createTable() {
    // `value` has no declared type, so SQLite keeps each value's own storage class (no affinity).
    const std::string sql =
        "BEGIN IMMEDIATE;"
        "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
        "PRAGMA application_id=" +
        std::to_string(kApplicationId) + "; COMMIT";
    const int rc = sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return std::nullopt;
    PrefFileError error = failure(rc);
    if (!sqlite3_get_autocommit(db_.get())) sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
    return error;
}

std::optional<PrefFileError> SqlitePrefFile::prepareStatements(bool withTable) {
    std::vector<std::pair<SqliteStatement*, const char*>> wanted = {
        {&begin_, "BEGIN IMMEDIATE"}, {&commit_, "COMMIT"}, {&rollback_, "ROLLBACK"}};
    if (withTable) {
        wanted.insert(wanted.end(), {{&upsert_, "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                                                "ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
                                     {&remove_, "DELETE FROM prefs WHERE key = ?1"},
                                     {&clear_, "DELETE FROM prefs"},
                                     {&selectAll_, "SELECT key, value FROM prefs"}});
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

std::optional<std::string> SqlitePrefFile::write(bool clearFirst,
                                                 const std::set<std::string, std::less<>>& keys,
                                                 const MemoryPrefStore& values) {
    auto fail = [&]() -> std::optional<std::string> {
        std::string message = lastError_;
        sqlite3_reset(upsert_.get());
        sqlite3_reset(remove_.get());
        if (!sqlite3_get_autocommit(db_.get())) run(rollback_.get());
        return message;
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
