#include "backends/sqlite/sqlite_pref_store.h"
#include "prefs_test_support.h"

#include <csignal>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace ks {
namespace {

using test::expectEntries;
using test::readFile;
using test::writeFile;

class SqlitePrefStoreTest : public ::testing::Test {
protected:
    std::unique_ptr<SqlitePrefStore> open() { return SqlitePrefStore::open(path_, warnings_.sink()); }

    test::TempFolder folder_;
    std::filesystem::path path_ = folder_ / "nested" / "prefs.sqlite";
    test::WarningLog warnings_;
};

TEST_F(SqlitePrefStoreTest, ValuesSurviveARestartExactly) {
    auto expected = test::edgeEntries();
    {
        auto store = open();
        EXPECT_TRUE(store->persistent());
        for (const auto& entry : expected)
            test::set(*store, entry);
        store->setInt("retyped", 1);
        store->setString("retyped", "now text");
        store->setInt("gone", 3);
        store->deleteKey("gone");
    }
    expected.push_back({"retyped", std::string("now text")});
    std::sort(expected.begin(), expected.end(), [](const auto& a, const auto& b) { return a.key < b.key; });

    auto reopened = open();
    expectEntries(*reopened, expected);
    for (const auto& entry : expected)
        test::expectHolds(*reopened, entry);

    reopened->deleteAll();
    reopened->setFloat("after", 0.5f);
    reopened.reset();
    expectEntries(*open(), {{"after", 0.5f}});
    EXPECT_TRUE(warnings_.lines.empty()) << warnings_.lines.front();
}

// The child makes its writes, waits for the store's acknowledgement (flush), makes more writes and dies by
// SIGKILL at once: no destructor, no exit handler runs. Every acknowledged write is found afterwards, and
// of the later ones exactly the first few, in order.
TEST_F(SqlitePrefStoreTest, KillAfterFlushLosesNoAcknowledgedWrite) {
    constexpr int kRounds = 20;
    constexpr int kKeys = 4;
    constexpr int kLater = 40;
    for (int round = 0; round < kRounds; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto store = SqlitePrefStore::open(path_, {}, {.background = round % 4 != 3});
            for (int k = 0; k < kKeys; ++k) {
                const std::string suffix = std::to_string(k);
                store->setInt("LVL_Unlocked" + suffix, round * 100 + k);
                store->setFloat("speed" + suffix, static_cast<float>(round) + 0.25f * static_cast<float>(k));
                store->setString("STR_NAME" + suffix, "round " + std::to_string(round));
            }
            if (round % 2 == 1) store->deleteKey("LVL_Unlocked0");
            if (!store->flush()) _exit(3);
            for (int i = 0; i < kLater; ++i)
                store->setInt("later" + std::to_string(i), round);
            raise(SIGKILL);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;

        SCOPED_TRACE("round " + std::to_string(round));
        auto store = open();
        for (int k = 0; k < kKeys; ++k) {
            const std::string suffix = std::to_string(k);
            if (k == 0 && round % 2 == 1)
                EXPECT_FALSE(store->hasKey("LVL_Unlocked0"));
            else
                EXPECT_EQ(store->getInt("LVL_Unlocked" + suffix, -1), round * 100 + k);
            EXPECT_EQ(store->getFloat("speed" + suffix, -1.0f),
                      static_cast<float>(round) + 0.25f * static_cast<float>(k));
            EXPECT_EQ(store->getString("STR_NAME" + suffix), "round " + std::to_string(round));
        }
        // The writes after the acknowledgement: those of this round form an unbroken run from the first.
        int run = 0;
        while (run < kLater && store->getInt("later" + std::to_string(run), -1) == round)
            ++run;
        for (int i = run; i < kLater; ++i)
            EXPECT_NE(store->getInt("later" + std::to_string(i), -1), round)
                << "later" << i << " without later" << run;
    }
    EXPECT_TRUE(warnings_.lines.empty()) << warnings_.lines.front();
}

// The child writes on and on, waiting for the store's acknowledgement (flush) after every tenth write and
// telling the parent through a pipe; the parent kills it by SIGKILL at a random moment. Every acknowledged
// write is in the store afterwards, and the store holds exactly the effect of the first N writes.
TEST_F(SqlitePrefStoreTest, ARandomKillLosesNoAcknowledgedWrite) {
    constexpr int kRounds = 20;
    constexpr int kKeys = 8; // write i sets "k<i % 8>" to i
    std::mt19937 rng(20261226);
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::filesystem::remove_all(path_.parent_path());
        int acks[2];
        ASSERT_EQ(pipe(acks), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(acks[0]);
            auto store = SqlitePrefStore::open(path_, {});
            for (std::int32_t i = 0; i < 1000000; ++i) {
                store->setInt("k" + std::to_string(i % kKeys), i);
                if (i % 10 == 9 && store->flush() && write(acks[1], &i, sizeof i) != sizeof i) _exit(2);
            }
            _exit(3);
        }
        close(acks[1]);
        std::int32_t acked = -1;
        ASSERT_EQ(read(acks[0], &acked, sizeof acked), static_cast<ssize_t>(sizeof acked))
            << "no write acknowledged";
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 30000)(rng)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child status " << status;
        for (std::int32_t next = 0; read(acks[0], &next, sizeof next) == static_cast<ssize_t>(sizeof next);)
            acked = next;
        close(acks[0]);

