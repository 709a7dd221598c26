// Places the store cannot write or cannot read: the game must go on with its values in memory.
#include "backends/sqlite/sqlite_pref_store.h"
#include "prefs_test_support.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ks {
namespace {

using test::readFile;
using test::writeFile;

constexpr uid_t kNobody = 65534;

// File modes stop only unprivileged users, so a root test run acts as "nobody" while the guard lives.
class ActAsUnprivileged {
public:
    explicit ActAsUnprivileged(const std::filesystem::path& folder) {
        if (geteuid() != 0) return;
        active_ =
            chown(folder.c_str(), kNobody, kNobody) == 0 && setegid(kNobody) == 0 && seteuid(kNobody) == 0;
        if (!active_) restore();
        failed_ = !active_;
    }
    ~ActAsUnprivileged() {
        if (active_) restore();
    }
    ActAsUnprivileged(const ActAsUnprivileged&) = delete;
    ActAsUnprivileged& operator=(const ActAsUnprivileged&) = delete;
    bool failed() const { return failed_; }

private:
    static void restore() {
        if (seteuid(0) != 0 || setegid(0) != 0) std::abort(); // the rest of the run would be wrong
    }
    bool active_ = false;
    bool failed_ = false;
};

// Every write to a regular file fails with EFBIG, as on a full disk, while the guard lives.
class NoRoomForWrites {
public:
    NoRoomForWrites() {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = saved_;
        none.rlim_cur = 0;
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~NoRoomForWrites() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    NoRoomForWrites(const NoRoomForWrites&) = delete;
    NoRoomForWrites& operator=(const NoRoomForWrites&) = delete;

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = SIG_DFL;
};

bool mentions(const std::string& line, const std::string& what) {
    return line.find(what) != std::string::npos;
}

// `store` holds CASH_TOTAL=100 and LVL_Unlocked0=1 and its file refuses writes until `allow` runs: one
// warning for the run of failures, values kept in memory, and the first write that gets through again
// brings the file up to date with everything missed.
void expectFailedWritesCatchUp(SqlitePrefStore& store, test::WarningLog& warnings,
                               const std::function<void()>& allow, const char* sqliteSays) {
    ASSERT_TRUE(warnings.lines.empty()) << warnings.lines.front();
    store.setInt("CASH_TOTAL", 200);
    store.setString("STR_CRNTGUN", "2");
    store.deleteKey("LVL_Unlocked0");
    store.setFloat("volume", 0.5f);
    EXPECT_FALSE(store.flush());
    ASSERT_EQ(warnings.lines.size(), 1u);
    EXPECT_TRUE(mentions(warnings.lines[0], store.path().string() + ":")) << warnings.lines[0];
    EXPECT_TRUE(mentions(warnings.lines[0], sqliteSays)) << warnings.lines[0];
    EXPECT_TRUE(store.hasUnsavedChanges());
    EXPECT_EQ(store.getInt("CASH_TOTAL"), 200);
    EXPECT_EQ(store.getString("STR_CRNTGUN"), "2");
    EXPECT_FALSE(store.hasKey("LVL_Unlocked0"));

    allow();
    store.setInt("MODE_Current", 1);
    EXPECT_TRUE(store.flush());
    EXPECT_FALSE(store.hasUnsavedChanges());
    EXPECT_EQ(warnings.lines.size(), 1u) << warnings.lines.back();
}

void writeFirstSession(SqlitePrefStore& store) {
    store.setInt("CASH_TOTAL", 100);
    store.setInt("LVL_Unlocked0", 1);
}

void expectOnDiskAfterCatchUp(const std::filesystem::path& path) {
    test::WarningLog warnings;
    auto store = SqlitePrefStore::open(path, warnings.sink());
    test::expectEntries(*store, {{"CASH_TOTAL", std::int32_t{200}},
                                 {"MODE_Current", std::int32_t{1}},
                                 {"STR_CRNTGUN", std::string("2")},
                                 {"volume", 0.5f}});
    EXPECT_TRUE(warnings.lines.empty()) << warnings.lines.front();
}

TEST(SqlitePrefStoreFailure, FullDiskKeepsTheGameGoingAndCatchesUp) {
    for (const bool background : {true, false}) {
        SCOPED_TRACE(background ? "writing in the background" : "writing inline");
        test::TempFolder folder;
        const auto path = folder / "prefs.sqlite";
        test::WarningLog warnings;
        {
            auto store = SqlitePrefStore::open(path, warnings.sink(), {.background = background});
            writeFirstSession(*store);
            auto full = std::make_unique<NoRoomForWrites>();
            expectFailedWritesCatchUp(
                *store, warnings, [&] { full.reset(); }, "disk");
        }
        expectOnDiskAfterCatchUp(path);
    }
}

TEST(SqlitePrefStoreFailure, ReadOnlyFileOrFolderKeepsValuesReadable) {
    struct Case {
        const char* name;
        bool folder; // make the folder read-only instead of the file
    };
    for (const Case c : {Case{"read-only file", false}, Case{"read-only folder", true}}) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        ActAsUnprivileged unprivileged(folder.path());
        if (unprivileged.failed()) GTEST_SKIP() << "cannot act as an unprivileged user";
        const auto path = folder / "prefs.sqlite";
        const auto locked = c.folder ? folder.path() : path;
        test::WarningLog warnings;
        {
            auto store = SqlitePrefStore::open(path, warnings.sink());
            writeFirstSession(*store);
        }
        const auto writable = std::filesystem::status(locked).permissions();
        std::filesystem::permissions(locked, writable & ~(std::filesystem::perms::owner_write |
                                                          std::filesystem::perms::group_write |
                                                          std::filesystem::perms::others_write));
        {
            auto store = SqlitePrefStore::open(path, warnings.sink());
            EXPECT_TRUE(warnings.lines.empty()) << warnings.lines.front();
            EXPECT_TRUE(store->persistent());
            EXPECT_EQ(store->getInt("CASH_TOTAL"), 100);
            EXPECT_EQ(store->getInt("LVL_Unlocked0"), 1);
            expectFailedWritesCatchUp(
                *store, warnings, [&] { std::filesystem::permissions(locked, writable); }, "readonly");
        }
        expectOnDiskAfterCatchUp(path);
    }
}

TEST(SqlitePrefStoreFailure, UnreadablePathGivesAMemoryStoreForTheSession) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* says;
    };
    const Case cases[] = {
        {"a folder at the path", [](const auto& p) { std::filesystem::create_directories(p / "inner"); },
         "is a folder"},
        {"a file where the folder should be", [](const auto& p) { writeFile(p.parent_path(), "x"); },
         "cannot create folder"},
        {"a file nobody may read",
         [](const auto& p) {
             writeFile(p, "secret");
             std::filesystem::permissions(p, std::filesystem::perms::none);
         },
         "unable to open"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        ActAsUnprivileged unprivileged(folder.path());
        if (unprivileged.failed()) GTEST_SKIP() << "cannot act as an unprivileged user";
        const auto path = std::string(c.name).starts_with("a file where") ? folder / "sub" / "prefs.sqlite"
                                                                          : folder / "prefs.sqlite";
        c.make(path);
        test::WarningLog warnings;
        auto store = SqlitePrefStore::open(path, warnings.sink());
        ASSERT_EQ(warnings.lines.size(), 1u);
        EXPECT_TRUE(mentions(warnings.lines[0], path.string())) << warnings.lines[0];
        EXPECT_TRUE(mentions(warnings.lines[0], c.says)) << warnings.lines[0];
        EXPECT_FALSE(store->persistent());

        store->setInt("CASH_TOTAL", 5);
        store->setString("CASH_TOTAL", "five");
        EXPECT_EQ(store->getString("CASH_TOTAL"), "five");
        EXPECT_EQ(store->getInt("CASH_TOTAL", -1), -1);
        EXPECT_EQ(warnings.lines.size(), 1u) << warnings.lines.back();
        store.reset();
        EXPECT_FALSE(std::filesystem::exists(folder / "prefs.sqlite.corrupt-1"));
    }
}

} // namespace
} // namespace ks
