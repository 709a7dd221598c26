// The screens around a level: the scene fader, the pause panel, the game-over and level-complete
// buttons, the title screen, and the level camera's pan and zoom.
#include <string>
#include <vector>

#include "frontend/scene_fader.h"
#include "engine/input/input_event.h"
#include "engine/scene/scene_manager.h"
#include "towerdefence/camera_controller.h"
#include "towerdefence/complete_level.h"
#include "towerdefence/game_over.h"
#include "towerdefence/pause_menu.h"
#include "towerdefence/td_fixture.h"
#include "towerdefence/title_menu.h"

namespace {

// Being a power of two, it also adds up in floating point without rounding, so the tests can name
// the exact frame on which a fade ends.
constexpr double kStep = 1.0 / 64; // a fade of one second is exactly 64 frames

// All the menus sit on one object and share one fader, so a button press becomes a FadeTo and,
// about a second of game time later, a scene change. Tests first step 70 frames to let the
// 64-frame fade-in finish.
class MenusTest : public kstest::TdFixture {
protected:
    void SetUp() override {
        // These scenes are empty but must exist for a fade to load them. Once one is active the
        // menus are gone, so a test that goes on from there calls SetUp again.
        for (const char* other : {"MainMenu", "MainLevel", "Level02"})
            assets.scene(other, "[]");
        // The two curve keys form a straight line from 0 to 1, so the image's alpha equals the
        // fade's position: halfway through the second it is 0.5.
        start(R"([{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                     {"name": "Fade", "components": [{"type": "Image"}]},
                     {"name": "Pause", "active": false}]},
                  {"name": "Fader", "components": [{"type": "SceneFader", "fields": {"img": "Canvas/Fade",
                     "curve": [[0, 0, 1, 1], [1, 1, 1, 1]]}}]},
                  {"name": "Menus", "components": [
                     {"type": "PauseMenu", "fields": {"ui": "Canvas/Pause", "sceneFader": "Fader"}},
                     {"type": "GameOver", "fields": {"sceneFader": "Fader"}},
                     {"type": "CompleteLevel", "fields": {"sceneFader": "Fader"}},
                     {"type": "MainMenu", "fields": {"sceneFader": "Fader"}}]}])");
    }
    // Hides the fixture's step to make kStep the default frame length. The call must stay
    // qualified, or it would call itself.
    void step(int n = 1, double dt = kStep) { TdFixture::step(n, dt); }
    // The key goes down before the frame and its release is queued after it, so the release is
    // handled by whichever frame the test runs next.
    void key(ks::Key k) {
        ks::InputEvent e;
        e.type = ks::InputEventType::KeyDown;
        e.key = k;
        engine->input().queue(e);
        e.type = ks::InputEventType::KeyUp;
        step();
        engine->input().queue(e);
    }
    float alpha() const { return component<ks::UiImage>("Canvas/Fade").color.a; }
    std::string scene() const { return engine->scenes().activeSceneName(); }
    bool paused() const { return obj("Canvas/Pause").activeSelf(); }
    float timeScale() const { return engine->time().timeScale(); }
    PauseMenu& pause() const { return component<PauseMenu>("Menus"); }
};

TEST_F(MenusTest, TheSceneFadesInAlongTheCurveWhenItStarts) {
    step();
    // The fade-in already moves in the first frame, from 1 to 63/64. After 32 frames in all it
    // stands at 0.5 and after 64 at 0.
    EXPECT_FLOAT_EQ(alpha(), 63.0f / 64);
    EXPECT_EQ(component<ks::UiImage>("Canvas/Fade").color.r, 0.0f);
    step(31);
    EXPECT_FLOAT_EQ(alpha(), 0.5f);
    step(32);
    EXPECT_FLOAT_EQ(alpha(), 0.0f);
    step(10); // ended: the image keeps its last colour
    EXPECT_FLOAT_EQ(alpha(), 0.0f);
    EXPECT_TRUE(obj("Canvas/Fade").activeSelf());
}

TEST_F(MenusTest, FadeToDarkensForASecondThenLoadsTheScene) {
    step(70);
    // The pass inside the call uses the last frame's length and gives 1/64; 32 more frames make
    // 33/64 and another 31 make 64/64. The scene is still the old one at full darkness and changes
    // on the next frame, the 64th after the call.
    component<SceneFader>("Fader").FadeTo("Level02");
    EXPECT_FLOAT_EQ(alpha(), 1.0f / 64); // the first pass runs inside the call
    step(32);
    EXPECT_FLOAT_EQ(alpha(), 33.0f / 64);
    step(31);
    EXPECT_EQ(scene(), "Level");
    step();
    EXPECT_EQ(scene(), "Level02");
}

TEST_F(MenusTest, AFadeStandsStillWhileTimeIsStopped) {
    step(70);
    engine->time().setTimeScale(0);
    // This frame makes the current frame time 0 before FadeTo is called. Without it the pass
    // inside the call would still use the earlier 1/64 and the alpha would not stay at 0.
    step();
    component<SceneFader>("Fader").FadeTo("Level02");
    step(200);
    EXPECT_FLOAT_EQ(alpha(), 0.0f);
    EXPECT_EQ(scene(), "Level");
    engine->time().setTimeScale(1);
    // The pass inside the call added nothing, so the fade needs 64 frames to reach full darkness
    // and one more to load.
    step(65);
    EXPECT_EQ(scene(), "Level02");
}

