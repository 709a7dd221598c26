// The shipped showcase and effects scenes, run by the game itself headless with scripted input and read
// back from the dump: choosing and opening the van, the forklift's lift, a truck through its gears, the
// reload on R, the effect browser, and the way from the menu's more-games panel to each and back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/run_kerbside.h"
#include "support/test_engine.h"

namespace {

using nlohmann::json;

// Every run starts the scene from the beginning and leaves only its final state in the dump. To
// compare two moments, a test runs the same script for two frame counts and reads both dumps.
class ShowcaseScene : public ::testing::Test {
protected:
    // Runs `frames` frames of `scene` with the script and returns the dump.
    json run(const std::string& scene, int frames, const std::string& script) {
        // Script, dump and error file keep the same names, so each run overwrites the last; the
        // returned json is what a test may keep.
        tmp.write("script.json", script);
        const std::filesystem::path dump = tmp.dir() / "dump.json", err = tmp.dir() / "err";
        const int rc =
            kstest::runKerbside("--headless --scene " + scene + " --frames " + std::to_string(frames) +
                                    " --input " + (tmp.dir() / "script.json").string() + " --dump " +
                                    dump.string() + " --assets " + KS_SOURCE_ASSETS,
                                err);
        // EXPECT rather than ASSERT, because ASSERT needs a void function. After a failed run the
        // code still goes on to read the dump.
        EXPECT_TRUE(rc == 0) << read(err);
        json d = kstest::readSceneDump(dump);
        // A dump without a log entry counts as an empty log.
        for (const json& line : d.value("log", json::array()))
            if (line.value("level", "") == "warning")
                ADD_FAILURE() << "logged: " << line.dump(); // nor warnings
        return d;
    }
    static std::string read(const std::filesystem::path& p) {
        std::ifstream in(p);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // Returns a reference into d, as component() and fields() do, so the dump must be held in a
    // variable for as long as the result is used. When several objects share a path, the first one
    // is returned.
    static const json& object(const json& d, const std::string& path) {
        for (const json& o : d["objects"])
            if (o["path"] == path) return o;
        // Throwing ends the test with a message naming the path; GoogleTest reports the exception
        // as a failure.
        throw std::runtime_error("no object " + path + " in the dump");
    }
    static const json& component(const json& d, const std::string& path, const std::string& type) {
        for (const json& c : object(d, path)["components"])
            if (c["type"] == type) return c;
        throw std::runtime_error("no " + type + " on " + path);
    }
    static const json& fields(const json& d, const std::string& path, const std::string& type) {
        return component(d, path, type)["fields"];
    }
    static bool enabled(const json& d, const std::string& path, const std::string& type) {
        return component(d, path, type)["enabled"].get<bool>();
    }
    static float y(const json& d, const std::string& path) {
        return object(d, path)["position"][1].get<float>();
    }
    static float z(const json& d, const std::string& path) {
        return object(d, path)["position"][2].get<float>();
    }
    // The dump writes the object reference as a string, so it compares directly with a vehicle's
    // name.
    static std::string current(const json& d) {
        return fields(d, "Switcher", "SelectVehicle")["currentVehicle"].get<std::string>();
    }
    // Degrees from a to b the short way round, -180..180.
    static float turn(float a, float b) { return std::remainder(b - a, 360.0f); }

    kstest::TempAssets tmp;
};

// The van is chosen at frame 2 and O goes down at frame 5, after the switch has turned the van's
// door component on. The rest of the 120 frames lets the doors swing fully open.
TEST_F(ShowcaseScene, KeyTwoSelectsTheVanAndOOpensItsRearDoors) {
    const json d = run("Showcase", 120, R"({"steps": [{"frame": 2, "key": "2", "state": "press"},
                                                     {"frame": 5, "key": "O", "state": "down"}]})");
    EXPECT_EQ(current(d), "Van");
    EXPECT_EQ(fields(d, "Canvas/CurrentCar", "Text")["text"], "Current vehicle: Van");
    EXPECT_TRUE(enabled(d, "Van", "NewCarUserControl"));
    EXPECT_TRUE(enabled(d, "Van", "VehicleBackDoors"));
    EXPECT_FALSE(enabled(d, "ForkLift", "NewCarUserControl"));
    EXPECT_FALSE(enabled(d, "ForkLift", "ForkController"));
    EXPECT_FALSE(enabled(d, "TelehandlerForklift", "TelehandlerForkliftController"));
    EXPECT_FALSE(object(d, "Canvas/TelehandlerHelp")["active"].get<bool>());

