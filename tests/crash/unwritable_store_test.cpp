// The preference store becomes unwritable while the game plays: its file or folder read-only (as an
// unprivileged user: root ignores file modes, so a root run drops to "nobody" for the game), or the disk
// refusing every write partway through. The game plays every frame to the end, logs one clear line
// naming the file when writes start failing and one at the end naming what was not saved, keeps the new
// values in memory meanwhile, and nothing already stored is lost or torn.
#include <gtest/gtest.h>

#include <algorithm>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

#include "crash/child_process.h"
#include "crash/crash_fixture.h"
#include "crash/write_plan.h"

namespace kstest {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

enum class Fault {
    ReadOnlyFile,       // before the session starts
    ReadOnlyFolder,     // before the session starts
    FileReadOnlyMidway, // while it runs: the open connection still writes, so nothing may be lost
    DiskRefusesMidway,  // while it runs: no write to any file gets through (as on a full disk)
};

// The store's warning and error lines in the game's output.
std::vector<std::string> storeLines(const std::string& output, const fs::path& store) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < output.size()) {
        std::size_t to = output.find('\n', from);
        if (to == std::string::npos) to = output.size();
        std::string line = output.substr(from, to - from);
        if (line.find(store.string()) != std::string::npos &&
            (line.rfind("[warning]", 0) == 0 || line.rfind("[error]", 0) == 0))
            lines.push_back(line);
        from = to + 1;
    }
    return lines;
}

PrefState dumpedPrefs(const fs::path& dump) {
    std::ifstream in(dump);
    auto j = nlohmann::json::parse(in, nullptr, false);
    std::vector<ks::PrefEntry> entries;
    if (j.is_object() && j.contains("prefs"))
        for (auto it = j["prefs"].begin(); it != j["prefs"].end(); ++it) {
            const auto& v = it.value();
            if (v.contains("int"))
                entries.push_back({it.key(), v["int"].get<std::int32_t>()});
            else if (v.contains("float"))
                entries.push_back({it.key(), v["float"].get<float>()});
            else
                entries.push_back({it.key(), v["string"].get<std::string>()});
        }
    return tracked(entries);
}

void giveToNobody(const fs::path& dir) {
    if (::geteuid() != 0) return;
    ASSERT_EQ(::chown(dir.c_str(), kNobody, kNobody), 0);
    for (const auto& e : fs::recursive_directory_iterator(dir))
        ASSERT_EQ(::chown(e.path().c_str(), kNobody, kNobody), 0);
}