TEST_F(MenusTest, AFrameOfOneSecondOrMoreSetsTheColourOnceAndLoadsOnTheNextFrame) {
    step(70);
    // The long frame has to come before the call, because the first pass takes its length from it:
    // 1.5 seconds is past the end of the fade, so the colour is full at once.
    step(1, 1.5);
    component<SceneFader>("Fader").FadeTo("Level02");
    EXPECT_FLOAT_EQ(alpha(), 1.0f);
    EXPECT_EQ(scene(), "Level");
    step(1, 1.5);
    EXPECT_EQ(scene(), "Level02");
}

TEST_F(MenusTest, EscapeOrPTogglesThePausePanelAndTheTimeScale) {
    step();
    key(ks::Key::Escape);
    EXPECT_TRUE(paused());
    EXPECT_EQ(timeScale(), 0.0f);
    key(ks::Key::P);
    EXPECT_FALSE(paused());
    EXPECT_EQ(timeScale(), 1.0f);
    // Both keys in one frame toggle once.
    ks::InputEvent e;
    // The release of P queued by the last key() call is still waiting, so this frame handles it
    // first and then the two new presses. Two separate toggles would cancel out and leave the
    // panel closed with a time scale of 1.
    e.type = ks::InputEventType::KeyDown;
    for (ks::Key k : {ks::Key::Escape, ks::Key::P}) {
        e.key = k;
        engine->input().queue(e);
    }
    step();
    EXPECT_TRUE(paused());
    EXPECT_EQ(timeScale(), 0.0f);
}

TEST_F(MenusTest, ThePanelsRetryAndMenuButtonsResumeTimeBeforeFading) {
    struct Case {
        void (PauseMenu::*button)();
        const char* scene;
    };
    for (const Case& c : std::vector<Case>{{&PauseMenu::Retry, "Level"}, {&PauseMenu::Menu, "MainMenu"}}) {
        // Each round needs a new level, since the one before ended in a reloaded or an empty
        // scene.
        SetUp();
        step(70);
        obj("Canvas").setName("Marked"); // a fresh copy of the level would not carry the mark
        // Toggle is called without a frame after it. The button must then set the time scale back
        // to 1 itself, or the fade would stand still and the 65 frames would pass without a load.
        pause().Toggle();
        ASSERT_EQ(timeScale(), 0.0f);
        (pause().*c.button)();
        EXPECT_FALSE(obj("Marked/Pause").activeSelf());
        EXPECT_EQ(timeScale(), 1.0f);
        step(65);
        // For Retry the name is "Level" before and after, so only the missing "Marked" object
        // shows that the scene was really loaded again.
        EXPECT_EQ(scene(), c.scene);
        EXPECT_EQ(engine->findByPath("Marked"), nullptr) << c.scene;
    }
}

TEST_F(MenusTest, PausingOverTheGameOverPanelHoldsItsFadeUntilResumed) {
    step(70);
    pause().Toggle();
    step(); // the frame time is 0 from here on
    // The fade begins with a frame time of 0, so it holds at alpha 0 for the 200 frames. Resuming
    // with P leaves the whole fade to run: 64 frames to darken and one to load.
    component<GameOver>("Menus").Retry();
    step(200);
    EXPECT_EQ(engine->findByPath("Canvas")->name(), "Canvas");
    EXPECT_FLOAT_EQ(alpha(), 0.0f);
    obj("Canvas").setName("Marked");
    key(ks::Key::P);
    EXPECT_EQ(timeScale(), 1.0f);
    step(65);
    EXPECT_EQ(scene(), "Level");
    EXPECT_EQ(engine->findByPath("Marked"), nullptr);
    // The game-over menu button fades to the title screen.
    step(70);
    // Found again by path, because the retry replaced the scene and the component used above went
    // with it.
    component<GameOver>("Menus").Menu();
    step(65);
    EXPECT_EQ(scene(), "MainMenu");
}

TEST_F(MenusTest, ContinueStoresTheLevelReachedAndTheMenuButtonStoresNothing) {
    step(70);
    // The menu button is tried before Continue, which stores the key, so a key found here could
    // only come from Menu.
    component<CompleteLevel>("Menus").Menu();
    step(65);
    EXPECT_EQ(scene(), "MainMenu");
    EXPECT_FALSE(engine->prefs().hasKey("levelReached"));

    SetUp();
    step(70);
    component<CompleteLevel>("Menus").Continue();
    // Checked before any further frame: the level is stored in the call itself and not when the
    // fade ends. The default of -1 tells a missing key from a stored one.
    EXPECT_EQ(engine->prefs().getInt("levelReached", -1), 2);
    step(65);
    EXPECT_EQ(scene(), "Level02");
}

