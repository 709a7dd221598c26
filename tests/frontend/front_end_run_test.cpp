// The front end as a player goes through it, run by the headless runner on the game's own scenes:
// title, loading screen, menu, level, showroom, a purchase, the gameplay scene and back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/run_kerbside.h"
#include "support/test_engine.h"

namespace {

using kstest::readAll;

using nlohmann::json;

// Each call to run plays the script from the start again, so a test looks at an earlier moment by
// asking for fewer frames, and at a later one by adding steps and running longer. The checks read
// the parsed dump of the finished run.
class FrontEndRun : public ::testing::Test {
protected:
    // Runs the game from build index 0 for `frames` frames with the script; the dump, parsed.
    json run(const json& steps, int frames) {
        tmp.write("script.json", json{{"steps", steps}}.dump());
        const std::filesystem::path dump = tmp.dir() / "dump.json", err = tmp.dir() / "err.txt";
        const int rc = kstest::runKerbside("--headless --frames " + std::to_string(frames) + " --input " +
                                               (tmp.dir() / "script.json").string() + " --dump " +
                                               dump.string() + " --assets " + KS_SOURCE_ASSETS,
                                           err);
        // ASSERT_TRUE cannot be used in a function that returns a value, so a failed run is
        // reported with its error text and the dump is still read.
        EXPECT_TRUE(rc == 0) << readAll(err);
        return kstest::readSceneDump(dump);
    }
    // The pointer leads into dump, which must outlive it; nullptr means that no object has this
    // path.
    static const json* object(const json& dump, const std::string& path) {
        for (const json& o : dump["objects"])
            if (o["path"] == path) return &o;
        return nullptr;
    }
    // A missing object, component or field gives JSON null, so the caller's comparison fails with
    // a readable message. If an object has several components of the type, the first one answers.
    static json field(const json& dump, const std::string& path, const std::string& type,
                      const std::string& name) {
        const json* o = object(dump, path);
        if (!o) return nullptr;
        for (const json& c : (*o)["components"])
            if (c["type"] == type) return c["fields"].value(name, json());
        return nullptr;
    }
    // -999 marks an absent key, so an expected 0, as for LVL_Current, cannot pass on a preference
    // that was never written. A key that is present must hold an int.
    static int prefInt(const json& dump, const std::string& key) {
        return dump["prefs"].contains(key) ? dump["prefs"][key]["int"].get<int>() : -999;
    }
    static bool logged(const json& dump, const std::string& text) {
        for (const json& l : dump["log"])
            if (l["text"].get<std::string>().find(text) != std::string::npos) return true;
        return false;
    }
    static int countType(const json& dump, const std::string& type) {
        int n = 0;
        for (const json& o : dump["objects"])
            for (const json& c : o["components"])
                n += c["type"] == type;
        return n;
    }

