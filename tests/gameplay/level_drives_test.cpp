// Every shipped level, driven through the headless runner from its recorded drive (tests/data/drives,
// made by tests/support/autodrive.cpp from the routes scripts/gen_levels.py writes): each drive, a plain
// script of axis steps, parks the compact in the bay and reaches the complete panel. A careless drive,
// straight ahead at full throttle, fails every level after the first three.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "support/run_kerbside.h"
#include "support/test_engine.h"

namespace {

using nlohmann::json;

constexpr int kLevels = 30;

class LevelDrives : public ::testing::TestWithParam<int> {
protected:
    json run(const json& steps, int frames) {
        std::ofstream(tmp.dir() / "script.json") << json{{"steps", steps}}.dump();
        const int rc =
            kstest::runKerbside("--headless --scene Gameplay --frames " + std::to_string(frames) +
                                    " --input " + (tmp.dir() / "script.json").string() + " --dump " +
                                    (tmp.dir() / "dump.json").string() + " --assets " + KS_SOURCE_ASSETS,
                                tmp.dir() / "err");
        EXPECT_EQ(rc, 0) << kstest::readAll(tmp.dir() / "err");
        return kstest::readSceneDump(tmp.dir() / "dump.json");
    }
    static bool active(const json& d, const std::string& path) {
        for (const json& o : d["objects"])
            if (o["path"] == path) return o["active"].get<bool>();
        ADD_FAILURE() << "no object " << path;
        return false;
    }
    static std::string levelName(int k) {
        const std::string n = std::to_string(k + 1);
        return "Level" + std::string(n.size() < 2 ? 1 : 0, '0') + n;
    }
    kstest::TempAssets tmp;
};

TEST_P(LevelDrives, TheRecordedDriveParksInTheBayAndCompletesTheLevel) {
    const int k = GetParam();
    char file[32];
    std::snprintf(file, sizeof file, "drives/level%02d.json", k + 1);
    const json drive =
        json::parse(kstest::readAll(std::filesystem::path(KS_TEST_DATA) / file), nullptr, false);
    ASSERT_FALSE(drive.is_discarded()) << file;
    int last = 0;
    for (const json& s : drive["steps"]) {
        ASSERT_FALSE(s.contains("call") || s.contains("click") || s.contains("click_handler")) << s.dump();
        last = std::max(last, s["frame"].get<int>());
    }
    // The cut-scene runs 3 s after the finish is entered.
    const json d = run(drive["steps"], last + 240);
    EXPECT_TRUE(active(d, "Levels/" + levelName(k)));
    EXPECT_TRUE(active(d, "Canvas/CompletePanel"));
    EXPECT_FALSE(active(d, "Canvas/FailedPanel"));
    EXPECT_EQ(d["prefs"]["LVL_Unlocked0"]["int"], k + 1);
    EXPECT_EQ(d["statics"]["GameController.FinishEntered"], true);
    // The careful drive is judged too: slow and lined up, it keeps the speed and the angle stars.
    const json& best = d["prefs"]["PARK_BestStars0_" + std::to_string(k)];
    ASSERT_TRUE(best.contains("int")) << "no parking score stored";
    const int stars = best["int"].get<int>();
    RecordProperty("stars", stars);
    std::printf("%s: %d stars\n", levelName(k).c_str(), stars);
    EXPECT_GE(stars, 2);
}

TEST_P(LevelDrives, AStraightRunAtFullThrottleFailsAfterTheFirstThree) {
    const int k = GetParam();
    if (k < 3) GTEST_SKIP() << "the first three levels teach the car: straight ahead may park";
    const json steps = {{{"frame", 0}, {"set_pref", "LVL_Current"}, {"int", k}},
                        {{"frame", 1}, {"axis", "Vertical"}, {"value", 1.0}}};
    // Every lot is at most a few seconds long at full throttle: the run ends at its edge, not out in the
    // fields.
    const json d = run(steps, 60 * 10);
    EXPECT_FALSE(active(d, "Canvas/CompletePanel"));
    EXPECT_EQ(d["statics"]["GameController.FinishEntered"], false);
    EXPECT_TRUE(active(d, "Canvas/FailedPanel"));
}

TEST_P(LevelDrives, ReversingStraightBackFailsAtTheLotsEdge) {
    // The kerb round the lot stands taller than the car's sill: a car cannot ride over it.
    const json steps = {{{"frame", 0}, {"set_pref", "LVL_Current"}, {"int", GetParam()}},
                        {{"frame", 1}, {"axis", "Vertical"}, {"value", -1.0}}};
    const json d = run(steps, 60 * 8);
    EXPECT_TRUE(active(d, "Canvas/FailedPanel"));
    EXPECT_EQ(d["statics"]["GameController.FinishEntered"], false);
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelDrives, ::testing::Range(0, kLevels),
                         [](const ::testing::TestParamInfo<int>& i) {
                             return "Level" + std::to_string(i.param + 1);
                         });

} // namespace
