// The store's file shared with others: another connection's write lock, a second game starting at the same
// moment, a user's sqlite3 client (ANALYZE, an index, a backup restored from a dump), a table of an older
// shape, and a disk with no room left.
#include "backends/sqlite/sqlite_handles.h"
#include "backends/sqlite/sqlite_pref_store.h"
#include "prefs_test_support.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace ks {
namespace {

using namespace std::chrono_literals;

constexpr int kOurApplicationId = 0x4B535046;

bool mentions(const std::string& line, const std::string& what) {
    return line.find(what) != std::string::npos;
}

// A plain connection to the file, as another program would open it.
SqliteDb connect(const std::filesystem::path& path) {
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    SqliteDb db(raw);
    sqlite3_busy_timeout(db.get(), 5000);
    return db;
}

void exec(sqlite3* db, const std::string& sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (message ? message : "");
    sqlite3_free(message);
}

// The first column of every row of `sql`, as text.
std::vector<std::string> column(sqlite3* db, const std::string& sql) {
    sqlite3_stmt* raw = nullptr;
    std::vector<std::string> out;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
        return out;
    }
    SqliteStatement statement(raw);
    while (sqlite3_step(statement.get()) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.get(), 0));
        out.emplace_back(text ? text : "");
    }
    return out;
}

// Another connection holds the write lock (BEGIN EXCLUSIVE) while it lives.
class ForeignLock {
public:
    explicit ForeignLock(const std::filesystem::path& path) : db_(connect(path)) {
        exec(db_.get(), "BEGIN EXCLUSIVE");
    }
    ~ForeignLock() { release(); }
    ForeignLock(const ForeignLock&) = delete;
    ForeignLock& operator=(const ForeignLock&) = delete;
    void release() {
        if (db_ && !sqlite3_get_autocommit(db_.get())) exec(db_.get(), "COMMIT");
    }
    // What the file holds for `key`, as the lock holder reads it.
    std::vector<std::string> stored(const std::string& key) {
        return column(db_.get(), "SELECT value FROM prefs WHERE key = '" + key + "'");
    }

private:
    SqliteDb db_;
};

class SqlitePrefStoreSharing : public ::testing::Test {
protected:
    // A store that already holds CASH_TOTAL=100 and LVL_Unlocked0=1.
    void SetUp() override {
        auto store = SqlitePrefStore::open(path_, warnings_.sink());
        store->setInt("CASH_TOTAL", 100);
        store->setInt("LVL_Unlocked0", 1);
    }
    void expectNoWarnings() { EXPECT_TRUE(warnings_.lines.empty()) << warnings_.lines.front(); }

    test::TempFolder folder_;
    std::filesystem::path path_ = folder_ / "prefs.sqlite";
    test::WarningLog warnings_;
};

const std::vector<std::string> kSixKeys = {"CASH_TOTAL",   "LVL_Unlocked0", "LVL_Current",
                                           "MODE_Current", "STR_CRNTGUN",   "STR_GUN2"};

TEST_F(SqlitePrefStoreSharing, AnotherConnectionsLockHoldsNoWriteBackAndLosesNone) {
    auto store = SqlitePrefStore::open(path_, warnings_.sink());
    ForeignLock lock(path_);
    for (std::size_t i = 0; i < kSixKeys.size(); ++i) {
        store->setInt(kSixKeys[i], static_cast<std::int32_t>(500 + i));
        EXPECT_EQ(store->getInt(kSixKeys[i]), static_cast<std::int32_t>(500 + i)); // read back at once
    }
    EXPECT_FALSE(store->flush(300ms)) << "a write got past the lock";
    EXPECT_EQ(lock.stored("CASH_TOTAL"), std::vector<std::string>{"100"});
    EXPECT_TRUE(store->hasUnsavedChanges());

    lock.release();
    ASSERT_TRUE(store->flush(10s)) << "the writes did not follow once the lock ended";
    EXPECT_FALSE(store->hasUnsavedChanges());
    store.reset();
    expectNoWarnings();
    auto reopened = SqlitePrefStore::open(path_, warnings_.sink());
    for (std::size_t i = 0; i < kSixKeys.size(); ++i)
        EXPECT_EQ(reopened->getInt(kSixKeys[i]), static_cast<std::int32_t>(500 + i)) << kSixKeys[i];
}

