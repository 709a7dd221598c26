// The screens that change scenes on their own or on one button: the loading screen's wait in game time,
// the boot loader's build index 1, the level-button screen, the menu's links, and the loading bar.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>

#include "frontend/boot_loader.h"
#include "frontend/frontend_fixture.h"
#include "frontend/level_selecter.h"
#include "frontend/loading_bar.h"
#include "frontend/ls_control_script.h"
#include "frontend/panel_switch.h"
#include "frontend/scene_switch.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/ui_image.h"

namespace {

using kstest::json;

class SceneChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directory_symlink(std::filesystem::path(KS_SOURCE_ASSETS) / "sounds",
                                                  assets.dir() / "sounds");
        // The order matters: index 0 is "Title" and index 1 is "Second", which is the scene the
        // boot loader is expected to reach. "MainMenu" gets a scene file below but no build index.
        assets.write("scenes/build.json", R"({"scenes": ["Title", "Second", "Gameplay"]})");
        for (const char* name : {"Second", "Gameplay", "MainMenu"})
            assets.scene(name, "[]");
    }
    // The scene file must be written before the engine loads it. Each call replaces the engine, so
    // references into the previous one end here, and tests set their prefs after this call and
    // before the first frame.
    void start(const std::string& name, json objects, bool withAudio = true) {
        if (withAudio) objects.push_back(kstest::audioManager());
        assets.write("scenes/" + name + ".json", json{{"objects", objects}}.dump());
        engine = kstest::makeEngine(assets);
        ASSERT_EQ(kstest::load(*engine, name), "");
    }
    std::string scene() const { return engine->scenes().activeSceneName(); }
    // Returns each sound as its event and clip in the order played, so a test can compare the
    // whole history or just the last entry. It reads the current engine, so start() has to come
    // first.
    std::vector<std::string> played() const {
        std::vector<std::string> out;
        for (const auto& s : engine->subsystem<ks::AudioSystem>()->sounds())
            out.push_back(s.event + " " + s.clip);
        return out;
    }
    // In these brace lists, pairs that begin with a string become an object and other lists become
    // an array. The extra braces around the single component are what keep "components" an array.
    static json loader(float wait) {
        return {
            {"name", "Loader"},
            {"components",
             {{{"type", "LsControlScript"}, {"fields", {{"_WaitTime", wait}, {"_SceneName", "Second"}}}}}}};
    }

    kstest::TempAssets assets;
    // Empty until start() builds it, because each test writes its own scene first.
    std::unique_ptr<ks::Engine> engine;
};

TEST_F(SceneChangeTest, TheLoadingScreenPlaysItsMusicAtOnceAndLoadsAfterItsWaitInGameTime) {
    start("Loading", {loader(1.0f)});
    engine->frame(0.125); // the start step
    EXPECT_EQ(played(), std::vector<std::string>{"play music_loading"}) << "in the start step";
    // Steps of 0.125 are exact in binary, so no rounding blurs the one-second limit. Seven frames
    // after the start step make 0.875 s, still too early; two more make 1.125 s, which is past the
    // wait.
    kstest::frames(*engine, 7, 0.125);
    EXPECT_EQ(scene(), "Loading") << "0.875 s after the start";
    kstest::frames(*engine, 2, 0.125);
    EXPECT_EQ(scene(), "Second");
}

// Calls scheduled in a frame are first due in the next frame's scheduled calls.
TEST_F(SceneChangeTest, AWaitOfZeroLoadsAtTheNextScheduledCallsWithoutWaiting) {
    start("Loading", {loader(0.0f)}, false);
    engine->frame(1.0 / 60);
    EXPECT_EQ(scene(), "Loading");
    // With so little game time passing, a wait that compared elapsed time with even a small
    // positive delay would not be over. The scene still changes, so zero means the next round of
    // scheduled calls.
    engine->time().setTimeScale(0.001f); // hardly any game time passes
    engine->frame(1.0 / 60);
    EXPECT_EQ(scene(), "Second");
}