        auto store = open();
        std::int32_t last = -1; // the last write the store shows
        for (int k = 0; k < kKeys; ++k)
            last = std::max(last, store->getInt("k" + std::to_string(k), -1));
        EXPECT_GE(last, acked) << "an acknowledged write is gone";
        for (int k = 0; k < kKeys; ++k) {
            // After writes 0..last, key k holds the last i <= last with i % 8 == k.
            const std::int32_t expected = last < k ? -1 : last - (last - k) % kKeys;
            EXPECT_EQ(store->getInt("k" + std::to_string(k), -1), expected) << "k" << k << ", last " << last;
        }
    }
    EXPECT_TRUE(warnings_.lines.empty()) << warnings_.lines.front();
}

// Damaged files and other programs' databases, each made at path_ by a small recipe.
std::string randomBytes(std::size_t size) {
    std::mt19937 generator(1234);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(generator());
    return bytes;
}

void writeStore(const std::filesystem::path& path, int keys) {
    auto store = SqlitePrefStore::open(path, {});
    for (int i = 0; i < keys; ++i)
        store->setString("key" + std::to_string(i), std::string(200, 'v'));
}

// A sound SQLite database holding another program's table: our own file with its table renamed
// (same length, so every record stays valid) and the application id cleared.
void writeForeignDatabase(const std::filesystem::path& path) {
    writeStore(path, 3);
    std::string bytes = readFile(path);
    for (auto at = bytes.find("prefs"); at != std::string::npos; at = bytes.find("prefs", at))
        bytes.replace(at, 5, "score");
    bytes.replace(68, 4, std::string(4, '\0'));
    writeFile(path, bytes);
}

// Our own file, changed by `damage` after its session closed it.
void damageStore(const std::filesystem::path& path, int keys,
                 const std::function<void(std::string&)>& damage) {
    writeStore(path, keys);
    std::string bytes = readFile(path);
    damage(bytes);
    writeFile(path, bytes);
}

// Two keys of the same length trade places inside their records: every page stays well formed, only the
// key order of the table's b-tree is broken.
void swapKeys(std::string& bytes) {
    const auto first = bytes.find("key1"), second = bytes.find("key3");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    bytes.replace(first, 4, "key3");
    bytes.replace(second, 4, "key1");
}

// Page 1 lists no table any more, so the schema is empty while the pages that held the rows are still
// counted in the file and belong to nothing.
void dropSchemaRows(std::string& bytes) {
    bytes[103] = bytes[104] = '\0';
}

void truncateStore(const std::filesystem::path& path, double keep) {
    writeStore(path, 100);
    const std::string bytes = readFile(path);
    writeFile(path, bytes.substr(0, static_cast<std::size_t>(static_cast<double>(bytes.size()) * keep)));
}