TEST_F(SqlitePrefStoreSharing, ALockOutlastingTheCloseWaitNamesWhatWasNotSaved) {
    for (const bool background : {true, false}) {
        SCOPED_TRACE(background ? "writing in the background" : "writing inline");
        warnings_.lines.clear();
        auto store =
            SqlitePrefStore::open(path_, warnings_.sink(), {.background = background, .closeWait = 200ms});
        ForeignLock lock(path_);
        store->setInt("STR_GUN3", 1);
        store->setString("STR_NAME\nsecond line", "x");
        store.reset();
        ASSERT_FALSE(warnings_.lines.empty());
        const std::string& line = warnings_.lines.back();
        EXPECT_TRUE(mentions(line, path_.string())) << line;
        EXPECT_TRUE(mentions(line, "locked")) << line;
        EXPECT_TRUE(mentions(line, "not saved: \"STR_GUN3\", \"STR_NAME\\nsecond line\"")) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        lock.release();
        auto reopened = SqlitePrefStore::open(path_, {});
        EXPECT_FALSE(reopened->hasKey("STR_GUN3")); // as the line said
        EXPECT_EQ(reopened->getInt("CASH_TOTAL"), 100);
    }
}

// Two processes open a store that does not exist yet at the same moment and each writes its own values.
TEST(SqlitePrefStoreRace, TwoProcessesStartingTogetherOnANewStoreKeepEveryValue) {
    constexpr int kTrials = 24;
    constexpr int kValues = 100;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        test::TempFolder folder;
        const auto path = folder / "store" / "prefs.sqlite";
        int gate[2];
        ASSERT_EQ(pipe(gate), 0);
        pid_t children[2];
        for (int c = 0; c < 2; ++c) {
            children[c] = fork();
            ASSERT_GE(children[c], 0);
            if (children[c] == 0) {
                close(gate[1]);
                char go = 0;
                if (read(gate[0], &go, 1) != 1) _exit(90);
                int warnings = 0;
                {
                    auto store = SqlitePrefStore::open(path, [&](const std::string& line) {
                        ++warnings;
                        std::fprintf(stderr, "process %d: %s\n", c, line.c_str());
                    });
                    for (int i = 0; i < kValues; ++i)
                        store->setInt("p" + std::to_string(c) + "." + std::to_string(i), i);
                }
                _exit(warnings == 0 ? 0 : 10 + std::min(warnings, 50));
            }
        }
        close(gate[0]);
        ASSERT_EQ(write(gate[1], "gg", 2), 2);
        close(gate[1]);
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
        }
        test::WarningLog warnings;
        auto store = SqlitePrefStore::open(path, warnings.sink());
        EXPECT_TRUE(warnings.lines.empty()) << warnings.lines.front();
        int missing = 0;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < kValues; ++i)
                missing += store->getInt("p" + std::to_string(c) + "." + std::to_string(i), -1) != i;
        EXPECT_EQ(missing, 0);
        EXPECT_FALSE(std::filesystem::exists(path.string() + ".corrupt-1"));
        if (HasFailure()) return;
    }
}

// A dump of the store read back by the sqlite3 client into a new file, as a user restores a backup; the
// same done through the library where the client is not installed.
void restoreFromDump(const std::filesystem::path& path) {
    const std::filesystem::path dump = path.string() + ".dump.sql", restored = path.string() + ".restored";
    if (std::system("command -v sqlite3 >/dev/null 2>&1") == 0) {
        const std::string p = "'" + path.string() + "'";
        ASSERT_EQ(std::system(("sqlite3 " + p + " .dump > '" + dump.string() + "'").c_str()), 0);
        ASSERT_EQ(std::system(("sqlite3 '" + restored.string() + "' < '" + dump.string() + "'").c_str()), 0);
    } else {
        std::printf("no sqlite3 client: restoring through the library\n");
        auto from = connect(path);
        auto to = connect(restored);
        exec(to.get(), column(from.get(), "SELECT sql FROM sqlite_schema WHERE name = 'prefs'").at(0));
        exec(to.get(), "ATTACH '" + path.string() + "' AS old; INSERT INTO prefs SELECT * FROM old.prefs");
    }
    std::filesystem::rename(restored, path);
}

