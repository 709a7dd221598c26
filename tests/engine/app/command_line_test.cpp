// The command line's numbers and options: decimal only, within their stated ranges, anything else one
// line and exit 2; --prefs is always a file path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include <nlohmann/json.hpp>
#include <sys/wait.h>

#include "support/run_kerbside.h"
#include "support/test_engine.h"

namespace {

namespace fs = std::filesystem;
using kstest::readAll;

class CommandLine : public ::testing::Test {
protected:
    kstest::TempAssets tmp;
    fs::path dir = tmp.dir();
    std::string assets = std::string(" --assets ") + KS_SOURCE_ASSETS;
    // With a time limit: a number read the wrong way may mean a run that never ends (exit 124).
    int run(const std::string& args) {
        return kstest::runKerbside("--headless --scene Spinning " + args + assets, dir / "err", 20);
    }
    std::uint64_t dumpedFrame() {
        return nlohmann::json::parse(readAll(dir / "dump.json"))["frame"].get<std::uint64_t>();
    }
};

TEST_F(CommandLine, RefusesEveryNumberThatIsNotADecimalInRange) {
    for (const char* bad :
         {"--seconds nan", "--seconds -5", "--seconds -inf", "--seconds inf", "--seconds 1e300",
          "--seconds 1e19", "--seconds 0", "--seconds 0x10", "--frames -1", "--frames 0x10", "--frames 1e3",
          "--frames 3.5", "--frames 99999999999999999999", "--frames 1000000001", "--seconds 2000000",
          "--seconds 1000 --dt 1e-9", "--frames 5 --dt nan", "--frames 5 --monkey -3",
          "--frames 5 --width 12abc"}) {
        fs::remove(dir / "dump.json");
        EXPECT_EQ(run(std::string(bad) + " --dump " + (dir / "dump.json").string()), 2) << bad;
        const std::string err = readAll(dir / "err");
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << bad << ": " << err;
        EXPECT_EQ(err.rfind("kerbside: --", 0), 0u) << bad << ": " << err;
        EXPECT_FALSE(fs::exists(dir / "dump.json")) << bad;
    }
}

TEST_F(CommandLine, TakesDecimalNumbersAsDecimal) {
    struct Case {
        const char* args;
        std::uint64_t frames;
    };
    for (Case c : {Case{"--frames 010", 10}, Case{"--frames 0", 0}, Case{"--seconds 0.5", 30},
                   Case{"--seconds 2 --dt 0.25", 8}, Case{"--seconds 1e1", 600}}) {
        ASSERT_EQ(run(std::string(c.args) + " --dump " + (dir / "dump.json").string()), 0)
            << c.args << ": " << readAll(dir / "err");
        EXPECT_EQ(dumpedFrame(), c.frames) << c.args;
    }
}

TEST_F(CommandLine, HeadlessScreenshotIsRefused) {
    EXPECT_EQ(run("--frames 3 --screenshot " + (dir / "shot.png").string()), 2);
    const std::string err = readAll(dir / "err");
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("--screenshot"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(dir / "shot.png"));
}

TEST_F(CommandLine, HelpStatesTheRanges) {
    const std::string cmd = std::string(KS_KERBSIDE_EXE) + " --help >" + (dir / "help").string() + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::string help = readAll(dir / "help");
    EXPECT_NE(help.find("0 to 1000000000"), std::string::npos) << help;
    EXPECT_NE(help.find("at most 1000000"), std::string::npos) << help;
}

// --prefs names a file, whatever it looks like: ":memory:" and "file:..." are files in the working folder.
TEST_F(CommandLine, PrefsIsAlwaysAFilePath) {
    tmp.write("set.json", R"({"steps": [{"frame": 1, "set_pref": "CASH_TOTAL", "int": 321}]})");
    for (const std::string name :
         {":memory:", "file:store.sqlite?mode=memory", "file:a/b.sqlite", "FILE:c.sqlite"}) {
        const fs::path work = dir / "work";
        fs::remove_all(work);
        fs::create_directories(work);
        if (name == "file:a/b.sqlite") fs::create_directories(work / "file:a");
        auto runIn = [&](const std::string& args) {
            const std::string cmd = "cd '" + work.string() + "' && " + KS_KERBSIDE_EXE +
                                    " --headless --scene Spinning --frames 2 --prefs '" + name + "' " + args +
                                    assets + " 2>" + (dir / "err").string() + " >/dev/null";
            const int rc = std::system(cmd.c_str());
            return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        };
        ASSERT_EQ(runIn("--input " + (dir / "set.json").string()), 0) << name << ": " << readAll(dir / "err");
        EXPECT_TRUE(fs::is_regular_file(work / name)) << name;
        // A second run, with no script, reads the value back from that file.
        ASSERT_EQ(runIn("--dump " + (dir / "dump.json").string()), 0) << name << ": " << readAll(dir / "err");
        const auto dump = nlohmann::json::parse(readAll(dir / "dump.json"));
        EXPECT_EQ(dump["prefs"]["CASH_TOTAL"]["int"], 321) << name;
        EXPECT_EQ(readAll(dir / "err"), "") << name;
    }
}

} // namespace
