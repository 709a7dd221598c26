// The pause and result buttons: pause at a millionth of the time scale and resume, the result panels,
// and restart, home and next through the level controller's real-time scene change.
#include <gtest/gtest.h>

#include "gameplay/gameplay_fixture.h"
#include "gameplay/pausescript.h"
#include "engine/input/input_event.h"

namespace {

using kstest::GameplayScene;

// Calls the pause and result button handlers directly on the Controller object's component and
// checks the panels, the pause flag, the time scale, the sounds and the loaded scene. Each test
// calls start() first, because the handlers act on that scene. Escape takes the longer way: the
// key is queued as input and a PauseKey component turns it into a button action during a step.
// seconds() counts real time, so while the game is paused it moves game time hardly at all.
class PausescriptTest : public kstest::GameplayFixture {
protected:
    pausescript& buttons() { return *obj("Controller").getComponent<pausescript>(); }
    // Escape down in one frame and up in the next, as a player taps it.
    void escape() {
        // Both events get a frame, so the key is up again on return and the next escape() counts
        // as a new press.
        for (ks::InputEventType type : {ks::InputEventType::KeyDown, ks::InputEventType::KeyUp}) {
            ks::InputEvent e;
            e.type = type;
            e.key = ks::Key::Escape;
            engine->input().queue(e);
            step();
        }
    }
};

TEST_F(PausescriptTest, PauseAndResumeSwitchPanelFlagTimeScaleAndOverlay) {
    start();
    // Taken after start(), so sounds logged while the scene came up stay out of the comparison.
    const std::size_t before = kstest::soundCount(*engine);
    buttons().onpaused();
    EXPECT_TRUE(active("Canvas/Pause"));
    EXPECT_TRUE(Playerprefz::GamePause);
    EXPECT_FLOAT_EQ(timeScale(), 0.000001f);
    EXPECT_FALSE(active("Canvas/Overlay"));
    EXPECT_FALSE(active("Canvas/Map"));
    EXPECT_EQ(kstest::soundsSince(*engine, before),
              std::vector<std::string>{"AudioManager/Click play click"});

    buttons().onresume();
    EXPECT_FALSE(active("Canvas/Pause"));
    EXPECT_FALSE(Playerprefz::GamePause);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    EXPECT_TRUE(active("Canvas/Overlay"));
    EXPECT_TRUE(active("Canvas/Map"));
}

TEST_F(PausescriptTest, WhilePausedGameTimeCrawlsAndRealTimeRuns) {
    start();
    buttons().onpaused();
    const double game = engine->time().timeExact(), real = engine->time().realtimeExact();
    seconds(10);
    // Ten real seconds at a scale of 0.000001 are 0.00001 s of game time. The tolerance is a
    // hundredth of that, so a clock that stood still would fail here too.
    EXPECT_NEAR(engine->time().timeExact() - game, 10e-6, 1e-7);
    EXPECT_NEAR(engine->time().realtimeExact() - real, 10, 1e-6);
}

TEST_F(PausescriptTest, ResultHandlersOnlyShowTheirPanels) {
    start();
    buttons().onlevelfailed();
    EXPECT_TRUE(active("Canvas/Failed"));
    buttons().oncomplete();
    EXPECT_TRUE(active("Canvas/Complete"));
    // Showing a result panel ends nothing by itself: the flag, the car and the time scale stay as
    // in a running level.
    EXPECT_FALSE(Playerprefz::GamePause);
    EXPECT_TRUE(active("Cars/Compact"));
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
}

TEST_F(PausescriptTest, RestartFromPauseHidesThePanelsWaitsAtThePauseScaleAndReloadsRunning) {
    // Stored before the scene starts, so level index 1 is the one played and the one the reload
    // must bring back.
    prefs().setInt("LVL_Current", 1);
    start();
    // All three panels are opened, so that restart has to close every one of them.
    buttons().onpaused();
    buttons().onlevelfailed();
    buttons().oncomplete();
    buttons().onrestartbtn();
    EXPECT_FALSE(active("Canvas/Pause"));
    EXPECT_FALSE(active("Canvas/Failed"));
    EXPECT_FALSE(active("Canvas/Complete"));
    EXPECT_TRUE(active("Canvas/Loading"));
    // The two waits stop at 1.9 s and 2.05 s, on either side of the two-second delay. The delay
    // has to run on real time: counted in game time at the pause scale it would take two million
    // seconds.
    seconds(1.9);
    EXPECT_FLOAT_EQ(timeScale(), 0.000001f);
    EXPECT_TRUE(active("Canvas/Loading"));
    seconds(0.15);
    step();
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    EXPECT_FALSE(Playerprefz::GamePause);
    EXPECT_FALSE(active("Canvas/Loading"));
    EXPECT_TRUE(active("Levels/L1"));
}

TEST_F(PausescriptTest, HomeRunsAtFullSpeedAtOnceAndLoadsTheMenuAfterTwoRealSeconds) {
    start();
    buttons().onpaused();
    buttons().onhomebutton();
    // Unlike restart, which keeps the pause scale until the reload, home restores it in the
    // handler, before any frame has run.
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    EXPECT_TRUE(active("Canvas/Loading"));
    seconds(1.9);
    EXPECT_EQ(scene(), "Gameplay");
    seconds(0.15);
    EXPECT_EQ(scene(), "MainMenu");
}

TEST_F(PausescriptTest, NextFromTheCompletePanelStoresTheNextLevelAndPlaysIt) {
    start();
    controller().GameComplete();
    buttons().onnextbtn();
    // The new index is stored by the press itself, before the scene change. It counts from zero,
    // so index 1 is labelled Level:2.
    EXPECT_EQ(prefs().getInt("LVL_Current", -1), 1);
    EXPECT_EQ(label(), "Level:2");
    seconds(2.05);
    step();
    EXPECT_TRUE(active("Levels/L1"));
    EXPECT_FALSE(active("Levels/L0"));
    EXPECT_FALSE(active("Canvas/Complete"));
    EXPECT_FALSE(Playerprefz::GamePause);
}

TEST_F(PausescriptTest, WithoutAnAudioManagerTheButtonsWorkSilently) {
    start(GameplayScene().withoutAudioManager());
    buttons().onpaused();
    EXPECT_TRUE(active("Canvas/Pause"));
    buttons().onresume();
    // Next is pressed here without completing the level, and the stored index still moves from 0
    // to 1.
    buttons().onnextbtn();
    EXPECT_EQ(prefs().getInt("LVL_Current", -1), 1);
    EXPECT_TRUE(kstest::soundsSince(*engine).empty());
}

TEST_F(PausescriptTest, EscapePausesARunningLevelResumesAPausedOneAndLeavesAnEndedOneAlone) {
    start(GameplayScene().extra(
        R"({"name": "Keys", "components": [{"type": "PauseKey", "fields": {"buttons": "Controller"}}]},)"));
    // The first press finds a running level and pauses it, the second finds it paused and resumes
    // it.
    escape();
    EXPECT_TRUE(active("Canvas/Pause"));
    EXPECT_FLOAT_EQ(timeScale(), 0.000001f);
    escape();
    EXPECT_FALSE(active("Canvas/Pause"));
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    controller().GameFail();
    // With the level failed, the same key must neither open the pause panel over the result nor
    // change the time scale.
    escape();
    EXPECT_FALSE(active("Canvas/Pause"));
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
}

TEST_F(PausescriptTest, EscapeClosesTheHowToPlayPanelAndDoesNothingAfterATimeOut) {
    start(GameplayScene().extra(
        R"({"name": "Keys", "components": [{"type": "PauseKey", "fields": {"buttons": "Controller",
                                                                            "howToPlay": "Help"}}]},
           {"name": "Help", "active": false},)"));
    buttons().onpaused();
    obj("Help").setActive(true); // opened from the pause panel
    // One press closes just the topmost panel; the game below it stays paused with its flag and
    // scale untouched.
    escape();
    EXPECT_FALSE(active("Help"));
    EXPECT_TRUE(active("Canvas/Pause"));
    EXPECT_TRUE(Playerprefz::GamePause);
    EXPECT_FLOAT_EQ(timeScale(), 0.000001f);
    escape(); // and the next one resumes
    EXPECT_FALSE(active("Canvas/Pause"));
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);

    // A countdown's time-out stops the game and hides the pause button, leaving the pause flag alone.
    engine->time().setTimeScale(0);
    // By the flag alone this looks like a running level. If Escape took it for one, a pause and
    // resume would set the scale back to 1 and restart a game that has timed out.
    escape();
    EXPECT_FALSE(active("Canvas/Pause"));
    EXPECT_FALSE(Playerprefz::GamePause);
    EXPECT_FLOAT_EQ(timeScale(), 0.0f);
}

} // namespace