// The listener hears of each write once it is in the file, on the owner's thread: inline before the setter
// returns; in the background from the store's next call after the writer's thread got it through. What it
// heard of is in the file when read by another connection at that moment.
TEST_F(SqlitePrefStoreTest, TheCommitListenerHearsOfWritesOnceTheyAreInTheFile) {
    for (const bool background : {false, true}) {
        SCOPED_TRACE(background ? "background" : "inline");
        std::filesystem::remove_all(path_.parent_path());
        auto store = SqlitePrefStore::open(path_, warnings_.sink(), {.background = background});
        const auto owner = std::this_thread::get_id();
        int heard = 0;
        std::int32_t inFile = -1;
        store->setCommitListener([&] {
            EXPECT_EQ(std::this_thread::get_id(), owner);
            ++heard;
            inFile = SqlitePrefStore::open(path_, {}, {.background = false})->getInt("lap", -1);
        });
        store->setInt("lap", 1);
        if (background) {
            EXPECT_TRUE(store->flush());
        }
        EXPECT_EQ(heard, 1);
        EXPECT_EQ(inFile, 1);
        store->setInt("lap", 1); // unchanged: nothing new to write, nothing to hear
        EXPECT_TRUE(store->flush());
        EXPECT_EQ(heard, 1);
        store->setInt("lap", 2);
        EXPECT_TRUE(store->flush());
        EXPECT_EQ(heard, 2);
        EXPECT_EQ(inFile, 2);
    }
    EXPECT_TRUE(warnings_.lines.empty()) << warnings_.lines.front();
}

TEST_F(SqlitePrefStoreTest, DamagedOrForeignFilesAreMovedAside) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* reason; // part of the warning that tells why the file was refused
    };
    const Case cases[] = {
        {"random bytes", [](const auto& p) { writeFile(p, randomBytes(8192)); }, "not a database"},
        {"text file", [](const auto& p) { writeFile(p, "volume=10\n"); }, "not a database"},
        {"foreign database", writeForeignDatabase, "it has no prefs table"},
        {"cut inside the header", [](const auto& p) { truncateStore(p, 0.001); }, ""},
        {"cut in half", [](const auto& p) { truncateStore(p, 0.5); }, ""},
        {"cut near the end", [](const auto& p) { truncateStore(p, 0.9); }, "integrity check"},
        {"rows out of key order", [](const auto& p) { damageStore(p, 5, swapKeys); }, "integrity check"},
        {"no tables over damaged pages", [](const auto& p) { damageStore(p, 100, dropSchemaRows); },
         "integrity check"},
        {"schema format from no known version",
         [](const auto& p) { damageStore(p, 3, [](std::string& b) { b[47] = 5; }); },
         "unsupported file format"},
        {"write version from no known version",
         [](const auto& p) { damageStore(p, 3, [](std::string& b) { b[18] = 3; }); }, "opens read-only"},
    };
    // One case a call, so a case that fails stops only itself.
    auto expectMovedAside = [](const Case& c) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        const auto path = folder / "prefs.sqlite";
        const auto aside = folder / "prefs.sqlite.corrupt-1";
        c.make(path);
        const std::string original = readFile(path);

        test::WarningLog warnings;
        auto store = SqlitePrefStore::open(path, warnings.sink());
        ASSERT_EQ(warnings.lines.size(), 1u);
        const std::string& line = warnings.lines.front();
        EXPECT_NE(line.find(path.string() + " "), std::string::npos) << line;
        EXPECT_NE(line.find(aside.string()), std::string::npos) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        EXPECT_EQ(readFile(aside), original);

        EXPECT_TRUE(store->persistent());
        EXPECT_TRUE(store->entries().empty());
        store->setInt("CASH_TOTAL", 300);
        store.reset();
        auto reopened = SqlitePrefStore::open(path, warnings.sink());
        EXPECT_EQ(reopened->getInt("CASH_TOTAL"), 300);
        EXPECT_EQ(warnings.lines.size(), 1u) << warnings.lines.back();
    };
    for (const auto& c : cases)
        expectMovedAside(c);
}

TEST_F(SqlitePrefStoreTest, ASecondDamagedFileTakesTheNextFreeNumber) {
    std::filesystem::create_directories(path_.parent_path());
    writeFile(path_.string() + ".corrupt-1", "older");
    writeFile(path_.string() + ".corrupt-3", "unrelated");
    writeFile(path_, "garbage one");
    open().reset();
    writeFile(path_, "garbage two");
    open().reset();
    EXPECT_EQ(readFile(path_.string() + ".corrupt-1"), "older");
    EXPECT_EQ(readFile(path_.string() + ".corrupt-2"), "garbage one");
    EXPECT_EQ(readFile(path_.string() + ".corrupt-3"), "unrelated");
    EXPECT_EQ(readFile(path_.string() + ".corrupt-4"), "garbage two");
    ASSERT_EQ(warnings_.lines.size(), 2u);
    EXPECT_NE(warnings_.lines[1].find(path_.string() + ".corrupt-4"), std::string::npos)
        << warnings_.lines[1];
}

} // namespace
} // namespace ks