TEST_F(SceneChangeTest, WithTheTimeScaleAtZeroTheLoadWaitsUntilTimeRunsAgain) {
    start("Loading", {loader(0.5f)});
    engine->time().setTimeScale(0);
    kstest::frames(*engine, 300);
    EXPECT_EQ(scene(), "Loading");
    // The start step runs even with time stopped, so the music has been played once. Only the
    // scheduled load is held back.
    EXPECT_EQ(played(), std::vector<std::string>{"play music_loading"});
    engine->time().setTimeScale(1);
    kstest::frames(*engine, 31);
    EXPECT_EQ(scene(), "Second");
}

TEST_F(SceneChangeTest, TheBootLoaderLoadsBuildIndexOne) {
    start("Title", {{{"name", "Boot"}, {"components", {{{"type", "MAinMenu"}}}}}}, false);
    engine->frame(1.0 / 60);
    // Called between frames, so the scene change is carried out by the frame that follows and not
    // inside the call.
    engine->findComponent<MAinMenu>()->LoadGame();
    engine->frame(1.0 / 60);
    EXPECT_EQ(scene(), "Second");
}

// Makes a row of buttons that each pass their index to LevelSelecter.BTNLevel, next to a black
// fader image with a straight curve from 0 to 1. The fader takes no raycasts, so it does not catch
// presses meant for the buttons beneath it.
json levelScreen(int buttons) {
    json levels = json::array();
    for (int i = 0; i < buttons; ++i)
        levels.push_back(
            {{"name", "B" + std::to_string(i)},
             {"components",
              {{{"type", "Image"}},
               {{"type", "Button"},
                {"fields",
                 {{"onClick",
                   {{{"target", "Screen"}, {"handler", "LevelSelecter.BTNLevel"}, {"arg", i}}}}}}}}}});
    return {{{"name", "Canvas"},
             {"components", {{{"type", "Canvas"}}}},
             {"children",
              {{{"name", "Levels"}, {"children", levels}},
               {{"name", "Fader"},
                {"components",
                 {{{"type", "Image"}, {"fields", {{"color", "#000000"}, {"raycastTarget", false}}}},
                  {{"type", "SceneFader"},
                   {"fields", {{"img", "Canvas/Fader"}, {"curve", {{0, 0}, {1, 1}}}}}}}}}}}},
            {{"name", "Screen"},
             {"components",
              {{{"type", "LevelSelecter"},
                {"fields", {{"fader", "Canvas/Fader"}, {"levelBTNContainer", "Canvas/Levels"}}}}}}}};
}

TEST_F(SceneChangeTest, TheLevelButtonScreenEnablesTheButtonsUpToTheStoredUnlock) {
    struct Case {
        std::optional<int> stored;
        int enabled;
    };
    // A stored N enables buttons 0 to N: 3 gives four and -1 gives none. A missing value acts as 0
    // and enables one button, and 40 is limited to the ten buttons that exist.
    for (const Case& c : {Case{std::nullopt, 1}, Case{3, 4}, Case{-1, 0}, Case{40, 10}}) {
        start("Levels", levelScreen(10));
        // Set after loading but before the first frame, because the screen reads the stored unlock
        // in its start step.
        if (c.stored) engine->prefs().setInt("lvlunlk", *c.stored);
        engine->frame(1.0 / 60);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(engine->findByPath("Canvas/Levels/B" + std::to_string(i))
                          ->getComponent<ks::Button>()
                          ->interactable,
                      i < c.enabled)
                << "stored " << c.stored.value_or(-99) << ", button " << i;
    }
}