TEST_F(SqlitePrefStoreSharing, FilesTouchedByTheSqliteClientAreKept) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> touch;
    };
    const Case cases[] = {
        {"ANALYZE", [](const auto& p) { exec(connect(p).get(), "ANALYZE"); }},
        {"an index of the user's",
         [](const auto& p) { exec(connect(p).get(), "CREATE INDEX by_value ON prefs(value)"); }},
        {"a table of the user's", [](const auto& p) { exec(connect(p).get(), "CREATE TABLE notes(x)"); }},
        {"a backup restored from a dump", restoreFromDump},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        const auto path = folder / "prefs.sqlite";
        {
            auto store = SqlitePrefStore::open(path, {});
            store->setInt("CASH_TOTAL", 250);
            store->setString("STR_NAME", "it's mine");
            store->setFloat("volume", 0.75f);
        }
        c.touch(path);
        test::WarningLog warnings;
        {
            auto store = SqlitePrefStore::open(path, warnings.sink());
            EXPECT_TRUE(warnings.lines.empty()) << warnings.lines.front();
            test::expectEntries(*store, {{"CASH_TOTAL", std::int32_t{250}},
                                         {"STR_NAME", std::string("it's mine")},
                                         {"volume", 0.75f}});
            store->setInt("LVL_Unlocked0", 2);
        }
        EXPECT_FALSE(std::filesystem::exists(path.string() + ".corrupt-1"));
        EXPECT_EQ(column(connect(path).get(), "PRAGMA application_id"),
                  std::vector<std::string>{std::to_string(kOurApplicationId)});
        auto again = SqlitePrefStore::open(path, warnings.sink());
        EXPECT_EQ(again->getInt("LVL_Unlocked0"), 2);
        EXPECT_TRUE(warnings.lines.empty()) << warnings.lines.front();
    }
}

// Tables of another shape that still hold keys and values: rebuilt in our shape, in one transaction.
TEST(SqlitePrefStoreMigration, APrefsTableOfAnotherShapeIsRebuiltWithItsRows) {
    const char* shapes[] = {
        "CREATE TABLE prefs(key TEXT, value)",                     // no primary key
        "CREATE TABLE prefs(key, value, note TEXT)",               // a column more, no types
        "CREATE TABLE prefs(key TEXT UNIQUE, value)",              // unique, not the primary key
        "CREATE TABLE prefs(key TEXT PRIMARY KEY, value NUMERIC)", // a type that would turn "1" into 1
        "CREATE TABLE prefs(key TEXT, value, PRIMARY KEY(key, value)) WITHOUT ROWID",
    };
    for (const char* shape : shapes) {
        SCOPED_TRACE(shape);
        test::TempFolder folder;
        const auto path = folder / "prefs.sqlite";
        {
            auto db = connect(path);
            exec(db.get(), shape);
            exec(db.get(), "PRAGMA application_id=" + std::to_string(kOurApplicationId));
            exec(db.get(), "INSERT INTO prefs(key, value) VALUES('CASH_TOTAL', 100), ('STR_NAME', 'Zoe'), "
                           "('LVL_Unlocked0', 3)");
            // A row without a key, where the shape allows one: left behind.
            sqlite3_exec(db.get(), "INSERT INTO prefs(key, value) VALUES(NULL, 1)", nullptr, nullptr,
                         nullptr);
        }
        test::WarningLog warnings;
        {
            auto store = SqlitePrefStore::open(path, warnings.sink());
            EXPECT_TRUE(warnings.lines.empty()) << warnings.lines.front();
            EXPECT_TRUE(store->persistent());
            EXPECT_EQ(store->getString("STR_NAME"), "Zoe");
            EXPECT_EQ(store->getInt("LVL_Unlocked0"), 3);
            store->setInt("CASH_TOTAL", 200);
            store->setFloat("volume", 0.5f);
            EXPECT_TRUE(store->flush());
        }
        EXPECT_FALSE(std::filesystem::exists(path.string() + ".corrupt-1"));
        auto db = connect(path);
        EXPECT_EQ(column(db.get(), "SELECT name || ':' || pk FROM pragma_table_info('prefs')"),
                  (std::vector<std::string>{"key:1", "value:0"}));
        auto again = SqlitePrefStore::open(path, warnings.sink());
        test::expectEntries(*again, {{"CASH_TOTAL", std::int32_t{200}},
                                     {"LVL_Unlocked0", std::int32_t{3}},
                                     {"STR_NAME", std::string("Zoe")},
                                     {"volume", 0.5f}});
        EXPECT_TRUE(warnings.lines.empty()) << warnings.lines.front();
    }
}

