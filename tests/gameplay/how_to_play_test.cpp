// The how-to-play panel: reachable from the pause panel (and the menu's settings), closed by Back, and
// never pausing or blocking a run by itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "support/run_kerbside.h"
#include "support/test_engine.h"

namespace {

// The tests click through the shipped scenes with a script, run the headless runner for a fixed
// number of frames and check which panels are active in the dump it leaves. A failed run is
// reported with the runner's error output but does not end the test. Each call replays its steps
// from the beginning and overwrites the script and dump of the call before.
nlohmann::json runScene(const kstest::TempAssets& tmp, const std::string& scene, int frames,
                        const std::string& steps) {
    tmp.write("script.json", "{\"steps\": [" + steps + "]}");
    EXPECT_EQ(kstest::runKerbside("--headless --scene " + scene + " --frames " + std::to_string(frames) +
                                      " --assets " + KS_SOURCE_ASSETS + " --input " +
                                      (tmp.dir() / "script.json").string() + " --dump " +
                                      (tmp.dir() / "dump.json").string(),
                                  tmp.dir() / "err"),
              0)
        << kstest::readAll(tmp.dir() / "err");
    return kstest::readSceneDump(tmp.dir() / "dump.json");
}

// An absent path counts as a test failure as well as inactive, so a check that a panel is closed
// cannot pass because of a wrong path.
bool activeAt(const nlohmann::json& dump, const std::string& path) {
    for (const auto& o : dump["objects"])
        if (o["path"] == path) return o["active"].get<bool>();
    ADD_FAILURE() << "no object " << path;
    return false;
}

TEST(HowToPlay, OpensFromThePausePanelAndBackClosesIt) {
    kstest::TempAssets tmp;
    const std::string open = R"({"frame": 20, "click_handler": "pausescript.onpaused"},
                                {"frame": 30, "click": "Canvas/PausePanel/Window/HowToPlayButton"})";
    auto shown = runScene(tmp, "Gameplay", 40, open);
    EXPECT_TRUE(activeAt(shown, "Canvas/HowToPlay"));
    EXPECT_TRUE(activeAt(shown, "Canvas/PausePanel")); // still paused underneath, as before
    // The same two clicks are replayed, with Back added at frame 40, where the first run ended.
    auto closed =
        runScene(tmp, "Gameplay", 50, open + R"(, {"frame": 40, "click": "Canvas/HowToPlay/Window/Back"})");
    EXPECT_FALSE(activeAt(closed, "Canvas/HowToPlay"));
    EXPECT_TRUE(activeAt(closed, "Canvas/PausePanel"));
}

TEST(HowToPlay, FromTheMenuSettingsItLeavesTheTimeScaleAndThePauseFlag) {
    kstest::TempAssets tmp;
    auto d = runScene(tmp, "MainMenu", 40, R"({"frame": 10, "click": "Canvas/MainPanel/Settings"},
                                               {"frame": 20, "click": "Canvas/SettingsPanel/Window/HowToPlayButton"})");
    EXPECT_TRUE(activeAt(d, "Canvas/HowToPlay"));
    // This route never goes through the pause panel, so any change here would come from the
    // how-to-play panel or the settings.
    EXPECT_EQ(d["time_scale"], 1.0);
    EXPECT_EQ(d["statics"]["Playerprefz.GamePause"], false);
}

} // namespace
