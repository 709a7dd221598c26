// Whole tower-defence levels through the headless runner: a scripted defence wins the first level and
// goes on to the second, an undefended level is lost, retry starts the level afresh, and the node menu
// builds and sells through the real event system.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/run_kerbside.h"
#include "support/test_engine.h"

namespace {

using kstest::readAll;

using nlohmann::json;

// Each test plays a whole level in one go and judges it by the dump at the end, so nothing can be
// asserted while the run is going on. The input is fixed beforehand as a list of steps by frame
// number, and the static helpers below only read the parsed dump.
class TdScene : public ::testing::Test {
protected:
    // Runs `scene` for `frames` frames with the steps and returns the dump (null when the run failed).
    json play(const std::string& scene, int frames, json steps) {
        // The pointer rests in the middle of the screen, away from the camera's edge bands.
        steps.insert(steps.begin(), json{{"frame", 0}, {"pointer", {640, 360}}, {"button", "move"}});
        // The steps are taken by value, so the added pointer move stays out of the caller's list,
        // which a test may extend and play again. They must be a JSON array, even when empty,
        // because insert throws on a null value.
        tmp.write("script.json", json{{"steps", steps}}.dump());
        const std::filesystem::path dir = tmp.dir();
        const int rc =
            kstest::runKerbside("--headless --scene " + scene + " --frames " + std::to_string(frames) +
                                    " --input " + (dir / "script.json").string() + " --dump " +
                                    (dir / "dump.json").string() + " --assets " + KS_SOURCE_ASSETS,
                                dir / "err");
        // An ASSERT can't be used in a function that returns a value, so a failed run is recorded
        // here with its error output and null is returned. Callers check for null before they read
        // any field.
        EXPECT_TRUE(rc == 0) << readAll(dir / "err");
        if (rc != 0) return nullptr;
        return kstest::readSceneDump(dir / "dump.json");
    }
    // The pointer leads into the dump passed in, so that dump must outlive it.
    static const json* object(const json& d, const std::string& path) {
        for (const json& o : d["objects"])
            if (o["path"] == path) return &o;
        return nullptr;
    }
    // A path that isn't in the dump counts as not shown.
    static bool shown(const json& d, const std::string& path) {
        const json* o = object(d, path);
        return o && (*o)["active"].get<bool>();
    }
    // A missing object or component comes back as a message naming the path, so the failed
    // comparison tells which one it was.
    static std::string text(const json& d, const std::string& path) {
        const json* o = object(d, path);
        if (!o) return "<missing " + path + ">";
        for (const json& c : (*o)["components"])
            if (c["type"] == "Text") return c["fields"]["text"];
        return "<no text on " + path + ">";
    }
    static int stat(const json& d, const std::string& name) { return d["statics"][name].get<int>(); }
    // A refused purchase is collected along with warnings and errors, whatever its log level. An
    // empty list therefore also shows that no scripted build or upgrade came before its money.
    static std::vector<std::string> problems(const json& d) {
        std::vector<std::string> out;
        for (const json& l : d["log"])
            if (l["level"] != "info" || l["text"].get<std::string>().rfind("Not enough money", 0) == 0)
                out.push_back(l["text"]);
        return out;
    }
    static std::set<std::string> clips(const json& d) {
        std::set<std::string> out;
        for (const json& s : d["sounds"])
            out.insert(s["clip"].get<std::string>());
        return out;
    }

