// The shipped gameplay scene, run by the headless runner as a player would play it: each level driven
// from its spawn point into its bay with the axes, a crash into an obstacle, a countdown running out,
// and the pause, restart, next and home buttons clicked through the event system.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/run_kerbside.h"
#include "support/test_engine.h"

namespace {

using kstest::readAll;

using nlohmann::json;

// Holds the driver's inputs for a number of frames: throttle (-1 reverse .. 1) and steering (-1 left .. 1).
struct Segment {
    // Counted in runner frames, 60 to a second.
    int frames;
    float vertical, horizontal;
};

// Each test builds a JSON script of steps, run() passes it to the runner and keeps the result in
// dump, and the other helpers read that dump. They must therefore follow a run() and describe the
// last one only. A second run() replays its script from frame 0, so a later moment is tested by
// running the same steps for more frames.
class GameplayScene : public ::testing::Test {
protected:
    // Steps that drive the segments one after the other from frame `from`.
    static json driveSteps(const std::vector<Segment>& segments, json first = json::array()) {
        json steps = std::move(first);
        // Frame 0 is left to the preference steps passed in first.
        const int from = 1;
        int frame = from;
        for (const Segment& s : segments) {
            // An axis keeps its value until a later step changes it, so each segment writes only
            // its start. Segments of 260, 50 and 60 frames write at frames 1, 261 and 311. Nothing
            // is written at the end of the last one, so its values hold until the run ends.
            steps.push_back({{"frame", frame}, {"axis", "Vertical"}, {"value", s.vertical}});
            steps.push_back({{"frame", frame}, {"axis", "Horizontal"}, {"value", s.horizontal}});
            frame += s.frames;
        }
        return steps;
    }
    static int length(const std::vector<Segment>& segments) {
        int n = 0;
        for (const Segment& s : segments)
            n += s.frames;
        return n;
    }
    // Set at frame 0, so that the scene's set-up already finds the value.
    static json pref(const char* key, int value) { return {{"frame", 0}, {"set_pref", key}, {"int", value}}; }
    // The handler is named as component type and method, so the step needs no path to a button.
    static json click(int frame, const char* handler) {
        return {{"frame", frame}, {"click_handler", handler}};
    }

    // Runs the scene for `frames` with the steps; the dump, or a failure naming what went wrong.
    json run(const json& steps, int frames) {
        const auto dir = tmp.dir();
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the runner opens it.
        std::ofstream(dir / "script.json") << json{{"steps", steps}}.dump();
        const int rc = kstest::runKerbside("--headless --scene Gameplay --frames " + std::to_string(frames) +
                                               " --input " + (dir / "script.json").string() + " --dump " +
                                               (dir / "dump.json").string() + " --assets " + KS_SOURCE_ASSETS,
                                           dir / "err");
        // Thrown rather than expected, because the tests go on to read the dump.
        if (rc != 0) throw std::runtime_error("the runner failed: " + readAll(dir / "err"));
        dump = kstest::readSceneDump(dir / "dump.json");
        return dump;
    }

    // The reference points into dump and is no longer valid after the next run(), so a value to be
    // compared across runs must be copied out.
    const json& object(const std::string& path) const {
        for (const json& o : dump["objects"])
            if (o["path"] == path) return o;
        throw std::runtime_error("no object " + path + " in the dump");
    }
    bool active(const std::string& path) const { return object(path)["active"].get<bool>(); }
    const json& fields(const std::string& path, const std::string& type) const {
        for (const json& c : object(path)["components"])
            if (c["type"] == type) return c["fields"];
        throw std::runtime_error("no " + type + " on " + path);
    }
    // The key is checked first because indexing a const json object with an absent key is
    // undefined. A fallback such as -1 lets a test tell an absent preference from a stored 0.
    int storedInt(const char* key, int fallback = 0) const {
        return dump["prefs"].contains(key) ? dump["prefs"][key]["int"].get<int>() : fallback;
    }
    // Measured on the ground plane from x and z only, so a difference in height does not count.
    double distance(const std::string& a, const std::string& b) const {
        const json &p = object(a)["position"], &q = object(b)["position"];
        return std::hypot(p[0].get<double>() - q[0].get<double>(), p[2].get<double>() - q[2].get<double>());
    }
    int left(const std::string& level, const std::string& kind) const {
        int n = 0;
        const std::string prefix = "Levels/" + level + "/Pickups/" + kind;
        for (const json& o : dump["objects"]) {
            const std::string p = o["path"];
            if (p.rfind(prefix, 0) == 0 && p.find('/', prefix.size()) == std::string::npos) ++n;
        }
        return n;
    }
    // Looks for a play event, so a clip that was merely stopped does not count.
    bool played(const std::string& clip) const {
        for (const json& s : dump["sounds"])
            if (s["clip"] == clip && s["event"] == "play") return true;
        return false;
    }

