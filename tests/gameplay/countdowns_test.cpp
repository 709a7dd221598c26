// The two level countdowns: their number texts and arithmetic (0.9 s per counted second, 60 after a
// minute is taken), the time-out, and standing still while the run is stopped.
#include <gtest/gtest.h>

#include "audio/audio_manager.h"
#include "gameplay/gameplay_fixture.h"
#include "gameplay/pausescript.h"
#include "gameplay/time1.h"
#include "gameplay/time_manager.h"
#include "engine/sound/audio_source.h"

namespace {

// 0.05 s frames make the tenths fall by exactly 0.5 a frame: 18 frames to a counted second.
constexpr double kDt = 0.05;

TEST(CountdownTexts, TwoDigitsAndWholeNumbers) {
    // A zero goes before any number below ten, negative ones included, which is why -1 is expected
    // as "0-1".
    const std::vector<std::pair<int, std::string>> two = {{0, "00"},  {7, "07"},  {9, "09"},  {10, "10"},
                                                          {12, "12"}, {60, "60"}, {-1, "0-1"}};
    for (const auto& [n, text] : two)
        EXPECT_EQ(twoDigitText(n), text) << n;
    // Rounds to the nearest whole number with halves going away from zero: 8.5 gives 9, where
    // rounding to even would give 8. A small negative such as -0.3 must read "0", without a minus
    // sign.
    const std::vector<std::pair<float, std::string>> whole = {
        {8.5f, "9"}, {8.49f, "8"}, {0.4f, "0"}, {-0.3f, "0"}, {99.98f, "100"}, {0.5f, "1"}, {-0.6f, "-1"}};
    for (const auto& [v, text] : whole)
        EXPECT_EQ(wholeNumberText(v), text) << v;
}

// Puts both countdowns in one gameplay scene: TimeManager on "Clock" with minute, second and
// tenths labels, and Time1 on "Simple" with a single label. Both end by showing Canvas/Failed, so
// a test of one has to keep the other far from zero. Starting the scene already runs one frame of
// 1/60 s, which the expected numbers take into account.
class CountdownTest : public kstest::GameplayFixture {
protected:
    // A TimeManager with the given start values and its labels, and a Time1 with its label.
    void startWith(const std::string& timeManagerFields, const std::string& time1Fields = "") {
        // The callers' fields are pasted in front of the label fields. A comma always follows
        // timeManagerFields, so it must not be empty; time1Fields may be, as its comma is added
        // only when there is text.
        start(kstest::GameplayScene().extra(
            R"({"name": "Clock", "components": [{"type": "TimeManager", "fields": {)" + timeManagerFields +
            R"(,
                   "minuteBox": "Hud/Min", "secondBox": "Hud/Sec", "milliBox": "Hud/Tenths",
                   "LevelFailedPanel": "Canvas/Failed", "PauseBtn": "Canvas/Overlay/PauseButton"}}]},
               {"name": "Simple", "components": [{"type": "Time1", "fields": {)" +
            (time1Fields.empty() ? "" : time1Fields + ", ") +
            R"("countdownText": "Hud/Secs"}}]},
               {"name": "Hud", "children": [{"name": "Min", "components": [{"type": "Text"}]},
                   {"name": "Sec", "components": [{"type": "Text"}]},
                   {"name": "Tenths", "components": [{"type": "Text"}]},
                   {"name": "Secs", "components": [{"type": "Text"}]}]},)"));
    }
    std::string text(const std::string& name) { return obj("Hud/" + name).getComponent<ks::Text>()->text; }
    TimeManager& clock() { return *obj("Clock").getComponent<TimeManager>(); }
    // The full state after TimeManager runs out: panel shown, pause button hidden, game time
    // stopped and every audio source muted. Time1 running out does not lead to this state.
    void expectTimedOut() {
        EXPECT_TRUE(active("Canvas/Failed"));
        EXPECT_FALSE(active("Canvas/Overlay/PauseButton"));
        EXPECT_FLOAT_EQ(timeScale(), 0.0f);
        for (ks::AudioSource* s : ks::allAudioSources(*engine))
            EXPECT_FLOAT_EQ(s->volume, 0.0f);
    }
};

TEST_F(CountdownTest, AMinuteIsTakenAtOnceAndTheSecondsRestartAtSixty) {
    startWith(R"("minuteCount": 1, "secondCount": 0, "milliCount": 9.0)");
    // The start frame already ticked once.
    EXPECT_EQ(text("Min"), "00");
    // The label runs one frame behind the counter: it was written while the second count was still
    // 0, before the minute was turned into 60 seconds. The next frame shows the 60.
    EXPECT_EQ(text("Sec"), "00");
    EXPECT_EQ(clock().minuteCount, 0);
    EXPECT_EQ(clock().secondCount, 60);
    step(1, kDt);
    EXPECT_EQ(text("Sec"), "60");
    EXPECT_EQ(text("Tenths"), "08"); // 9 - 1/6 (the 1/60 s start frame) - 0.5, to the nearest whole number
}

TEST_F(CountdownTest, AMinuteOfCountedSecondsLastsFiftyFourSeconds) {
    startWith(R"("minuteCount": 1, "secondCount": 0, "milliCount": 9.0)");
    // The start frame ran 1/60 s; from then on 0.05 s frames: 8.8333 needs 18 frames to reach 0.
    step(18 + 59 * 18 - 1, kDt);
    // 1079 frames, or 53.95 s, leave the last counted second unfinished. One more makes 1080
    // frames, which is 54 s or 60 counted seconds of 0.9 s.
    EXPECT_EQ(clock().secondCount, 1);
    EXPECT_FALSE(active("Canvas/Failed"));
    step(1, kDt);
    EXPECT_EQ(text("Sec"), "00");
    EXPECT_EQ(text("Min"), "00");
    expectTimedOut();
}

TEST_F(CountdownTest, TheLastSecondRunsOutAfterNineTenthsOfASecondAndStopsTheGame) {
    startWith(R"("minuteCount": 0, "secondCount": 1, "milliCount": 9.0)");
    // Music is started first, so the time-out is checked with the audio manager in use.
    auto& manager = _AudioManagerF::_Ins();
    manager._PlayBG_music(_AudioManagerF::BGscreen::Gameplay);
    // 17 frames take 8.5 off the 8.83 left after the start frame, so 0.33 remains and the second
    // still stands. The next 0.1 s is two frames, and the first of them takes the tenths below
    // zero.
    seconds(0.85, kDt);
    EXPECT_EQ(text("Sec"), "01");
    EXPECT_FALSE(active("Canvas/Failed"));
    seconds(0.1, kDt);
    EXPECT_EQ(text("Sec"), "00");
    EXPECT_EQ(text("Min"), "00");
    expectTimedOut();
    EXPECT_EQ(clock().secondCount, 0);
    EXPECT_EQ(clock().minuteCount, 0);

    // It keeps failing every frame, and the counters stay put.
    obj("Canvas/Failed").setActive(false);
    // The time scale is 0 by now, so the panel comes back although no game time passes.
    step(1, kDt);
    EXPECT_TRUE(active("Canvas/Failed"));
    EXPECT_EQ(clock().secondCount, 0);

    // The manager's sources stay muted after the scene changes.
    controller().RestartGame();
    // Long enough for the restart to finish. The time scale returns to 1 with the new scene, but
    // the volumes set by the time-out carry over.
    seconds(2.1);
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    for (const char* s : {"AudioManager/Music", "AudioManager/Click", "AudioManager/Effects"})
        EXPECT_FLOAT_EQ(obj(s).getComponent<ks::AudioSource>()->volume, 0.0f) << s;
}

TEST_F(CountdownTest, TheSimpleCountdownShowsTheFailedPanelAtZeroAndLetsTheRunGoOn) {
    // Ten counted minutes last 540 s, so TimeManager cannot run out during the 100 s of this test.
    // Without a startTime, Time1 begins at 100.
    startWith(R"("minuteCount": 10)");
    EXPECT_EQ(text("Secs"), "100");
    // With the start frame, 99.42 s have gone and 0.58 is left, which rounds to 1. After 0.2 s
    // more, 0.38 is left: the label says 0 but the panel has to wait until the value itself runs
    // out.
    seconds(99.4, kDt);
    EXPECT_EQ(text("Secs"), "1");
    seconds(0.2, kDt);
    EXPECT_EQ(text("Secs"), "0");
    EXPECT_FALSE(active("Canvas/Failed"));
    seconds(0.6, kDt);
    EXPECT_TRUE(active("Canvas/Failed"));
    // Unlike a TimeManager time-out, this one leaves game time running, the car active and the
    // pause flag clear.
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    EXPECT_TRUE(active("Cars/Compact"));
    EXPECT_FALSE(Playerprefz::GamePause);
    obj("Canvas/Failed").setActive(false);
    step(1, kDt);
    EXPECT_TRUE(active("Canvas/Failed"));
    EXPECT_EQ(text("Secs"), "0");
}

TEST_F(CountdownTest, TheSimpleCountdownStartsFromTheScenesStartTime) {
    startWith(R"("minuteCount": 10)", R"("startTime": 5)");
    EXPECT_EQ(text("Secs"), "5");
    // Passes the 5 s given in the scene; with the default of 100 the panel would still be hidden.
    seconds(5.1, kDt);
    EXPECT_TRUE(active("Canvas/Failed"));
}

TEST_F(CountdownTest, PauseHoldsBothCountdownsAndResumeGoesOnFromTheSameValues) {
    startWith(R"("minuteCount": 2, "secondCount": 30, "milliCount": 9.0)");
    seconds(3, kDt);
    pausescript& buttons = *obj("Controller").getComponent<pausescript>();
    buttons.onpaused();
    // The values are captured after the pause and compared later, so the test does not depend on
    // where exactly the clocks stood.
    const int sec = clock().secondCount, min = clock().minuteCount;
    const float tenths = clock().milliCount;
    const std::string simple = text("Secs");
    seconds(20, kDt);
    EXPECT_EQ(clock().secondCount, sec);
    EXPECT_EQ(clock().minuteCount, min);
    EXPECT_FLOAT_EQ(clock().milliCount, tenths);
    EXPECT_EQ(text("Secs"), simple);
    buttons.onresume();
    seconds(1.8, kDt); // 36 frames: exactly two counted seconds whatever the tenths were
    EXPECT_EQ(clock().secondCount, sec - 2);
    EXPECT_NE(text("Secs"), simple);
}

TEST_F(CountdownTest, AContactFailureOrACompletionFreezesBothCountdowns) {
    // Each pass starts a fresh scene, so the second outcome does not inherit frozen counters from
    // the first. The streamed value is 1 for the failure and 0 for the completion.
    for (bool fail : {true, false}) {
        startWith(R"("minuteCount": 0, "secondCount": 5, "milliCount": 9.0)", R"("startTime": 5)");
        seconds(1, kDt);
        if (fail)
            controller().GameFail();
        else
            controller().GameComplete();
        const int sec = clock().secondCount;
        const std::string simple = text("Secs");
        // Far longer than either clock has left: five counted seconds last 4.5 s and Time1 starts
        // from 5. A clock that kept running would reach zero here, and TimeManager would set the
        // time scale to 0.
        seconds(10, kDt);
        EXPECT_EQ(clock().secondCount, sec) << fail;
        EXPECT_EQ(text("Secs"), simple) << fail;
        EXPECT_FLOAT_EQ(timeScale(), 1.0f) << fail;
    }
}

TEST_F(CountdownTest, ACarParkedInTimeIsNeverFailedByTheClockRunningOutDuringTheCutScene) {
    // The finish trigger sits on the spawn point, so the car enters it at once: 2.7 s before either
    // clock runs out, while the cut-scene lasts 3 s.
    const std::string finish =
        R"({"name": "Finish", "tag": "finish", "position": [-2, 0.5, 1],
            "components": [{"type": "BoxCollider", "fields": {"isTrigger": true, "size": [3, 3, 3]}}]},)";
    // Written out in full because the scene needs the finish trigger as well. Three counted
    // seconds of 0.9 s make 2.7 s, the same as Time1's startTime, so both clocks would run out
    // together.
    start(kstest::GameplayScene().extra(
        finish +
        R"({"name": "Clock", "components": [{"type": "TimeManager", "fields": {"minuteCount": 0,
               "secondCount": 3, "milliCount": 9.0, "minuteBox": "Hud/Min", "secondBox": "Hud/Sec",
               "milliBox": "Hud/Tenths", "LevelFailedPanel": "Canvas/Failed",
               "PauseBtn": "Canvas/Overlay/PauseButton"}}]},
           {"name": "Simple", "components": [{"type": "Time1", "fields": {"startTime": 2.7,
               "countdownText": "Hud/Secs"}}]},
           {"name": "Hud", "children": [{"name": "Min", "components": [{"type": "Text"}]},
               {"name": "Sec", "components": [{"type": "Text"}]},
               {"name": "Tenths", "components": [{"type": "Text"}]},
               {"name": "Secs", "components": [{"type": "Text"}]}]},)"));
    // A few frames let the physics report the overlap. The clocks are read only once the finish is
    // known to have been entered.
    step(3, kDt);
    ASSERT_TRUE(GameController::FinishEntered);
    const int sec = clock().secondCount;
    const std::string simple = text("Secs");
    // Covers the whole 3 s cut-scene and goes past the moment when both clocks would have run out.
    seconds(4, kDt);
    EXPECT_TRUE(active("Canvas/Complete"));
    EXPECT_FALSE(active("Canvas/Failed"));
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    EXPECT_EQ(clock().secondCount, sec);
    EXPECT_EQ(text("Secs"), simple);
    // The default of -1 would show up if completing the level had not written the key.
    EXPECT_EQ(prefs().getInt("LVL_Unlocked0", -1), 1);
}

} // namespace