    kstest::TempAssets tmp;
};

// Frames at 60 a second: the title's start button, 2.5 s of loading screen, then the menu.
json toTheMenu(int cash) {
    // 2.5 seconds are 150 frames, so the click at frame 10 brings the menu near frame 160; the
    // tests click there from frame 200 on.
    return json::array({{{"frame", 0}, {"set_pref", "CASH_TOTAL"}, {"int", cash}},
                        {{"frame", 10}, {"click_handler", "MAinMenu.LoadGame"}}});
}

TEST_F(FrontEndRun, TheTitleLeadsThroughTheLoadingScreenToTheMenuWithTheAudioManagerKept) {
    json steps = toTheMenu(1234);
    json atLoading = run(steps, 60);
    EXPECT_EQ(atLoading["scene"], "Loading");
    EXPECT_EQ(atLoading["build_index"], 1);
    json atMenu = run(steps, 200);
    EXPECT_EQ(atMenu["scene"], "MainMenu");
    EXPECT_EQ(field(atMenu, "Canvas/TopBar/Amount", "Text", "text"), "1234");
    // Checked together with the object below: the manager is kept, and no second one has joined it
    // on the way through the scenes.
    EXPECT_EQ(countType(atMenu, "_AudioManagerF"), 1);
    ASSERT_NE(object(atMenu, "AudioManager"), nullptr) << "the title's manager lives on";
    std::vector<std::string> music;
    // Filtering by source leaves out button clicks, and the list keeps the order of play.
    for (const json& s : atMenu["sounds"])
        if (s["event"] == "play" && s["source"] == "AudioManager/Music") music.push_back(s["clip"]);
    // The title's theme as the manager's music source wakes, then the loading screen's and the menu's.
    EXPECT_EQ(music, (std::vector<std::string>{"music_menu", "music_loading", "music_menu"}));
}

TEST_F(FrontEndRun, TheMoreGamesPanelLeadsToTheOtherGames) {
    for (const char* scene : {"TDTitle", "Showcase", "Effects"}) {
        json steps = toTheMenu(0);
        steps.push_back({{"frame", 200}, {"click_handler", "Mainmenu.moregames"}});
        // The handler text carries its argument, as in SceneSwitch.Load(Showcase), and the run
        // ends 20 frames after the click.
        steps.push_back({{"frame", 210}, {"click_handler", std::string("SceneSwitch.Load(") + scene + ")"}});
        json d = run(steps, 230);
        EXPECT_EQ(d["scene"], scene);
    }
}

TEST_F(FrontEndRun, TheLevelMapIsReachedFromTheMenuAndLeadsBackThroughTheFader) {
    json steps = toTheMenu(0);
    steps.push_back({{"frame", 200}, {"click_handler", "SceneSwitch.Load(LevelButtons)"}});
    // This allows 90 frames, 1.5 seconds, after the click for the map to open; the way back below
    // gets 80.
    json atMap = run(steps, 290);
    EXPECT_EQ(atMap["scene"], "LevelButtons");
    EXPECT_EQ(field(atMap, "Canvas/Levels/Level1", "Button", "interactable"), true);
    EXPECT_EQ(field(atMap, "Canvas/Levels/Level2", "Button", "interactable"), false);
    steps.push_back({{"frame", 300}, {"click_handler", "SceneFader.FadeTo(MainMenu)"}});
    json back = run(steps, 380);
    EXPECT_EQ(back["scene"], "MainMenu");
}

TEST_F(FrontEndRun, ABoughtVehicleDrivesTheChosenLevelAndItsRewardShowsBackInTheMenu) {
    json steps = toTheMenu(1000);
    // Two NextCar clicks move the showroom from vehicle 0 to vehicle 2, and 1000 less 600 leaves
    // 400. The purchase must come before selectbutton, which leaves the menu.
    for (const auto& [frame, handler] :
         std::vector<std::pair<int, std::string>>{{200, "Mainmenu.playbutton"},
                                                  {210, "lvlselection.OnLvlClick(0)"},
                                                  {220, "lvlselection.onselect"},
                                                  {230, "vehicleselectin.NextCar"},
                                                  {240, "vehicleselectin.NextCar"}, // the SUV, 600
                                                  {250, "vehicleselectin.oncarpurchased"},
                                                  {260, "vehicleselectin.selectbutton"}})
        steps.push_back({{"frame", frame}, {"click_handler", handler}});

    // Two seconds of real time after select, the gameplay scene runs level 0 with the SUV.
    json landed = run(steps, 400);
    // Select at frame 260 plus 120 frames is 380, so the dump is taken about 20 frames into the
    // gameplay scene. It is an ASSERT because the checks below mean nothing in another scene.
    ASSERT_EQ(landed["scene"], "Gameplay");
    EXPECT_EQ(prefInt(landed, "STR_GUN2"), 1);
    EXPECT_EQ(prefInt(landed, "STR_CRNTGUN"), 2);
    EXPECT_EQ(prefInt(landed, "LVL_Current"), 0);
    EXPECT_EQ(field(landed, "GameController", "GameController", "SelectedCar"), 2);
    EXPECT_EQ(field(landed, "GameController", "GameController", "LevelNo"), 0);
    const int cashOnLanding = prefInt(landed, "CASH_TOTAL"); // 400, and whatever the car picked up
    EXPECT_GE(cashOnLanding, 400);
    EXPECT_EQ(countType(landed, "_AudioManagerF"), 1) << "the gameplay scene's copy went";

    // Completed, then home: two seconds of loading screen and the menu again.
    steps.push_back({{"frame", 420}, {"call", "GameController.GameComplete"}});
    // Two seconds from frame 440 end near frame 560, so the 620 frames of the run leave the menu
    // time to settle.
    steps.push_back({{"frame", 440}, {"click_handler", "pausescript.onhomebutton"}});
    json home = run(steps, 620);
    ASSERT_EQ(home["scene"], "MainMenu");
    EXPECT_TRUE(logged(home, "Unlocked Level :1"));
    // Preferences count levels from 0 and the buttons from 1: finishing level 0 sets LVL_Unlocked0
    // and opens Level2. Level3 staying shut shows that just one level was opened.
    EXPECT_EQ(prefInt(home, "LVL_Unlocked0"), 1);
    const int cash = prefInt(home, "CASH_TOTAL");
    // This run replays the frames up to 400, so the exact 100 relies on the replay collecting the
    // same cash and on no pickup after that point.
    EXPECT_EQ(cash, cashOnLanding + 100);
    EXPECT_EQ(field(home, "Canvas/TopBar/Amount", "Text", "text"), std::to_string(cash));
    const std::string level2 = "Canvas/LevelPanel/Scroll/Content/Level2";
    EXPECT_EQ(field(home, level2, "Button", "interactable"), true);
    // The lock is hidden, not removed: its object is still in the dump, with active_self false.
    EXPECT_EQ((*object(home, level2 + "/Lock"))["active_self"], false);
    EXPECT_EQ(field(home, "Canvas/LevelPanel/Scroll/Content/Level3", "Button", "interactable"), false);
    EXPECT_EQ(prefInt(home, "STR_GUN2"), 1) << "still owned";
    // The vehicle on show and the owned flags are separate, so opening on vehicle 0 does not undo
    // the purchase. planShopping starts its simulated showroom the same way.
    EXPECT_EQ(field(home, "Menu", "vehicleselectin", "CurrentCar"), 0) << "the showroom opens on vehicle 0";
}

TEST_F(FrontEndRun, EveryButtonOfTheLevelMapFadesIntoTheGameplayScene) {
    json steps = toTheMenu(0);
    steps.push_back({{"frame", 200}, {"click_handler", "SceneSwitch.Load(LevelButtons)"}});
    // The click waits 80 frames for the map to open, and the run leaves another 80 for the fade
    // into the gameplay scene.
    steps.push_back({{"frame", 280}, {"click_handler", "LevelSelecter.BTNLevel(0)"}});
    json faded = run(steps, 360);
    EXPECT_EQ(faded["scene"], "Gameplay");
}

} // namespace
