#include "backends/sqlite/sqlite_pref_store.h"

#include "backends/sqlite/move_aside.h"
#include "backends/sqlite/sqlite_pref_file.h"
#include "backends/sqlite/sqlite_pref_writer.h"
#include "engine/core/one_line.h"

namespace ks {

namespace {

// At most this many keys in the line that names unsaved changes, each cut to a readable length.
constexpr std::size_t kKeysNamed = 20;
constexpr std::size_t kKeyLength = 64;

std::string quotedKey(const std::string& key) {
    const std::string shown = oneLine(key.substr(0, kKeyLength));
    return "\"" + shown + (key.size() > kKeyLength ? "...\"" : "\"");
}

} // namespace

std::unique_ptr<SqlitePrefStore> SqlitePrefStore::open(const std::filesystem::path& path, PrefWarn warn,
                                                       SqlitePrefOptions options) {
    std::unique_ptr<SqlitePrefStore> store(new SqlitePrefStore(path, std::move(warn), options));
    store->start();
    return store;
}

SqlitePrefStore::SqlitePrefStore(std::filesystem::path path, PrefWarn warn, SqlitePrefOptions options)
    : path_(std::move(path)), warn_(std::move(warn)), options_(options) {}

SqlitePrefStore::~SqlitePrefStore() {
    close();
}

void SqlitePrefStore::warn(const std::string& line) const {
    if (!warn_) return;
    // SQLite's integrity report and stored keys may hold line breaks; a warning stays one line.
    std::string oneLine = line;
    for (char& c : oneLine)
        if (c == '\n' || c == '\r') c = ' ';
    warn_(oneLine);
}

// The writer's lines, passed on from the owner's thread, where the log may be written.
void SqlitePrefStore::deliver() const {
    if (!writer_) return;
    if (writer_->hasLines())
        for (const std::string& line : writer_->takeLines())
            warn(line);
    if (committed_) {
        const std::uint64_t written = writer_->written();
        if (written != told_) {
            told_ = written;
            committed_();
        }
    }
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

    std::string note;
    auto error = attach(note);
    if (error && error->fault == PrefFileFault::NotAStore) {
        const MovedAside moved = moveAside(path_);
        if (moved.error)
            return warn("prefs: " + path_.string() + " is not a preference store (" + error->message +
                        ") and cannot be moved aside to " + moved.to.string() + ": " + moved.error.message() +
                        inMemory);
        warn("prefs: " + path_.string() + " is not a preference store (" + error->message +
             "); moved it to " + moved.to.string() + " and started an empty store");
        error = attach(note);
    }
    if (error) return warn("prefs: cannot open " + path_.string() + ": " + error->message + inMemory);
    if (!note.empty()) warn(note);
}

// Opens the file and loads it into memory; on error the store is left empty and memory-only. `note` gets
// the line that tells why a readable file is read only for now.
std::optional<PrefFileError> SqlitePrefStore::attach(std::string& note) {
    auto opened = SqlitePrefFile::open(path_, SqlitePrefFile::Access::ReadWrite);
    bool snapshot = false;
    if (!opened.file &&
        (opened.error.fault == PrefFileFault::ReadOnly || opened.error.fault == PrefFileFault::DiskFull)) {
        // An unwritable folder, or no room for the side files: read the values now, write them once the
        // file can be written again.
        auto read = SqlitePrefFile::open(path_, SqlitePrefFile::Access::Snapshot);
        if (!read.file) return opened.error;
        if (opened.error.fault == PrefFileFault::DiskFull)
            note = "prefs: cannot write " + path_.string() + ": " + opened.error.message +
                   "; showing the saved values, keeping changes in memory and saving them once there is room";
        opened = std::move(read);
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
    writer_ = std::make_unique<SqlitePrefWriter>(path_, snapshot ? nullptr : std::move(opened.file), values_,
                                                 options_.background, !note.empty());
    persistent_ = true;
    return std::nullopt;
}

std::int32_t SqlitePrefStore::getInt(std::string_view key, std::int32_t fallback) const {
    deliver();
    return values_.getInt(key, fallback);
}

float SqlitePrefStore::getFloat(std::string_view key, float fallback) const {
    deliver();
    return values_.getFloat(key, fallback);
}

std::string SqlitePrefStore::getString(std::string_view key, std::string_view fallback) const {
    deliver();
    return values_.getString(key, fallback);
}

bool SqlitePrefStore::hasKey(std::string_view key) const {
    deliver();
    return values_.hasKey(key);
}

std::vector<PrefEntry> SqlitePrefStore::entries() const {
    deliver();
    return values_.entries();
}

void SqlitePrefStore::write(std::string_view key, PrefValue value) {
    // The game sets some values every frame; an unchanged value is in the file or on its way there.
    if (values_.holds(key, value)) {
        if (writer_) writer_->retry();
    } else {
        if (writer_) writer_->set(key, value);
        values_.set(key, std::move(value));
    }
    deliver();
}

void SqlitePrefStore::deleteKey(std::string_view key) {
    values_.deleteKey(key);
    if (writer_) writer_->remove(key);
    deliver();
}

void SqlitePrefStore::deleteAll() {
    values_.deleteAll();
    if (writer_) writer_->clear();
    deliver();
}

bool SqlitePrefStore::flush(std::chrono::milliseconds wait) {
    const bool done = !writer_ || writer_->flush(wait);
    deliver();
    return done;
}

bool SqlitePrefStore::hasUnsavedChanges() const {
    return writer_ && writer_->hasUnsaved();
}

// Waits a bounded time for what is not written yet, then says plainly what was not saved.
void SqlitePrefStore::close() {
    if (!writer_) return;
    writer_->flush(options_.closeWait);
    writer_->stop();
    const bool done = !writer_->hasUnsaved();
    const SqlitePrefWriter::Unsaved left = done ? SqlitePrefWriter::Unsaved{} : writer_->unsaved();
    deliver();
    writer_.reset();
    if (done) return;
    std::string what;
    for (std::size_t i = 0; i < left.keys.size() && i < kKeysNamed; ++i)
        what += (i ? ", " : "") + quotedKey(left.keys[i]);
    if (left.keys.size() > kKeysNamed)
        what += " and " + std::to_string(left.keys.size() - kKeysNamed) + " more";
    if (left.clearAll) what = "the removal of every key" + (what.empty() ? "" : ", then " + what);
    warn("prefs: cannot write " + path_.string() + " before closing (" +
         (left.error.empty() ? std::string("no answer in time") : left.error) + "); not saved: " + what);
}

} // namespace ks