TEST_F(SceneChangeTest, EveryLevelButtonFadesToTheGameplaySceneWithAClick) {
    for (bool withAudio : {true, false}) {
        start("Levels", levelScreen(3), withAudio);
        engine->prefs().setInt("lvlunlk", 2);
        kstest::frames(*engine, 70); // past the fade-in
        engine->findComponent<LevelSelecter>()->BTNLevel(2);
        // The empty check comes first because back() on an empty vector is undefined, and without
        // the audio manager nothing has been played.
        EXPECT_EQ(!played().empty() && played().back() == "play click", withAudio);
        kstest::frames(*engine, 30);
        EXPECT_EQ(scene(), "Levels") << "still fading";
        // After 30 frames the fader is partly opaque and the old scene is still active. The scene
        // is changed only once the fade has run out, which the 40 further frames allow for.
        EXPECT_GT(engine->findByPath("Canvas/Fader")->getComponent<ks::UiImage>()->color.a, 0.3f);
        kstest::frames(*engine, 40);
        EXPECT_EQ(scene(), "Gameplay");
    }
}

TEST_F(SceneChangeTest, TheMenuLinksSwitchPanelsAndLoadScenesByName) {
    // "A" starts shown and "B" hidden, the opposite of what the switch should leave, so both
    // checks need a real change. The lookup by path also finds the inactive object.
    start("Links", {{{"name", "A"}},
                    {{"name", "B"}, {"active", false}},
                    {{"name", "Link"},
                     {"components",
                      {{{"type", "PanelSwitch"}, {"fields", {{"show", "B"}, {"hide", "A"}}}},
                       {{"type", "SceneSwitch"}}}}}});
    engine->frame(1.0 / 60);
    engine->findComponent<PanelSwitch>()->Switch();
    EXPECT_TRUE(engine->findByPath("B")->activeSelf());
    EXPECT_FALSE(engine->findByPath("A")->activeSelf());
    EXPECT_EQ(played().back(), "play click");
    engine->findComponent<SceneSwitch>()->Load("Nowhere");
    engine->frame(1.0 / 60);
    EXPECT_EQ(scene(), "Links") << "an unknown scene is logged and ignored";
    const auto& lines = engine->log().lines();
    // Searches for the quoted scene name and not a full message, so the wording of the log line
    // may change as long as it names the scene.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const ks::LogLine& l) {
        return l.text.find("\"Nowhere\"") != std::string::npos;
    }));
    engine->findComponent<SceneSwitch>()->Load("Second");
    engine->frame(1.0 / 60);
    EXPECT_EQ(scene(), "Second");
}

TEST_F(SceneChangeTest, TheLoadingBarFillsOverItsDurationInItsOwnClock) {
    for (bool realtime : {false, true}) {
        start("Bar",
              {{{"name", "Fill"}, {"components", {{{"type", "Image"}, {"fields", {{"fillAmount", 0.7}}}}}}},
               {{"name", "Bar"},
                {"components",
                 {{{"type", "LoadingBar"},
                   {"fields", {{"bar", "Fill"}, {"duration", 2}, {"realtime", realtime}}}}}}}},
              false);
        const ks::UiImage& fill = *engine->findByPath("Fill")->getComponent<ks::UiImage>();
        // The scene stores 0.7 and no frame has run yet, so zero here shows that the bar is
        // emptied during loading and the old fill is never drawn.
        EXPECT_EQ(fill.fillAmount, 0.0f) << "empty when shown";
        engine->time().setTimeScale(0.5f);
        kstest::frames(*engine, 60, 1.0 / 60);
        // Sixty frames are one real second, but half a second of game time at a scale of 0.5.
        // Against the duration of 2 that is 0.5 in real time and 0.25 in game time.
        EXPECT_NEAR(fill.fillAmount, realtime ? 0.5f : 0.25f, 1e-3f);
        // Another 300 frames bring the totals to 6 real and 3 game seconds, both past the
        // duration, so the fill must stop at exactly 1 in either clock.
        kstest::frames(*engine, 300, 1.0 / 60);
        EXPECT_EQ(fill.fillAmount, 1.0f);
    }
}

} // namespace
