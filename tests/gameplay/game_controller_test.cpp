// The level controller: the set-up from the stored level and vehicle, failure and completion, and the
// scene changes through the loading screen and a two-second real-time wait.
#include <gtest/gtest.h>

#include <functional>

#include "gameplay/gameplay_fixture.h"
#include "packages/minimap/minimap.h"
#include "packages/vehicle/vehicle_controller.h"

namespace {

using kstest::GameplayScene;

// Each test writes its preferences first, then calls start(), because the first frame's set-up
// reads them. It then calls the controller's public methods directly and reads back the objects,
// preferences, log, sounds and time scale. The level and vehicle numbers are zero-based indexes,
// while the label shows the level plus one. Static state such as the pause flag outlives a scene,
// so the fixture's constructor resets it for each test, but not between two start() calls within
// one.
class GameControllerTest : public kstest::GameplayFixture {
protected:
    // Compares poses within a tolerance. The absolute value is needed because a quaternion and its
    // negative are the same rotation. The dot product is the cosine of half the angle between the
    // two, so 0.9999 allows about 1.6 degrees, while an unturned object against the spawn point's
    // 30 degrees gives 0.966 and fails.
    void expectPose(const std::string& path, const std::string& like) {
        ks::Transform& a = obj(path).transform();
        ks::Transform& b = obj(like).transform();
        EXPECT_LT((a.position() - b.position()).magnitude(), 1e-4f) << path;
        EXPECT_GT(std::fabs(ks::Quaternion::dot(a.rotation(), b.rotation())), 0.9999f) << path;
    }
    // Counts the active roots among L0 to L2. A count of 1 together with a check on the expected
    // level proves that the other two are off. obj() throws for an absent root, so the scene needs
    // at least three levels.
    int activeLevels() {
        int n = 0;
        for (int k = 0; k < 3; ++k)
            n += active("Levels/L" + std::to_string(k));
        return n;
    }
};

TEST_F(GameControllerTest, SetUpPlaysTheStoredLevelWithTheStoredVehicle) {
    prefs().setInt("LVL_Current", 1);
    // Slot 2 is the third vehicle, the one in the field car3.
    prefs().setInt("STR_CRNTGUN", 2);
    // The fixture leaves the flag false, so without this line the check after start() would pass
    // even if the set-up never cleared it.
    Playerprefz::GamePause = true;
    start();

    EXPECT_FALSE(Playerprefz::GamePause);
    EXPECT_EQ(controller().LevelNo, 1);
    EXPECT_EQ(controller().SelectedCar, 2);
    EXPECT_TRUE(active("Levels/L1"));
    EXPECT_EQ(activeLevels(), 1);
    EXPECT_EQ(controller().CurrentCar.get(), &obj("Cars/Suv"));
    EXPECT_TRUE(active("Cars/Suv"));
    for (const char* other : {"Cars/Compact", "Cars/Sedan", "Cars/Pickup", "Cars/Sports"})
        EXPECT_FALSE(active(other)) << other;
    // Level 1 stands at x = 100 and its spawn point at (-2, 0.5, 1) inside it, so the vehicle must
    // be at (98, 0.5, 1). The fixture's bodies have gravity off, so the first frame does not pull
    // it away from that pose.
    expectPose("Cars/Suv", "Levels/L1/Spawn");
    expectPose("ParkMarker", "Levels/L1/Park/Point");
    EXPECT_EQ(label(), "Level:2");
    EXPECT_EQ(obj("Canvas/Map").getComponent<minimap::Minimap>()->target.get(), &obj("Cars/Suv"));

    auto& vehicles = vehicle::VehicleSceneManager::instance();
    EXPECT_EQ(vehicles.playerVehicle(), obj("Cars/Suv").getComponent<vehicle::VehicleController>());
    EXPECT_TRUE(vehicles.playerControllable());
    EXPECT_EQ(GameController::instance.get(), obj("Controller").getComponent<GameController>());
}

// The stored values are both 0 and the scene's are 2 and 4, so the active level and vehicle show
// which source was used.
TEST_F(GameControllerTest, TestSwitchesKeepTheScenesLevelAndVehicle) {
    prefs().setInt("LVL_Current", 0);
    prefs().setInt("STR_CRNTGUN", 0);
    start(
        GameplayScene().controller(R"("TestLevel": true, "LevelNo": 2, "TestCar": true, "SelectedCar": 4)"));
    EXPECT_TRUE(active("Levels/L2"));
    EXPECT_EQ(activeLevels(), 1);
    EXPECT_TRUE(active("Cars/Sports"));
    expectPose("Cars/Sports", "Levels/L2/Spawn");
    EXPECT_EQ(label(), "Level:1"); // the label follows the stored level
}

TEST_F(GameControllerTest, AVehicleSlotOutOfRangeKeepsTheScenesCurrentCar) {
    // Slot 7 lies outside the five slots 0 to 4. TestCar keeps the stored slot from replacing it,
    // and the vehicle already set in CurrentCar is then used and still moved to the spawn point.
    start(GameplayScene().controller(R"("TestCar": true, "SelectedCar": 7, "CurrentCar": "Cars/Pickup")"));
    EXPECT_TRUE(active("Cars/Pickup"));
    EXPECT_FALSE(active("Cars/Compact"));
    expectPose("Cars/Pickup", "Levels/L0/Spawn");
}

TEST_F(GameControllerTest, AStoredLevelWithNoRootStartsTheLevelsOverFromTheFirst) {
    // With roots 0 to 2, these are the first index past the end, one far past it and one below
    // zero.
    for (int stored : {3, 12, -1}) {
        prefs().setInt("LVL_Current", stored);
        start();
        EXPECT_TRUE(active("Levels/L0")) << stored;
        EXPECT_EQ(activeLevels(), 1) << stored;
        EXPECT_EQ(controller().LevelNo, 0) << stored;
        // The fallback of -9 tells a stored 0 from an absent key: the set-up has to write the
        // corrected level back, not just use it.
        EXPECT_EQ(prefs().getInt("LVL_Current", -9), 0) << stored;
        EXPECT_EQ(label(), "Level:1") << stored;
        expectPose("Cars/Compact", "Levels/L0/Spawn");
    }
}

TEST_F(GameControllerTest, AStoredLevelPastTheLastIsPlayableAfterTheLastLevelsNextButton) {
    prefs().setInt("LVL_Current", 2);
    start();
    controller().GameComplete();
    // Completing level 2 stores 3, which equals the number of levels and so has no root of its
    // own.
    EXPECT_EQ(prefs().getInt("LVL_Unlocked0", -1), 3);
    controller().NextLevel();
    seconds(2.1);
    EXPECT_TRUE(active("Levels/L0"));
    EXPECT_TRUE(active("Cars/Compact"));
    EXPECT_EQ(label(), "Level:1");
}

TEST_F(GameControllerTest, WithNoLevelRootsTheVehicleStillStartsAndNothingBreaks) {
    // The controller's Levels array is empty here, so the set-up has no spawn or parking point to
    // copy from.
    start(GameplayScene().levelCount(0));
    EXPECT_TRUE(active("Cars/Compact"));
    EXPECT_EQ(label(), "Level:1");
    step(5);
    EXPECT_EQ(scene(), "Gameplay");
}

TEST_F(GameControllerTest, FailureStopsTheRunAndDeactivatesTheVehicle) {
    start();
    controller().GameFail();
    EXPECT_TRUE(active("Canvas/Failed"));
    EXPECT_FALSE(active("Cars/Compact"));
    EXPECT_TRUE(Playerprefz::GamePause);
    EXPECT_FALSE(active("Canvas/Overlay"));
    EXPECT_FALSE(active("Canvas/Map"));
    // A failure stops play through the pause flag and leaves the time scale at 1.
    EXPECT_FLOAT_EQ(timeScale(), 1.0f);
    EXPECT_EQ(prefs().getInt("CASH_TOTAL", -1), -1); // nothing stored
}

// The reward is paid on each call, but the unlock is stored only when it is new. Completing level
// 1 unlocks 2; the second call finds 2 already stored, logs that instead and still raises the cash
// from 100 to 200.
TEST_F(GameControllerTest, EachCompletionPaysAHundredAndUnlocksOnlyOnce) {
    prefs().setInt("LVL_Current", 1);
    start();
    controller().GameComplete();
    EXPECT_TRUE(active("Canvas/Complete"));
    EXPECT_TRUE(active("Cars/Compact")); // stays
    EXPECT_TRUE(Playerprefz::GamePause);
    EXPECT_FALSE(active("Canvas/Overlay"));
    EXPECT_FALSE(active("Canvas/Map"));
    EXPECT_EQ(prefs().getInt("LVL_Unlocked0", -1), 2);
    EXPECT_EQ(prefs().getInt("CASH_TOTAL", -1), 100);
    EXPECT_EQ(engine->log().lines().back().text, "Unlocked Level :2");

    controller().GameComplete();
    EXPECT_EQ(prefs().getInt("CASH_TOTAL", -1), 200);
    EXPECT_EQ(prefs().getInt("LVL_Unlocked0", -1), 2);
    EXPECT_EQ(engine->log().lines().back().text, "Already Unlocked:2 Current LVL:1");
}

TEST_F(GameControllerTest, PauseAndResumeHideAndShowTheOverlayAndMap) {
    start();
    controller().Pause();
    EXPECT_FALSE(active("Canvas/Overlay"));
    EXPECT_FALSE(active("Canvas/Map"));
    controller().Resume();
    EXPECT_TRUE(active("Canvas/Overlay"));
    EXPECT_TRUE(active("Canvas/Map"));
}

// One row of the scene-change table. storedLevelBefore comes last and has a default, so a row
// gives it only when it does not start from level 2.
struct SceneChange {
    const char* name;
    std::function<void(GameController&)> start;
    const char* scene;
    int storedLevelAfter;
    float timeScaleDuringWait;
    int storedLevelBefore = 2;
};

TEST_F(GameControllerTest, SceneChangesShowTheLoadingScreenWaitTwoRealSecondsAndRunAtFullSpeed) {
    const std::vector<SceneChange> cases = {
        {"restart", [](GameController& c) { c.RestartGame(); }, "Gameplay", 2, 0.0f},
        {"home", [](GameController& c) { c.RestartHome(); }, "MainMenu", 2, 0.0f},
        {"menu", [](GameController& c) { c.LoadMenu(); }, "MainMenu", 2, 1.0f},
        {"next", [](GameController& c) { c.NextLevel(); }, "Gameplay", 3, 0.0f},
        // Next on the last of the four levels starts over at the first, and says so during the load.
        {"next after the last", [](GameController& c) { c.NextLevel(); }, "Gameplay", 0, 0.0f, 3},
    };
    for (const SceneChange& c : cases) {
        prefs().setInt("LVL_Current", c.storedLevelBefore);
        // Four levels give level 2 a real successor, 3, and make 3 the last one, from which Next
        // wraps to 0.
        start(GameplayScene().levelCount(4));
        engine->time().setTimeScale(0); // as after a time-out: the wait still ends
        c.start(controller());
        EXPECT_TRUE(active("Canvas/Loading")) << c.name;
        EXPECT_EQ(prefs().getInt("LVL_Current", -1), c.storedLevelAfter) << c.name;
        // The label takes the new number at once, while the change waits.
        EXPECT_EQ(label(), "Level:" + std::to_string(c.storedLevelAfter + 1)) << c.name;
        // The two waits bracket the two seconds: 114 frames end at 1.9 s and 9 more reach 2.05 s.
        // The time scale is 0 in most rows, so only a wait counted in unscaled time can end.
        seconds(1.9);
        EXPECT_EQ(scene(), "Gameplay") << c.name;
        // For rows that reload Gameplay the scene name is the same before and after, so the
        // loading screen is what shows that the change is still pending.
        EXPECT_TRUE(active("Canvas/Loading")) << c.name;
        EXPECT_FLOAT_EQ(timeScale(), c.timeScaleDuringWait) << c.name;
        seconds(0.15);
        EXPECT_EQ(scene(), c.scene) << c.name;
        EXPECT_FLOAT_EQ(timeScale(), 1.0f) << c.name;
        // The fixture's MainMenu holds a single object, so looking up the canvas or a level there
        // would throw.
        if (std::string(c.scene) == "Gameplay") {
            // The reloaded scene needs one frame for its set-up to run.
            step();
            EXPECT_FALSE(active("Canvas/Loading")) << c.name;
            EXPECT_TRUE(active("Levels/L" + std::to_string(c.storedLevelAfter))) << c.name;
            EXPECT_EQ(label(), "Level:" + std::to_string(c.storedLevelAfter + 1)) << c.name;
        }
    }
}

TEST_F(GameControllerTest, ControlSchemeButtonsSwitchTheSchemeWithAClickWhenTheManagerIsThere) {
    for (bool withManager : {true, false}) {
        engine.reset(); // a manager, once there, stays for the engine's life
        // The old engine is destroyed first, since a plain assignment would build the new one
        // while the old one was still alive.
        engine = kstest::makeEngine(assets);
        start(GameplayScene().withoutAudioManager(!withManager));
        // Sounds made while the scene starts are left out of the comparison.
        const std::size_t before = kstest::soundCount(*engine);
        controller().stearing();
        // The scheme is static and starts as TouchScreenButtons in both passes, because
        // ArrowButtons puts it back at the end of the first, so this check always sees a real
        // change.
        EXPECT_EQ(vehicle::VehicleSettings::instance().mobileController,
                  vehicle::MobileController::SteeringWheel);
        controller().ArrowButtons();
        EXPECT_EQ(vehicle::VehicleSettings::instance().mobileController,
                  vehicle::MobileController::TouchScreenButtons);
        const auto sounds = kstest::soundsSince(*engine, before);
        // No frame runs between the two presses, so the second one stops the click still playing
        // before it starts it again.
        const std::vector<std::string> clicks = {"AudioManager/Click play click",
                                                 "AudioManager/Click stop click",
                                                 "AudioManager/Click play click"};
        EXPECT_EQ(sounds, withManager ? clicks : std::vector<std::string>{});
    }
}

TEST_F(GameControllerTest, QuitAsksThePlatformToQuit) {
    start();
    EXPECT_FALSE(engine->app().quitRequested());
    // The request is only recorded in the engine, so the test process goes on and can read it.
    controller().Quit();
    EXPECT_TRUE(engine->app().quitRequested());
}

} // namespace