    const json& van = fields(d, "Van", "Animator")["parameters"];
    // Compares the whole array, so the order of the parameters matters as well as their values.
    EXPECT_EQ(van, json::parse(R"([{"name": "Open", "value": true}, {"name": "Close", "value": false}])"));
    // turn() makes the angle signed: a door dumped at 255 degrees reads as -105, so the two doors
    // can be checked as mirror images.
    EXPECT_NEAR(turn(0, object(d, "Van/Doors/DoorLeft")["rotation_euler"][1].get<float>()), 105, 1);
    EXPECT_NEAR(turn(0, object(d, "Van/Doors/DoorRight")["rotation_euler"][1].get<float>()), -105, 1);
    // Only the driven vehicle's doors listen: the trailers' stay shut.
    EXPECT_EQ(fields(d, "Truck/Trailer", "Animator")["parameters"][0]["value"], false);
    EXPECT_NEAR(turn(0, object(d, "Truck/Trailer/Doors/DoorLeft")["rotation_euler"][1].get<float>()), 0, 1);
}

TEST_F(ShowcaseScene, PageUpLiftsTheForkAndTheMastFollowsOnlyAboveItsSetHeight) {
    const std::string hold = R"({"steps": [{"frame": 2, "key": "PageUp", "state": "down"}]})";
    // One frame ends before the key goes down at frame 2, which gives the rest heights.
    const json start = run("Showcase", 1, hold);
    const json early = run("Showcase", 90, hold); // 1.5 s at 0.6 units a second
    // About 6.7 s, or some 4 units of travel at the same speed, so that the limits and not the
    // time decide where the fork and mast end.
    const json late = run("Showcase", 400, hold);

    const float fork0 = y(start, "ForkLift/Fork"), mast0 = y(start, "ForkLift/Mast");
    // 0.6 x 1.5 is 0.9 units. The tolerance covers the frames before the key goes down: 88 frames
    // at that speed give about 0.88.
    EXPECT_NEAR(y(early, "ForkLift/Fork") - fork0, 0.6f * 1.5f, 0.1f);
    EXPECT_NEAR(y(early, "ForkLift/Mast"), mast0, 0.01f);
    EXPECT_FALSE(fields(early, "ForkLift", "ForkController")["mastMoveTrue"].get<bool>());

    // At the top the fork hovers within a step of its limit of 3.3 and the mast of its 1.7.
    EXPECT_NEAR(y(late, "ForkLift/Fork"), 3.3f, 0.03f);
    EXPECT_NEAR(y(late, "ForkLift/Mast"), 1.7f, 0.03f);
    EXPECT_TRUE(fields(late, "ForkLift", "ForkController")["mastMoveTrue"].get<bool>());
    // The telehandler's attachment is on from the start, so its boom rose with the same key.
    EXPECT_NEAR(turn(0, object(late, "TelehandlerForklift/Boom")["rotation_euler"][0].get<float>()), -50,
                0.5);
    // PageUp moved the telehandler's boom as well, yet the forklift is still the current vehicle:
    // lifting selects nothing.
    EXPECT_EQ(current(late), "ForkLift");
}

TEST_F(ShowcaseScene, ADrivenTruckAcceleratesThroughTheGearsWhileTheOthersStandStill) {
    const std::string drive = R"({"steps": [{"frame": 2, "key": "3", "state": "press"},
                                            {"frame": 5, "axis": "Vertical", "value": 1.0}]})";
    // Ends before the throttle is applied at frame 5, so these positions are the starting points
    // for the distances below.
    const json start = run("Showcase", 2, drive);
    std::vector<int> gears;
    std::vector<float> distance;
    // Each count is a new run from the first frame, not a continuation, so the three dumps are
    // samples of one drive at 3, 7 and 10 seconds.
    for (int frames : {180, 420, 600}) {
        const json d = run("Showcase", frames, drive);
        EXPECT_EQ(current(d), "Truck");
        const json& truck = fields(d, "Truck", "NewCarController");
        EXPECT_EQ(truck["AccelInput"], 1.0);
        EXPECT_GT(truck["Revs"].get<float>(), 0);
        EXPECT_LE(truck["Revs"].get<float>(), 1);
        gears.push_back(truck["m_GearNum"].get<int>());
        // Only z is compared, as the truck drives straight along it with no steering in the
        // script.
        distance.push_back(z(d, "Truck") - z(start, "Truck"));
        EXPECT_NEAR(z(d, "Van"), z(start, "Van"), 0.05f);
        EXPECT_NEAR(z(d, "TruckRef"), z(start, "TruckRef"), 0.05f);
    }
    EXPECT_EQ(gears.front(), 0);
    EXPECT_GE(gears.back(), 2);
    // With steady throttle the gear may stay or rise from sample to sample, but must not fall.
    EXPECT_TRUE(std::is_sorted(gears.begin(), gears.end()));
    EXPECT_GT(distance[0], 1);
    // Faster and faster: more ground in each later span.
    EXPECT_GT(distance[2] - distance[1], (distance[1] - distance[0]) * 180 / 240);
}