    // Script, dump and error output have fixed names in here, so a second run in the same test
    // overwrites the first one's files. The first dump has been parsed into memory by then.
    kstest::TempAssets tmp;
};

enum class Act { BuildTurret, BuildMissiles, BuildLaser, Upgrade };
// A move takes two frames, `frame` and the one after it, so moves must lie at least two frames
// apart to keep their steps from mixing.
struct Move {
    int frame;
    Act act;
    const char* node;
};

// Shop button then the node; or the node (its menu opens) then the menu's upgrade button.
json steps(const std::vector<Move>& moves) {
    // Starts as an array so that an empty list of moves gives [] and not null, which play()
    // couldn't insert into.
    json out = json::array();
    for (const Move& m : moves) {
        const std::string node = std::string("Nodes/") + m.node;
        if (m.act == Act::Upgrade) {
            out.push_back({{"frame", m.frame}, {"press_object", node}});
            out.push_back({{"frame", m.frame + 1}, {"click_handler", "NodeUI.Upgrade"}});
            continue;
        }
        const char* handler = m.act == Act::BuildTurret     ? "Shop.SelectStandardTurret"
                              : m.act == Act::BuildMissiles ? "Shop.SelectMissileLauncher"
                                                            : "Shop.SelectLaserBeamer";
        // The choice must come a frame before the press, since the press builds whatever is
        // chosen. {2, BuildTurret, "N07_09"} clicks the shop in frame 2 and presses Nodes/N07_09
        // in frame 3.
        out.push_back({{"frame", m.frame}, {"click_handler", handler}});
        out.push_back({{"frame", m.frame + 1}, {"press_object", node}});
    }
    return out;
}

// A defence built as the money comes in: turrets between the rows of the path first, then missiles,
// upgrades and lasers. The level is won in frame 12123 (about 200 s), with every life left; a change
// to the level's balance moves these frames.
const std::vector<Move> kDefence = {
    {2, Act::BuildTurret, "N07_09"},      {5, Act::BuildTurret, "N04_09"},
    {8, Act::BuildTurret, "N10_09"},      {11, Act::BuildTurret, "N07_05"},
    {734, Act::BuildTurret, "N04_05"},    {1697, Act::BuildTurret, "N10_05"},
    {3020, Act::BuildMissiles, "N07_08"}, {3743, Act::Upgrade, "N07_09"},
    {3986, Act::Upgrade, "N04_09"},       {4109, Act::Upgrade, "N10_09"},
    {5312, Act::BuildMissiles, "N07_04"}, {5555, Act::Upgrade, "N07_05"},
    {6038, Act::Upgrade, "N04_05"},       {6161, Act::Upgrade, "N10_05"},
    {7724, Act::BuildLaser, "N13_09"},    {8207, Act::BuildLaser, "N01_05"},
    {9050, Act::Upgrade, "N07_08"},       {9173, Act::Upgrade, "N07_04"},
    {9416, Act::BuildMissiles, "N04_08"}, {10259, Act::BuildMissiles, "N10_04"},
    {10382, Act::Upgrade, "N13_09"},      {11705, Act::Upgrade, "N01_05"},
    {11708, Act::BuildTurret, "N01_09"},  {11951, Act::BuildTurret, "N13_05"},
    {12074, Act::Upgrade, "N04_08"},
};

TEST_F(TdScene, AScriptedDefenceWinsTheFirstLevelAndContinueGoesOnToTheSecond) {
    // The win in frame 12123 leaves 77 frames to spare, so a balance change that delays it further
    // fails here.
    json won = play("MainLevel", 12200, steps(kDefence));
    ASSERT_FALSE(won.is_null());
    EXPECT_TRUE(shown(won, "Canvas/LevelComplete"));
    EXPECT_FALSE(shown(won, "Canvas/GameOver"));
    EXPECT_EQ(stat(won, "PlayerStats.Lives"), 20);
    EXPECT_EQ(stat(won, "PlayerStats.Rounds"), 10);
    EXPECT_TRUE(won["statics"]["GameManager.GameIsOver"].get<bool>());
    EXPECT_EQ(problems(won), std::vector<std::string>{});
    int built = 0;
    for (const json& l : won["log"])
        built += l["text"] == "Turret build!";
    // Eight standard turrets, four missile launchers and two lasers; the eleven upgrades log a
    // different line.
    EXPECT_EQ(built, 14);
    const std::set<std::string> heard = clips(won);
    for (const char* clip :
         {"music_td", "build", "turret_shot", "missile", "explosion", "laser_loop", "enemy_death"})
        EXPECT_TRUE(heard.count(clip)) << clip;
    // Winning alone doesn't store the progress; the run below shows that Continue does.
    EXPECT_FALSE(won["prefs"].contains("levelReached"));

    // The second run replays the whole defence from frame 0 and relies on the same moves winning
    // again before frame 12200. The 100 frames after Continue leave time for the change of scene.
    json moves = steps(kDefence);
    moves.push_back({{"frame", 12200}, {"click_handler", "CompleteLevel.Continue"}});
    json next = play("MainLevel", 12300, moves);
    ASSERT_FALSE(next.is_null());
    EXPECT_EQ(next["prefs"]["levelReached"]["int"], 2);
    EXPECT_EQ(next["scene"], "Level02");
    EXPECT_EQ(stat(next, "PlayerStats.Money"), 400);
    EXPECT_EQ(stat(next, "PlayerStats.Lives"), 20);
    EXPECT_FALSE(next["statics"]["GameManager.GameIsOver"].get<bool>());
}

TEST_F(TdScene, AnUndefendedLevelIsLostAndShowsTheRoundsSurvived) {
    // Two minutes at 60 frames a second, 7200 frames in all.
    json lost = play("MainLevel", 120 * 60, json::array());
    ASSERT_FALSE(lost.is_null());
    EXPECT_TRUE(shown(lost, "Canvas/GameOver"));
    EXPECT_FALSE(shown(lost, "Canvas/LevelComplete"));
    EXPECT_LE(stat(lost, "PlayerStats.Lives"), 0);
    const int rounds = stat(lost, "PlayerStats.Rounds");
    EXPECT_GE(rounds, 2);
    // The label is compared with the dumped count, so a change of balance can alter the number of
    // rounds without breaking this line.
    EXPECT_EQ(text(lost, "Canvas/GameOver/Rounds"), std::to_string(rounds));
    // Still the starting money: nothing was bought, and enemies that get through pay nothing.
    EXPECT_EQ(stat(lost, "PlayerStats.Money"), 400);
    EXPECT_EQ(problems(lost), std::vector<std::string>{});
}

TEST_F(TdScene, RetryAfterALossStartsTheLevelAfresh) {
    json moves = json::array();
    // Frame 7200 is where the test above ends with the game-over screen up, so the level is surely
    // lost when Retry is clicked.
    moves.push_back({{"frame", 120 * 60}, {"click_handler", "GameOver.Retry"}});
    // The fade takes a second; then three seconds of the new level: its first wave is under way.
    json fresh = play("MainLevel", 120 * 60 + 60 + 180, moves);
    ASSERT_FALSE(fresh.is_null());
    EXPECT_EQ(fresh["scene"], "MainLevel");
    EXPECT_FALSE(shown(fresh, "Canvas/GameOver"));
    EXPECT_FALSE(fresh["statics"]["GameManager.GameIsOver"].get<bool>());
    EXPECT_EQ(stat(fresh, "PlayerStats.Money"), 400);
    EXPECT_EQ(stat(fresh, "PlayerStats.Lives"), 20);
    // The lost game had reached at least two rounds, so a 1 here means the count began again.
    EXPECT_EQ(stat(fresh, "PlayerStats.Rounds"), 1);
    EXPECT_GT(stat(fresh, "WaveSpawner.EnemiesAlive"), 0);
    EXPECT_EQ(fresh["time_scale"], 1.0);
}

TEST_F(TdScene, TheNodeMenuSellsATurretForHalfItsCost) {
    // The build takes frames 2 and 3. Pressing the occupied node in frame 10 opens its menu, which
    // must be open on that node before Sell is clicked in frame 12.
    json moves = steps({{2, Act::BuildTurret, "N07_09"}});
    moves.push_back({{"frame", 10}, {"press_object", "Nodes/N07_09"}});
    moves.push_back({{"frame", 12}, {"click_handler", "NodeUI.Sell"}});
    json d = play("MainLevel", 30, moves);
    ASSERT_FALSE(d.is_null());
    // 400 at the start, less 100 for the turret, plus 50 back for the sale.
    EXPECT_EQ(stat(d, "PlayerStats.Money"), 350);
    EXPECT_FALSE(shown(d, "NodeUI/Menu"));
    // The labels keep their last text after the menu closes, so the prices can still be read from
    // the final dump.
    EXPECT_EQ(text(d, "NodeUI/Menu/Sell/Price"), "$50");
    EXPECT_EQ(text(d, "NodeUI/Menu/Upgrade/Price"), "$80");
    EXPECT_TRUE(clips(d).count("sell"));
    // The sold turret must be gone from the scene as well as paid for; the frames left after the
    // sale give its removal time to happen.
    for (const json& o : d["objects"])
        EXPECT_NE(o["path"], "TDStandardTurret");
}

} // namespace