TEST_F(MenusTest, TheTitleScreenPlaysTheFirstLevelOrQuits) {
    step(70);
    // Quit only records a request. The engine keeps running frames, which is why Play can still
    // fade and load afterwards.
    component<MainMenu>("Menus").Quit();
    EXPECT_EQ(logged("Exciting..."), 1);
    EXPECT_TRUE(engine->app().quitRequested());
    component<MainMenu>("Menus").Play();
    step(65);
    EXPECT_EQ(scene(), "MainLevel");
}

class CameraTest : public kstest::TdFixture {
protected:
    void level(ks::Vector3 at) {
        start(R"([{"name": "Cam", "components": [{"type": "CameraController"}]}])");
        obj("Cam").transform().setPosition(at);
    }
    // Only queues the move; the camera sees it in the next step().
    void pointer(float x, float y) {
        ks::InputEvent e;
        e.type = ks::InputEventType::PointerMove;
        e.x = x;
        e.y = y;
        engine->input().queue(e);
    }
    ks::Vector3 position() const { return obj("Cam").transform().position(); }
};

TEST_F(CameraTest, ThePointerInAnEdgeBandOrWasdPansAlongTheWorldAxes) {
    struct Case {
        const char* name;
        ks::Vector2 pointer; // the screen is 1280 x 720
        ks::Key key;
        ks::Vector3 direction;
    };
    // The bands are 10 wide and include their edge: y of 710 pans and 709 does not, and x of 10 or
    // 1270 pans. Key and band add up on each axis, so W against the bottom band gives 0, and a
    // corner moves at full speed on both axes.
    const std::vector<Case> cases = {
        {"centre", {640, 360}, ks::Key::None, {0, 0, 0}},
        {"bottom-left corner", {0, 0}, ks::Key::None, {-1, 0, -1}},
        {"top band, inclusive", {640, 710}, ks::Key::None, {0, 0, 1}},
        {"just below the top band", {640, 709}, ks::Key::None, {0, 0, 0}},
        {"right band", {1270, 360}, ks::Key::None, {1, 0, 0}},
        {"left band, inclusive", {10, 360}, ks::Key::None, {-1, 0, 0}},
        {"w", {640, 360}, ks::Key::W, {0, 0, 1}},
        {"d", {640, 360}, ks::Key::D, {1, 0, 0}},
        {"w against the bottom band cancels", {640, 5}, ks::Key::W, {0, 0, 0}},
        {"a with the top band", {640, 715}, ks::Key::A, {-1, 0, 1}},
    };
    for (const Case& c : cases) {
        level({0, 40, 0});
        // The camera is turned: panning still follows the world axes.
        obj("Cam").transform().setEulerAngles({60, 30, 0});
        pointer(c.pointer.x, c.pointer.y);
        if (c.key != ks::Key::None) {
            ks::InputEvent e;
            e.type = ks::InputEventType::KeyDown;
            e.key = c.key;
            engine->input().queue(e);
        }
        step(1, 1.0 / 64);
        // At 30 units a second, one frame of 1/64 s moves 0.46875 along each axis that is active.
        // The height of 40 lies within the limits of 10 and 80, so the clamp leaves it alone.
        EXPECT_TRUE(ks::Vector3::approxEqual(position(), ks::Vector3{0, 40, 0} + c.direction * (30.0f / 64)))
            << c.name;
    }
}

TEST_F(CameraTest, TheHeightStaysWithinItsLimitsAndTheWheelZooms) {
    level({0, 100, 0});
    // The centre lies outside the edge bands, so no panning is mixed into the zoom.
    pointer(640, 360);
    step(1, 1.0 / 50);
    EXPECT_FLOAT_EQ(position().y, 80); // without any wheel input
    obj("Cam").transform().setPosition({0, 5, 0});
    step(1, 1.0 / 50);
    EXPECT_FLOAT_EQ(position().y, 10);
    obj("Cam").transform().setPosition({0, 50, 0});
    ks::InputEvent wheel;
    wheel.type = ks::InputEventType::Wheel;
    wheel.value = 1; // reads 0.1 on the wheel axis
    engine->input().queue(wheel);
    // One notch in a frame of this length lowers the camera by 10, from 50 to 40. The same notch
    // from 15 would end at 5 and is held at 10.
    step(1, 1.0 / 50);
    EXPECT_NEAR(position().y, 40, 1e-3);
    engine->input().queue(wheel);
    obj("Cam").transform().setPosition({0, 15, 0});
    step(1, 1.0 / 50);
    EXPECT_FLOAT_EQ(position().y, 10);
}

TEST_F(CameraTest, AfterTheGameIsOverTheCameraIgnoresInput) {
    level({0, 40, 0});
    // The corner would pan the camera on two axes, so an unchanged position shows that the input
    // is ignored.
    pointer(0, 0);
    GameManager::GameIsOver = true;
    step();
    EXPECT_FALSE(component<CameraController>("Cam").enabled());
    // The flag is static and outlives the scene. Clearing it also shows that the component has
    // turned itself off: ten more frames with the pointer in the corner still do not move the
    // camera.
    GameManager::GameIsOver = false; // stays off for the rest of the scene
    step(10);
    EXPECT_EQ(position(), ks::Vector3(0, 40, 0));
}

} // namespace
