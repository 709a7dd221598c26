#include "platform/backends/sqlite/sqlite_pref_store.h"

#include "platform/backends/sqlite/move_aside.h"
#include "platform/backends/sqlite/sqlite_pref_file.h"

namespace ks {

std::unique_ptr<SqlitePrefStore> SqlitePrefStore::open(const std::filesystem::path& path, PrefWarn warn) {
    std::unique_ptr<SqlitePrefStore> store(new SqlitePrefStore(path, std::move(warn)));
    store->start();
    return store;
}

SqlitePrefStore::SqlitePrefStore(std::filesystem::path path, PrefWarn warn)
    : path_(std::move(path)), warn_(std::move(warn)) {}

SqlitePrefStore::~SqlitePrefStore() {
    flush();
}

void SqlitePrefStore::warn(const std::string& line) const {
    if (!warn_) return;
    // SQLite's integrity report and stored keys may hold line breaks; a warning stays one line.
    std::string oneLine = line;
    for (char& c : oneLine)
        if (c == '\n' || c == '\r') c = ' ';
    warn_(oneLine);
}

void SqlitePrefStore::start() {
    const std::string inMemory = "; keeping preferences in memory for this session";
    if (path_.empty()) return warn("prefs: no file path given" + inMemory);
    std::error_code ec;
    if (std::filesystem::is_directory(path_, ec))
        return warn("prefs: " + path_.string() + " is a folder" + inMemory);
    if (const auto folder = path_.parent_path(); !folder.empty()) {
        std::filesystem::create_directories(folder, ec);
        if (ec)
            return warn("prefs: cannot create folder " + folder.string() + " for " + path_.string() + ": " +
                        ec.message() + inMemory);
    }

    auto error = attach();
    if (error && error->fault == PrefFileFault::NotAStore) {
        const MovedAside moved = moveAside(path_);
        if (moved.error)
            return warn("prefs: " + path_.string() + " is not a preference store (" + error->message +
                        ") and cannot be moved aside to " + moved.to.string() + ": " + moved.error.message() +
                        inMemory);
        warn("prefs: " + path_.string() + " is not a preference store (" + error->message +
             "); moved it to " + moved.to.string() + " and started an empty store");
        error = attach();
    }
    if (error) warn("prefs: cannot open " + path_.string() + ": " + error->message + inMemory);
}

// Opens the file and loads it into memory; on error the store is left empty and memory-only.
std::optional<PrefFileError> SqlitePrefStore::attach() {
    auto opened = SqlitePrefFile::open(path_, SqlitePrefFile::Access::ReadWrite);
    bool snapshot = false;
    if (!opened.file && opened.error.fault == PrefFileFault::ReadOnly) {
        // An unwritable folder: read the values now, write them once the folder is writable again.
        opened = SqlitePrefFile::open(path_, SqlitePrefFile::Access::Snapshot);
        snapshot = true;
    }
    if (!opened.file) return opened.error;
    auto skipped = [&](const std::string& problem) {
        warn("prefs: " + path_.string() + ": " + problem + "; ignored");
    };
    if (auto error = opened.file->load(values_, skipped)) {
        values_.deleteAll();
        return error;
    }
    if (!snapshot) file_ = std::move(opened.file);
    persistent_ = true;
    return std::nullopt;
}

std::int32_t SqlitePrefStore::getInt(std::string_view key, std::int32_t fallback) const {
    return values_.getInt(key, fallback);
}

float SqlitePrefStore::getFloat(std::string_view key, float fallback) const {
    return values_.getFloat(key, fallback);
}

std::string SqlitePrefStore::getString(std::string_view key, std::string_view fallback) const {
    return values_.getString(key, fallback);
}

void SqlitePrefStore::write(std::string_view key, PrefValue value) {
    // The game sets some values every frame; an unchanged value is already on disk.
    if (values_.holds(key, value) && !unsaved_.contains(key)) return;
    values_.set(key, std::move(value));
    if (!persistent_) return;
    unsaved_.emplace(key);
    flush();
}

void SqlitePrefStore::deleteKey(std::string_view key) {
    values_.deleteKey(key);
    if (!persistent_) return;
    unsaved_.emplace(key);
    flush();
}

void SqlitePrefStore::deleteAll() {
    values_.deleteAll();
    if (!persistent_) return;
    unsaved_.clear();
    clearUnsaved_ = true;
    flush();
}

void SqlitePrefStore::flush() {
    if (!hasUnsavedChanges()) return;
    std::optional<std::string> error;
    if (!file_ || file_->readOnly()) error = reopenWritable();
    if (!error) error = file_->write(clearUnsaved_, unsaved_, values_);
    if (!error) {
        unsaved_.clear();
        clearUnsaved_ = false;
        failing_ = false;
        if (committed_) committed_();
        return;
    }
    if (!failing_)
        warn("prefs: cannot write " + path_.string() + ": " + *error +
             "; keeping the change in memory and retrying with later writes");
    failing_ = true;
}

// The file was read-only when last seen: open it again, and if it is writable now, make it match memory
// as a whole, since it may have been replaced or changed while it was out of reach.
std::optional<std::string> SqlitePrefStore::reopenWritable() {
    auto opened = SqlitePrefFile::open(path_, SqlitePrefFile::Access::ReadWrite);
    if (!opened.file) {
        if (!file_) return opened.error.message;
        return std::nullopt; // keep the read-only connection: its write reports SQLite's reason
    }
    if (opened.file->readOnly() && file_) return std::nullopt;
    file_ = std::move(opened.file);
    if (!file_->readOnly()) {
        clearUnsaved_ = true;
        for (const PrefEntry& entry : values_.entries())
            unsaved_.insert(entry.key);
    }
    return std::nullopt;
}

} // namespace ks
