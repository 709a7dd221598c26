// The monkey never presses a button that quits the game, so every scene, the tower-defence ones with
// their Quit buttons included, runs all the frames a soak asks for.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/monkey.h"
#include "engine/core/engine.h"
#include "engine/scene/component_type.h"
#include "support/run_kerbside.h"
#include "support/test_engine.h"

namespace {

// Checks that random input does not end the program through a button marked as quitting. One test
// builds a small scene whose two buttons call a probe component, then looks for counted plays and
// no quit request on the app. The other runs the built game on the tower-defence scenes and
// compares the frame number in its dump with the number it asked for.
class QuitProbe : public ks::Component {
public:
    int plays = 0;
    void Play() { ++plays; }
    void Quit() { engine().app().quit(); }
};

} // namespace

KS_COMPONENT(QuitProbe) {
    t.handler("Play", &QuitProbe::Play);
    // Apart from the names, this mark is all that sets the Quit handler apart from Play, as both
    // are bound to the same kind of button.
    t.handler("Quit", &QuitProbe::Quit).endsProgram();
}

namespace {

// The callers place the two buttons 640 apart and each is 300 wide, so they cannot overlap and a
// press on one is never a press on the other.
std::string button(const std::string& name, float x, const std::string& handler) {
    return R"({"name": ")" + name + R"(", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [)" +
           std::to_string(x) + R"(, 0], "sizeDelta": [300, 200]}},
        {"type": "Image"},
        {"type": "Button", "fields": {"onClick": [{"target": "Probe", "handler": "QuitProbe.)" +
           handler + R"("}]}}]})";
}

TEST(MonkeyAndQuit, ClicksAndTapsLeaveAQuitButtonAlone) {
    kstest::TempAssets assets;
    assets.scene("Menu", R"([{"name": "Probe", "components": [{"type": "QuitProbe"}]},
        {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
                             button("Play", -320, "Play") + "," + button("Quit", 320, "Quit") + "]}]");
    auto engine = kstest::makeEngine(assets);
    ASSERT_EQ(kstest::load(*engine, "Menu"), "");
    ks::Monkey::Rates busy{};
    busy.click = 0.5;
    busy.pointerPress = 0.5; // random taps, which often land on the large Quit button
    ks::Monkey monkey(7, busy);
    // Stopping at the first quit request keeps that request visible to the check below.
    for (int f = 0; f < 2000 && !engine->app().quitRequested(); ++f) {
        monkey.step(*engine);
        engine->frame(1.0 / 60.0);
    }
    EXPECT_FALSE(engine->app().quitRequested());
    // Without this, a monkey that pressed nothing at all would pass too.
    EXPECT_GT(engine->findComponent<QuitProbe>()->plays, 50) << "the other button is still pressed";
}

TEST(MonkeyAndQuit, TowerDefenceScenesRunTheirFullFrameCount) {
    kstest::TempAssets tmp;
    for (const char* scene : {"TDTitle", "MainLevel", "Level02"})
        for (const char* seed : {"1", "2", "3", "4"}) {
            const auto dump = tmp.dir() / "dump.json";
            const std::string args = std::string("--headless --scene ") + scene + " --frames 2500 --monkey " +
                                     seed + " --dump " + dump.string() + " --assets " + KS_SOURCE_ASSETS;
            ASSERT_EQ(kstest::runKerbside(args, tmp.dir() / "err"), 0) << kstest::readAll(tmp.dir() / "err");
            // A run that ended early would leave a smaller frame number here, even with exit code
            // 0.
            EXPECT_EQ(nlohmann::json::parse(kstest::readAll(dump))["frame"], 2500)
                << scene << " seed " << seed;
        }
}

} // namespace