void removeWrite(const fs::path& p) {
    fs::permissions(p, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
}

void playWithUnwritableStore(Fault fault) {
    CrashFolder folder;
    constexpr int kPerFrame = 1;
    const fs::path dump = folder.dir() / "dump.json";
    giveToNobody(folder.dir());
    // The file-size limit is set from here, which another user's process refuses without privileges
    // a test run may lack; it binds any user, so that game runs as this one.
    // The writes leave the frame for the store's writer, so a session of one write a frame ends before the
    // test can look; a fault meant to come midway has the writes spread over many frames.
    const std::size_t gap = fault == Fault::FileReadOnlyMidway || fault == Fault::DiskRefusesMidway ? 100 : 1;
    auto session = [&](const std::vector<PlannedWrite>& plan, bool withDump) {
        nlohmann::json script = inputScript(plan, kPerFrame);
        for (auto& step : script["steps"])
            step["frame"] = (step["frame"].get<std::size_t>() - 1) * gap + 1;
        auto args = folder.session(script, plan.size() * gap + 2, folder.assets(), "Quiet",
                                   withDump ? std::vector<std::string>{"--dump", dump.string()}
                                            : std::vector<std::string>{});
        return ChildProcess::Options{args, fault != Fault::DiskRefusesMidway, true};
    };

    // The first session stores its values.
    const auto first = planSession(1, 40);
    ChildProcess one(session(first, false));
    const auto oneEnded = one.wait();
    if (oneEnded.exitCode == 126) GTEST_SKIP() << "cannot run the game as an unprivileged user";
    ASSERT_EQ(oneEnded.exitCode, 0) << one.output();
    std::vector<std::string> warnings;
    const PrefState stored = readStoreCopy(folder.store(), folder.scratch(), warnings);
    ASSERT_EQ(stored, applyPrefix({}, first, first.size())) << show(stored);

    if (fault == Fault::ReadOnlyFile) removeWrite(folder.store());
    if (fault == Fault::ReadOnlyFolder) removeWrite(folder.store().parent_path());

    // The second session meets the fault.
    const auto second = planSession(2, 400);
    const bool midway = fault == Fault::FileReadOnlyMidway || fault == Fault::DiskRefusesMidway;
    ChildProcess two(session(second, fault != Fault::DiskRefusesMidway)); // a full disk takes the dump too
    std::size_t storedBeforeFault = 0;
    if (midway) {
        // Wait, looking at the store only while the game is stopped, until some of its writes are in.
        // Until the first is in (the game still starting) it runs longer between looks, up to 16 ms, or
        // a slow machine spends the whole wait reading copies of the store; after that, 1 ms at a time.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        std::chrono::milliseconds run{1};
        while (std::chrono::steady_clock::now() < limit) {
            ASSERT_TRUE(two.pause()) << "the game ended before the fault: " << two.output();
            std::vector<std::string> w;
            const auto n = matchingPrefix(stored, second, readStoreCopy(folder.store(), folder.scratch(), w));
            ASSERT_TRUE(n) << "the store holds values never written";
            storedBeforeFault = *n;
            if (storedBeforeFault >= 5) break;
            run = storedBeforeFault == 0 ? std::min(run * 2, std::chrono::milliseconds(16))
                                         : std::chrono::milliseconds(1);
            two.resume();
            std::this_thread::sleep_for(run);
        }
        ASSERT_GE(storedBeforeFault, 5u);
        ASSERT_LT(storedBeforeFault, second.size()) << "the game wrote everything before the fault";
        if (fault == Fault::FileReadOnlyMidway) {
            removeWrite(folder.store());
        } else {
            rlimit none{};
            ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &none), 0);
            none.rlim_cur = 0;
            ASSERT_EQ(::prlimit(two.pid(), RLIMIT_FSIZE, &none, nullptr), 0) << std::strerror(errno);
        }
        two.resume();
    }
    const auto twoEnded = two.wait();
    const std::string output = two.output();
    fs::permissions(folder.store().parent_path(), fs::perms::owner_all, fs::perm_options::add);
    fs::permissions(folder.store(), fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add);

    // The game played to its last frame (exit 0 comes only after it).
    ASSERT_EQ(twoEnded.exitCode, 0) << describe(twoEnded) << "\n" << output;
    // One line when writes start failing, and one at the end naming what was not saved.
    const auto lines = storeLines(output, folder.store());
    if (fault == Fault::FileReadOnlyMidway) {
        EXPECT_TRUE(lines.empty() || lines.size() == 2) << output;
    } else {
        ASSERT_EQ(lines.size(), 2u) << "expected two lines naming the store:\n" << output;
        EXPECT_NE(lines[0].find("keeping the change in memory"), std::string::npos) << lines[0];
        EXPECT_NE(lines[1].find("not saved: \"crash."), std::string::npos) << lines[1];
        std::printf("the game said: %s\n", lines[0].c_str());
    }

    warnings.clear();
    const PrefState after = readStoreCopy(folder.store(), folder.scratch(), warnings);
    for (const auto& w : warnings)
        ADD_FAILURE() << "the store, opened after the session: " << w;
    const auto n = matchingPrefix(stored, second, after);
    ASSERT_TRUE(n) << "lost or torn values:\n  before: " << show(stored) << "\n  after:  " << show(after);
    EXPECT_GE(*n, storedBeforeFault) << "writes stored before the fault are gone";
    if (fault == Fault::DiskRefusesMidway) {
        EXPECT_LT(*n, second.size()) << "the disk never refused a write";
    }
    if (fault == Fault::ReadOnlyFile || fault == Fault::ReadOnlyFolder) {
        EXPECT_EQ(*n, 0u) << "a write got through to a read-only store";
    }
    // Meanwhile the game read back what it wrote.
    if (fault != Fault::DiskRefusesMidway) {
        EXPECT_EQ(dumpedPrefs(dump), applyPrefix(stored, second, second.size()));
    }
}

TEST(UnwritableStore, ReadOnlyFile) {
    playWithUnwritableStore(Fault::ReadOnlyFile);
}
TEST(UnwritableStore, ReadOnlyFolder) {
    playWithUnwritableStore(Fault::ReadOnlyFolder);
}
TEST(UnwritableStore, FileMadeReadOnlyWhilePlaying) {
    playWithUnwritableStore(Fault::FileReadOnlyMidway);
}
TEST(UnwritableStore, DiskRefusesWritesWhilePlaying) {
    playWithUnwritableStore(Fault::DiskRefusesMidway);
}

} // namespace
} // namespace kstest
