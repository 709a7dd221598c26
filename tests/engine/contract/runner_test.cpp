// The headless runner as a program: exit codes, script refusals, the dump, and determinism.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/run_kerbside.h"
#include "support/test_engine.h"

namespace {

using kstest::readAll;

int run(const std::string& args, const std::filesystem::path& errFile) {
    return kstest::runKerbside(args, errFile);
}

class Runner : public ::testing::Test {
protected:
    kstest::TempAssets tmp;
    std::filesystem::path dir = tmp.dir();
    std::string assets = std::string(" --assets ") + KS_SOURCE_ASSETS;
};

TEST_F(Runner, TwoRunsOfAnExampleWithTheSameScriptGiveIdenticalDumps) {
    tmp.write("script.json", R"({"steps": [
        {"frame": 1, "set_pref": "CASH_TOTAL", "int": 500},
        {"frame": 3, "key": "Space", "state": "press"},
        {"frame": 5, "axis": "Vertical", "value": 1.0},
        {"frame": 9, "pointer": [100, 200], "button": "down"}]})");
    for (const char* scene : {"Spawning", "Routines", "Spinning"}) {
        for (int i = 0; i < 2; ++i) {
            std::string args = "--headless --scene " + std::string(scene) + " --frames 150 --input " +
                               (dir / "script.json").string() + " --dump " +
                               (dir / ("d" + std::to_string(i))).string() + assets;
            ASSERT_EQ(run(args, dir / "err"), 0) << readAll(dir / "err");
        }
        std::string a = readAll(dir / "d0"), b = readAll(dir / "d1");
        EXPECT_FALSE(a.empty());
        EXPECT_EQ(a, b) << scene;
    }
    auto d = kstest::readSceneDump(dir / "d0");
    EXPECT_EQ(d["scene"], "Spinning");
    EXPECT_EQ(d["frame"], 150);
    EXPECT_EQ(d["prefs"]["CASH_TOTAL"]["int"], 500);
    EXPECT_EQ(d["objects"][1]["path"], "Cube");
    EXPECT_EQ(d["objects"][1]["components"][0]["type"], "Spinner");
}

TEST_F(Runner, TheMonkeyFromOneSeedPlaysTheSameGameTwice) {
    std::vector<std::string> dumps;
    for (const char* seed : {"5", "5", "6"}) {
        const auto dump = dir / ("m" + std::to_string(dumps.size()));
        std::string args = "--headless --scene MainMenu --frames 600 --monkey " + std::string(seed) +
                           " --dump " + dump.string() + assets;
        ASSERT_EQ(run(args, dir / "err"), 0) << readAll(dir / "err");
        dumps.push_back(readAll(dump));
    }
    EXPECT_EQ(dumps[0], dumps[1]);
    EXPECT_NE(dumps[0], dumps[2]) << "another seed, yet the same game: the monkey did nothing";
}

TEST_F(Runner, DumpShowsTemplateCopiesTheirFieldsAndClassLevelFields) {
    std::string args = "--headless --scene Spawning --seconds 1.2 --dump " + (dir / "d").string() + assets;
    ASSERT_EQ(run(args, dir / "err"), 0) << readAll(dir / "err");
    auto d = kstest::readSceneDump(dir / "d");
    EXPECT_EQ(d["frame"], 72);
    EXPECT_EQ(d["statics"]["Spawner.totalSpawned"], 3); // at 0, 0.5 and 1.0 s
    int crates = 0;
    for (const auto& o : d["objects"])
        if (o["tag"] == "Crate") {
            ++crates;
            // Each copy's blinker targets its own light.
            EXPECT_EQ(o["components"][1]["fields"]["target"], o["path"].get<std::string>() + "/Light");
        }
    EXPECT_EQ(crates, 3);
}

TEST_F(Runner, ARecordedRunReplaysToTheSameState) {
    tmp.write("script.json", R"({"steps": [{"frame": 2, "key": "W", "state": "press"},
        {"frame": 4, "set_pref": "music", "int": 10}, {"frame": 6, "pointer": [10, 20], "button": "move"}]})");
    std::string common = " --headless --scene Spawning --frames 40" + assets;
    ASSERT_EQ(run("--input " + (dir / "script.json").string() + " --record " + (dir / "rec.json").string() +
                      " --dump " + (dir / "a").string() + common,
                  dir / "err"),
              0)
        << readAll(dir / "err");
    ASSERT_EQ(run("--input " + (dir / "rec.json").string() + " --dump " + (dir / "b").string() + common,
                  dir / "err"),
              0)
        << readAll(dir / "err");
    EXPECT_EQ(readAll(dir / "a"), readAll(dir / "b"));
    auto rec = nlohmann::json::parse(readAll(dir / "rec.json"));
    EXPECT_EQ(rec["steps"].size(), 3u);
}

struct BadRun {
    const char* name;
    std::string script; // empty: no --input
    std::string extra;
    int code;
    const char* message;
};

TEST_F(Runner, RefusesBadInputWithOneClearLineAndTheRightExitCode) {
    const std::vector<BadRun> cases = {
        {"not json", "{\"steps\": [", "", 2, "script.json:1:"},
        {"unknown key name", R"({"steps": [{"frame": 1, "key": "Hyper", "state": "down"}]})", "", 2,
         "steps[0]: unknown key \"Hyper\""},
        {"two actions", R"({"steps": [{"frame": 1, "key": "P", "axis": "Vertical"}]})", "", 2,
         "steps[0]: each step has exactly one"},
        {"bad state", R"({"steps": [{"frame": 1, "key": "P", "state": "held"}]})", "", 2,
         "\"state\" must be"},
        {"key name with a line break", R"({"steps": [{"frame": 1, "key": "Hy\nper", "state": "down"}]})", "",
         2, "unknown key \"Hy\\nper\""},
        {"number beyond a double", R"({"steps": [{"frame": 1e309, "key": "P"}]})", "", 2, "script.json: "},
        {"negative frame", R"({"steps": [{"frame": -1, "key": "P", "state": "down"}]})", "", 2,
         "\"frame\" must be a whole number"},
        {"axis out of range", R"({"steps": [{"frame": 1, "axis": "Vertical", "value": 3}]})", "", 2,
         "within -1..1"},
        {"call unknown type", R"({"steps": [{"frame": 1, "call": "Nobody.Home"}]})", "", 2,
         "no component type \"Nobody\""},
        {"unknown scene", "", "--scene Nowhere", 3, "scene \"Nowhere\": no such scene"},
        {"scene with separator", "", "--scene ../etc", 3, "no path separators"},
        {"bad dt", "", "--dt 0", 2, "--dt"},
        {"bad option", "", "--framez 3", 2, "framez"},
    };
    for (const BadRun& c : cases) {
        std::string args = "--headless --frames 3";
        if (!c.script.empty()) {
            tmp.write("script.json", c.script);
            args += " --input " + (dir / "script.json").string();
        }
        if (c.extra.find("--scene") == std::string::npos) args += " --scene Spinning";
        args += " " + c.extra + assets;
        EXPECT_EQ(run(args, dir / "err"), c.code) << c.name;
        std::string err = readAll(dir / "err");
        EXPECT_NE(err.find(c.message), std::string::npos) << c.name << ": " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.name << ": " << err;
    }
}

} // namespace