TEST(SqlitePrefStoreMigration, OfTwoRowsWithOneKeyTheLaterWins) {
    test::TempFolder folder;
    const auto path = folder / "prefs.sqlite";
    {
        auto db = connect(path);
        exec(db.get(), "CREATE TABLE prefs(key TEXT, value)");
        exec(db.get(),
             "INSERT INTO prefs VALUES('CASH_TOTAL', 100), ('LVL_Current', 1), ('CASH_TOTAL', 300)");
    }
    auto store = SqlitePrefStore::open(path, {});
    EXPECT_EQ(store->getInt("CASH_TOTAL"), 300);
    EXPECT_EQ(store->getInt("LVL_Current"), 1);
    EXPECT_EQ(column(connect(path).get(), "SELECT count(*) FROM prefs"), std::vector<std::string>{"2"});
}

// A small disk of its own, filled up while the guard lives; unmounted after.
class SmallDisk {
public:
    explicit SmallDisk(const std::filesystem::path& at) : at_(at) {
        std::filesystem::create_directories(at_);
        mounted_ = ::mount("tmpfs", at_.c_str(), "tmpfs", 0, "size=256k") == 0;
        if (!mounted_) why_ = std::strerror(errno);
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }

    void fill() {
        FILE* out = std::fopen((at_ / "filler").c_str(), "wb");
        ASSERT_NE(out, nullptr);
        const std::string block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), out) == block.size() && std::fflush(out) == 0) {
        }
        std::fclose(out);
    }
    void makeRoom() { std::filesystem::remove(at_ / "filler"); }

private:
    std::filesystem::path at_;
    bool mounted_ = false;
    std::string why_;
};

TEST(SqlitePrefStoreFullDisk, AFullDiskAtStartStillShowsTheSavedValues) {
    test::TempFolder folder;
    SmallDisk disk(folder / "disk");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here: " << disk.why();
    const auto path = folder / "disk" / "prefs.sqlite";
    {
        auto store = SqlitePrefStore::open(path, {});
        store->setInt("CASH_TOTAL", 400);
        store->setInt("LVL_Unlocked0", 5);
    }
    disk.fill();
    test::WarningLog warnings;
    {
        auto store = SqlitePrefStore::open(path, warnings.sink(), {.closeWait = 500ms});
        ASSERT_EQ(warnings.lines.size(), 1u);
        EXPECT_TRUE(mentions(warnings.lines[0], path.string())) << warnings.lines[0];
        EXPECT_TRUE(mentions(warnings.lines[0], "the disk is full")) << warnings.lines[0];
        EXPECT_TRUE(mentions(warnings.lines[0], "showing the saved values")) << warnings.lines[0];
        EXPECT_TRUE(store->persistent());
        EXPECT_EQ(store->getInt("CASH_TOTAL"), 400);
        EXPECT_EQ(store->getInt("LVL_Unlocked0"), 5);

        store->setInt("CASH_TOTAL", 500);
        EXPECT_FALSE(store->flush(300ms));
        EXPECT_EQ(store->getInt("CASH_TOTAL"), 500);
        disk.makeRoom();
        EXPECT_TRUE(store->flush(10s)) << "the change did not follow once there was room";
    }
    EXPECT_EQ(warnings.lines.size(), 1u) << warnings.lines.back();
    auto again = SqlitePrefStore::open(path, warnings.sink());
    EXPECT_EQ(again->getInt("CASH_TOTAL"), 500);
    EXPECT_EQ(again->getInt("LVL_Unlocked0"), 5);
}

} // namespace
} // namespace ks