    kstest::TempAssets tmp;
    json dump;
};

// Level 1's recorded drive (see level_drives_test.cpp), spawn to bay.
json firstLevelDrive() {
    return json::parse(kstest::readAll(std::filesystem::path(KS_TEST_DATA) / "drives/level01.json"))["steps"];
}

TEST_F(GameplayScene, EachOfTheFiveVehiclesDrivesIntoTheFirstBay) {
    const char* cars[] = {"Compact", "Sedan", "Suv", "Pickup", "Sports"};
    std::vector<double> masses;
    for (int k = 0; k < 5; ++k) {
        // Full throttle for 260 frames, 50 frames of reverse to brake, then no input. The brake
        // ends at frame 311, which leaves almost five seconds of the 600 frames for the cut-scene
        // and the complete panel.
        const json steps =
            driveSteps({{260, 1, 0}, {50, -1, 0}, {60, 0, 0}}, json::array({pref("STR_CRNTGUN", k)}));
        run(steps, 600);
        const std::string car = std::string("Vehicles/") + cars[k];
        SCOPED_TRACE(car);
        EXPECT_TRUE(active(car));
        for (int other = 0; other < 5; ++other) {
            if (other == k) continue;
            EXPECT_FALSE(active(std::string("Vehicles/") + cars[other]));
        }
        EXPECT_TRUE(active("Canvas/CompletePanel"));
        EXPECT_LT(distance(car + "/Body", "Levels/Level01/Bay/ParkPoint"), 1.5);
        masses.push_back(fields(car, "Rigidbody")["mass"].get<double>());
    }
    // Sorting puts equal masses side by side, so adjacent_find returns the end only when all five
    // differ.
    std::sort(masses.begin(), masses.end());
    EXPECT_EQ(std::adjacent_find(masses.begin(), masses.end()), masses.end()); // five different vehicles
}

TEST_F(GameplayScene, DrivingIntoAnObstacleFailsTheLevel) {
    // Index 3 is the fourth level, where driving straight ahead does not reach the bay. The 900
    // frames give 15 seconds to hit something.
    run(driveSteps({{900, 1, 0}}, json::array({pref("LVL_Current", 3)})), 900);
    EXPECT_TRUE(active("Canvas/FailedPanel"));
    EXPECT_FALSE(active("Canvas/CompletePanel"));
    EXPECT_FALSE(active("Vehicles/Compact"));
    EXPECT_FALSE(active("Canvas/Overlay"));
    EXPECT_FALSE(active("Canvas/Minimap"));
    EXPECT_TRUE(played("level_fail"));
    // The fallback comes back, so the failure stored no unlock at all.
    EXPECT_EQ(storedInt("LVL_Unlocked0", -1), -1);
    EXPECT_EQ(dump["statics"]["Playerprefz.GamePause"], true);
}

TEST_F(GameplayScene, TheLevelClockRunsOutAndStopsTheGame) {
    // Level 12 gives 56 counted seconds of 0.9 s each: 50.4 s of play.
    run(json::array({pref("LVL_Current", 11)}), 49 * 60);
    // 49 seconds end 1.4 s before the clock does.
    EXPECT_FALSE(active("Canvas/FailedPanel"));

    // The level is played again from the start, this time to 1.6 s past the end of the clock.
    run(json::array({pref("LVL_Current", 11)}), 52 * 60);
    EXPECT_TRUE(active("Canvas/FailedPanel"));
    EXPECT_FALSE(active("Canvas/Overlay/PauseButton"));
    EXPECT_FLOAT_EQ(dump["time_scale"].get<float>(), 0.0f);
    EXPECT_EQ(fields("Levels/Level12/Countdown/Min", "Text")["text"], "00");
    EXPECT_EQ(fields("Levels/Level12/Countdown/Sec", "Text")["text"], "00");
    // Counted so that the volume check cannot pass just because the dump holds no audio source.
    int sources = 0;
    for (const json& o : dump["objects"])
        for (const json& c : o["components"])
            if (c["type"] == "AudioSource") {
                ++sources;
                EXPECT_EQ(c["fields"]["volume"], 0.0) << o["path"];
            }
    EXPECT_GE(sources, 4); // the audio manager's three and the vehicle's engine
}

TEST_F(GameplayScene, PauseHoldsTheRunAndResumeGivesItBack) {
    const json drive = driveSteps({{400, 1, 0}});
    json paused = drive;
    paused.push_back(click(30, "pausescript.onpaused"));
    run(paused, 200);
    EXPECT_TRUE(active("Canvas/PausePanel"));
    EXPECT_FALSE(active("Canvas/Overlay"));
    EXPECT_FALSE(active("Canvas/Minimap"));
    // Pausing slows time to a millionth instead of stopping it, so the vehicle is practically
    // still while the throttle stays held.
    EXPECT_FLOAT_EQ(dump["time_scale"].get<float>(), 0.000001f);
    EXPECT_EQ(dump["statics"]["Playerprefz.GamePause"], true);
    // Copied as a number, because the next run() replaces the dump.
    const double zPaused = object("Vehicles/Compact")["position"][2].get<double>();

    // The longer script repeats the pause and adds the resume at frame 200, where the first run
    // ended, so its position is the starting point for the comparison.
    json resumed = paused;
    resumed.push_back(click(200, "pausescript.onresume"));
    // 60 frames after the resume give one second of driving, enough to move more than one unit.
    run(resumed, 260);
    EXPECT_FALSE(active("Canvas/PausePanel"));
    EXPECT_TRUE(active("Canvas/Overlay"));
    EXPECT_TRUE(active("Canvas/Minimap"));
    EXPECT_FLOAT_EQ(dump["time_scale"].get<float>(), 1.0f);
    EXPECT_EQ(dump["statics"]["Playerprefz.GamePause"], false);
    EXPECT_GT(object("Vehicles/Compact")["position"][2].get<double>(), zPaused + 1.0); // driving on
}

TEST_F(GameplayScene, RestartFromThePausePanelReloadsTheLevelAfterTwoRealSeconds) {
    const json steps = {pref("LVL_Current", 3), click(30, "pausescript.onpaused"),
                        click(40, "pausescript.onrestartbtn")};
    // 115 frames after the click are about 1.9 s, just inside the wait. The time scale is still
    // the pause's, so the wait cannot depend on scaled time.
    run(steps, 40 + 115);
    EXPECT_TRUE(active("Canvas/LoadingScreen"));
    EXPECT_FALSE(active("Canvas/PausePanel"));
    EXPECT_FLOAT_EQ(dump["time_scale"].get<float>(), 0.000001f);

    // 130 frames are about 2.2 s, which covers the wait and the first frames of the reloaded
    // scene.
    run(steps, 40 + 130);
    EXPECT_EQ(dump["scene"], "Gameplay");
    EXPECT_FALSE(active("Canvas/LoadingScreen"));
    EXPECT_FALSE(active("Canvas/PausePanel"));
    EXPECT_TRUE(active("Levels/Level04"));
    EXPECT_FLOAT_EQ(dump["time_scale"].get<float>(), 1.0f);
    EXPECT_EQ(dump["statics"]["Playerprefz.GamePause"], false);
    EXPECT_EQ(storedInt("LVL_Current"), 3);
}

TEST_F(GameplayScene, NextAfterACompletedLevelPlaysTheNextOne) {
    json steps = firstLevelDrive();
    // The drive's steps are in frame order, so the last one is the latest. Five more seconds let
    // the vehicle park and the cut-scene finish before Next is clicked.
    const int done = steps.back()["frame"].get<int>() + 300;
    steps.push_back(click(done, "pausescript.onnextbtn"));
    // Five frames after the click the stored level and the label have already moved on, while the
    // old scene is still loaded.
    run(steps, done + 5);
    EXPECT_EQ(storedInt("LVL_Current"), 1);
    EXPECT_EQ(fields("Canvas/Overlay/LevelLabel", "Text")["text"], "Level:2");
    EXPECT_TRUE(active("Canvas/LoadingScreen"));

    run(steps, done + 130);
    EXPECT_EQ(dump["scene"], "Gameplay");
    EXPECT_TRUE(active("Levels/Level02"));
    EXPECT_FALSE(active("Levels/Level01"));
    EXPECT_FALSE(active("Canvas/CompletePanel"));
    EXPECT_TRUE(active("Canvas/Overlay"));
    EXPECT_EQ(fields("Canvas/Overlay/LevelLabel", "Text")["text"], "Level:2");
    // The vehicle stands at the second level's spawn point, not in the bay where the first level
    // ended.
    EXPECT_LT(distance("Vehicles/Compact", "Levels/Level02/Spawn"), 0.5);
    EXPECT_EQ(storedInt("CASH_TOTAL"), 100); // the reward, kept across the reload
}

TEST_F(GameplayScene, HomeFromThePausePanelGoesToTheMenuAtFullSpeed) {
    const json steps =
        json::array({click(30, "pausescript.onpaused"), click(40, "pausescript.onhomebutton")});
    run(steps, 45);
    // Unlike restart, home puts the time scale back at once, before the scene changes.
    EXPECT_FLOAT_EQ(dump["time_scale"].get<float>(), 1.0f);
    EXPECT_TRUE(active("Canvas/LoadingScreen"));
    EXPECT_EQ(dump["scene"], "Gameplay");

    run(steps, 40 + 130);
    EXPECT_EQ(dump["scene"], "MainMenu");
    EXPECT_FLOAT_EQ(dump["time_scale"].get<float>(), 1.0f);
}

} // namespace