TEST_F(ShowcaseScene, RStartsTheSceneAgain) {
    // The closing brace is left off on purpose; each call below appends it. The throttle returns
    // to 0 at frame 60 so that nothing drives off once the scene has reloaded.
    const std::string steps = R"({"steps": [{"frame": 2, "key": "2", "state": "press"},
                                            {"frame": 3, "axis": "Vertical", "value": 1.0},
                                            {"frame": 60, "axis": "Vertical", "value": 0},
                                            {"frame": 70, "key": "R", "state": "down"}])";
    // Stops just short of R at frame 70, to show that the van was chosen and had really moved.
    const json before = run("Showcase", 69, steps + "}");
    EXPECT_EQ(current(before), "Van");
    // The van starts at z -40, so this asks for more than one unit of travel.
    EXPECT_GT(z(before, "Van"), -39);

    const json after = run("Showcase", 90, steps + "}");
    EXPECT_EQ(after["scene"], "Showcase");
    EXPECT_EQ(current(after), "ForkLift");
    EXPECT_FALSE(enabled(after, "Van", "NewCarUserControl"));
    // Back at its starting z, which a mere change of the current vehicle would not bring about.
    EXPECT_NEAR(z(after, "Van"), -40, 0.05f);
}

TEST_F(ShowcaseScene, TheEffectBrowserShowsTheNextEffectAndItsAlternate) {
    // 1280 x 720: "next" at (554..682, 0..72) from the top, "+Distorsion" at (50..350, 30..100).
    const json d = run("Effects", 20, R"({"steps": [{"frame": 2, "pointer": [600, 700], "button": "down"},
                                                  {"frame": 3, "pointer": [600, 700], "button": "up"},
                                                  {"frame": 6, "pointer": [200, 630], "button": "down"},
                                                  {"frame": 7, "pointer": [200, 630], "button": "up"}]})");
    const json& browser = fields(d, "Effect Browser", "ConGUI");
    EXPECT_EQ(browser["arrayNo"], 1);
    EXPECT_EQ(browser["haveProFlg"], true);
    // The browser's field gives the path of the effect on show, from which the path of its child
    // is built.
    const std::string shown = browser["nowEffectObj"].get<std::string>();
    EXPECT_EQ(object(d, shown + "/Distortion")["active"], true);
    // Exactly one Fire may exist after both clicks; a copy left behind by the second would make it
    // two.
    int fires = 0;
    for (const json& o : d["objects"])
        fires += o["path"] == "Fire";
    EXPECT_EQ(fires, 1);
}

TEST_F(ShowcaseScene, TheEffectBrowserOpensWithItsFirstEffectOnTheStage) {
    const json d = run("Effects", 1, R"({"steps": []})");
    const json& browser = fields(d, "Effect Browser", "ConGUI");
    EXPECT_EQ(browser["arrayNo"], 0);
    const std::string shown = browser["nowEffectObj"].get<std::string>();
    // Stops here when no effect is shown, before object() would throw on the missing path.
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(object(d, shown)["active"], true);
    EXPECT_EQ(shown, "Sparks");
}

// From the menu's more-games panel into the showcase or the effects browser, then out again by the back
// button or by Escape (a phone's back key): the loading screen, then the menu.
TEST_F(ShowcaseScene, TheBackButtonAndEscapeLeadFromEachShowcaseThroughTheLoadingScreenToTheMenu) {
    // Two scenes by two ways out make four cases of three runs each.
    for (const char* scene : {"Showcase", "Effects"})
        for (const char* way : {R"({"click": "Canvas/Back"})", R"({"key": "Escape", "state": "press"})"}) {
            SCOPED_TRACE(std::string(scene) + " by " + way);
            json steps = json::array(
                {{{"frame", 5}, {"click_handler", "Mainmenu.moregames"}},
                 {{"frame", 10}, {"click_handler", std::string("SceneSwitch.Load(") + scene + ")"}}});
            // The way out is a step without a frame number; frame 40 leaves 30 frames after the
            // scene was asked for.
            json leave = json::parse(way);
            leave["frame"] = 40;
            steps.push_back(leave);
            const std::string script = json{{"steps", steps}}.dump();
            // The three lengths sample one script: 39 ends just before leaving, 60 falls 20 frames
            // after it while the loading screen is up, and 240 allows time to reach the menu.
            EXPECT_EQ(run("MainMenu", 39, script)["scene"], scene);
            EXPECT_EQ(run("MainMenu", 60, script)["scene"], "Loading");
            EXPECT_EQ(run("MainMenu", 240, script)["scene"], "MainMenu");
        }
}

} // namespace
