// No dead ends: from the main menu to the tower-defence title and back again, by its BACK button and
// by Escape (a phone's back key), through the real event system and the scene fader.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "support/run_kerbside.h"
#include "support/test_engine.h"

namespace {

using nlohmann::json;

// Runs MainMenu headless with the steps; the dump, or null when the run failed.
json run(kstest::TempAssets& tmp, const json& steps, int frames) {
    tmp.write("script.json", json{{"steps", steps}}.dump());
    const auto dir = tmp.dir();
    const int rc = kstest::runKerbside("--headless --scene MainMenu --frames " + std::to_string(frames) +
                                           " --input " + (dir / "script.json").string() + " --dump " +
                                           (dir / "dump.json").string() + " --assets " + KS_SOURCE_ASSETS,
                                       dir / "err");
    EXPECT_EQ(rc, 0) << kstest::readAll(dir / "err");
    if (rc != 0) return nullptr;
    return json::parse(kstest::readAll(dir / "dump.json"));
}

std::vector<std::string> errors(const json& d) {
    std::vector<std::string> out;
    for (const json& l : d["log"])
        if (l["level"] == "error") out.push_back(l["text"]);
    return out;
}

TEST(NoDeadEnds, TheTowerDefenceTitleLeadsBackToTheMenuByBackAndByEscape) {
    const json toTitle = json::array({
        {{"frame", 5}, {"click", "Canvas/MainPanel/MoreGames"}},
        {{"frame", 8}, {"click", "Canvas/MoreGamesPanel/Window/TowerDefence"}},
    });
    kstest::TempAssets tmp;
    // Only to the title: it is there, and it stays there.
    json there = run(tmp, toTitle, 200);
    ASSERT_FALSE(there.is_null());
    EXPECT_EQ(there["scene"], "TDTitle");

    for (const json& back : {json{{"frame", 100}, {"click", "Canvas/Back"}},
                             json{{"frame", 100}, {"key", "Escape"}, {"state", "press"}}}) {
        SCOPED_TRACE(back.dump());
        json steps = toTitle;
        steps.push_back(back);
        json d = run(tmp, steps, 260);
        ASSERT_FALSE(d.is_null());
        EXPECT_EQ(d["scene"], "MainMenu");
        EXPECT_EQ(errors(d), std::vector<std::string>{});
    }
}

} // namespace
