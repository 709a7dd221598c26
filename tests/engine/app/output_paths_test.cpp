// --dump and --record over what may already be at the path: a regular file is replaced whole, a FIFO
// or a device is written as a stream and stays what it is, a symbolic link is followed and stays a
// link, and a write that fails leaves nothing beside the target.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include "support/run_kerbside.h"
#include "support/test_engine.h"

namespace {

namespace fs = std::filesystem;
using kstest::readAll;

class OutputPaths : public ::testing::Test {
protected:
    kstest::TempAssets tmp;
    fs::path dir = tmp.dir();

    // A headless run writing its dump (or its record) to `target`.
    int runTo(const char* option, const fs::path& target) {
        return kstest::runKerbside(std::string("--headless --scene Spinning --frames 3 ") + option + " " +
                                       target.string() + " --assets " + KS_SOURCE_ASSETS,
                                   dir / "err");
    }
    // Nothing the run may have left beside the target ("PATH.tmpPID").
    std::vector<std::string> leftovers(const fs::path& folder) {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename().string().find(".tmp") != std::string::npos)
                out.push_back(e.path().string());
        return out;
    }
    static bool isCharDevice(const fs::path& p) {
        struct stat st {};
        return ::lstat(p.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
    }
};

TEST_F(OutputPaths, ARegularFileIsReplacedWholeAndKeepsItsMode) {
    for (const char* option : {"--dump", "--record"}) {
        const fs::path target = dir / (std::string(option + 2) + ".json");
        std::ofstream(target) << "old contents";
        ::chmod(target.c_str(), 0640);
        ASSERT_EQ(runTo(option, target), 0) << readAll(dir / "err");
        EXPECT_TRUE(nlohmann::json::accept(readAll(target))) << option;
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read)
            << option;
    }
    EXPECT_EQ(leftovers(dir), std::vector<std::string>{});
}

TEST_F(OutputPaths, AFifoIsWrittenAsAStreamAndStaysAFifo) {
    for (const char* option : {"--dump", "--record"}) {
        const fs::path fifo = dir / (std::string("pipe") + option);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        // The reader: opening blocks until the game opens the other end.
        auto got = std::async(std::launch::async, [fifo] { return readAll(fifo); });
        ASSERT_EQ(runTo(option, fifo), 0) << readAll(dir / "err");
        ASSERT_EQ(got.wait_for(std::chrono::seconds(30)), std::future_status::ready) << option;
        EXPECT_TRUE(nlohmann::json::accept(got.get())) << option;
        EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo))) << option;
    }
    EXPECT_EQ(leftovers(dir), std::vector<std::string>{});
}

TEST_F(OutputPaths, ACharacterDeviceIsWrittenAsAStreamAndStaysADevice) {
    // A twin of /dev/null in the test's folder, where one can be made: the real one is only read.
    fs::path device = dir / "null";
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0 || ::access(device.c_str(), W_OK) != 0) {
        fs::remove(device);
        device = "/dev/null";
    }
    ASSERT_TRUE(isCharDevice(device));
    for (const char* option : {"--dump", "--record"}) {
        EXPECT_EQ(runTo(option, device), 0) << readAll(dir / "err");
        EXPECT_TRUE(isCharDevice(device)) << device << " was replaced";
        EXPECT_EQ(readAll(device), "");
    }
    EXPECT_TRUE(isCharDevice("/dev/null"));
    EXPECT_EQ(leftovers(dir), std::vector<std::string>{});
    EXPECT_EQ(leftovers("/dev"), std::vector<std::string>{});
}

TEST_F(OutputPaths, ASymbolicLinkIsFollowedAndStaysALink) {
    fs::create_directories(dir / "real");
    std::ofstream(dir / "real" / "target.json") << "old";
    fs::create_symlink("real/target.json", dir / "link.json");
    fs::create_symlink(dir / "real" / "new.json", dir / "dangling.json"); // its target does not exist yet
    for (const fs::path& link : {dir / "link.json", dir / "dangling.json"}) {
        ASSERT_EQ(runTo("--dump", link), 0) << readAll(dir / "err");
        EXPECT_TRUE(fs::is_symlink(link)) << link;
    }
    EXPECT_TRUE(nlohmann::json::accept(readAll(dir / "real" / "target.json")));
    EXPECT_TRUE(nlohmann::json::accept(readAll(dir / "real" / "new.json")));
    EXPECT_EQ(leftovers(dir), std::vector<std::string>{});
    EXPECT_EQ(leftovers(dir / "real"), std::vector<std::string>{});
}

TEST_F(OutputPaths, AWriteThatCannotReplaceTheTargetLeavesNothingBehind) {
    // A folder where the file should be: the rename over it cannot succeed.
    fs::create_directories(dir / "taken" / "inside");
    fs::create_directories(dir / "empty");
    for (const fs::path& target : {dir / "taken", dir / "empty"}) {
        EXPECT_EQ(runTo("--dump", target), 1) << target;
        const std::string err = readAll(dir / "err");
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(target.string()), std::string::npos) << err;
        EXPECT_TRUE(fs::is_directory(target));
    }
    EXPECT_EQ(leftovers(dir), std::vector<std::string>{});
}

} // namespace
