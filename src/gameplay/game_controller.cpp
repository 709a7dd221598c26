#include "gameplay/game_controller.h"

#include "audio/audio_manager.h"
#include "gameplay/car_stand_in.h"
#include "gameplay/parking_judge.h"
#include "packages/minimap/minimap.h"
#include "packages/vehicle/vehicle_controller.h"
#include "packages/vehicle/vehicle_scene_manager.h"
#include "packages/vehicle/vehicle_settings.h"
#include "engine/core/engine.h"
#include "engine/math/saturating.h"
#include "engine/scene/component_type.h"
#include "engine/scene/scene_manager.h"
#include "progress/playerprefz.h"

ks::Ref<GameController> GameController::instance;
// Static, so its value outlives the scene: without the reset in onCreate the next run would begin
// as already finished.
bool GameController::FinishEntered = false;

namespace {

// A scene may run without an audio manager; the click is then skipped.
void clickIfPresent() {
    if (_AudioManagerF& am = _AudioManagerF::_Ins(); am.present()) am._PlayBTN_music();
}

void setActive(const ks::Ref<ks::SceneObject>& o, bool on) {
    o->setActive(on);
}

} // namespace

void GameController::onCreate() {
    instance = this;
    FinishEntered = false;
}

void GameController::onStart() {
    // A failed or completed run leaves this flag true and a reload does not reset it; while it
    // stays set, PauseKey will not open the pause menu.
    Playerprefz::GamePause = false;
    if (!TestLevel) LevelNo = Playerprefz::getCurrentLevel();
    if (!TestCar) SelectedCar = Playerprefz::getCurrentGun();
    // With 10 roots the valid indices are 0..9; a stored 10, or a negative index, goes to the wrap
    // instead.
    const bool levelExists = LevelNo >= 0 && LevelNo < static_cast<int>(Levels.size());
    if (levelExists)
        setActive(Levels[static_cast<std::size_t>(LevelNo)], true);
    else
        wrapPastTheLastLevel();

    switch (SelectedCar) {
    case 0:
        CurrentCar = Car1;
        break;
    case 1:
        CurrentCar = Car2;
        break;
    case 2:
        CurrentCar = car3;
        break;
    case 3:
        CurrentCar = car4;
        break;
    case 4:
        CurrentCar = car5;
        break;
    default:
        break; // keeps the vehicle set in the scene
    }

    vehicle::VehicleSceneManager& vehicles = vehicle::VehicleSceneManager::instance();
    // The player slot is emptied before the chosen vehicle is registered. A car without a
    // VehicleController is still activated and placed, but is not registered here.
    vehicles.deregisterPlayerVehicle();
    if (auto* controller = CurrentCar->getComponent<vehicle::VehicleController>())
        vehicles.registerPlayerVehicle(*controller, true);
    CurrentCar->setActive(true);

    // Tested again instead of reusing levelExists, because the wrap may have changed LevelNo: a
    // stored 10 with 10 roots fails the first test, becomes 0 and passes this one. With no roots,
    // the car and the marker stay where the scene put them.
    const bool hasRoot = LevelNo >= 0 && LevelNo < static_cast<int>(Levels.size());
    if (hasRoot) {
        ks::Transform& root = Levels[static_cast<std::size_t>(LevelNo)]->transform();
        // Children are found by position, not by name, so reordering a level root's children moves
        // the spawn point and the marker.
        ks::Transform& spawn = root.child(1);
        CurrentCar->transform().setPosition(spawn.position());
        CurrentCar->transform().setRotation(spawn.rotation());
        ks::Transform& park = root.child(0).child(0);
        ParkParticle->transform().setPosition(park.position());
        ParkParticle->transform().setRotation(park.rotation());
    }
    // Comes after the wrap, since the label reads the stored level, which the wrap may just have
    // reset.
    ShowLvlNo();
    _map->target = CurrentCar;
}

void GameController::wrapPastTheLastLevel() {
    // The stored index names no root, so none is activated for it. A player who pressed next on the last
    // level expects to play on: the levels start over from the first, and the stored level follows so
    // the label and the next button agree with what is played.
    if (Levels.empty()) {
        engine().log().warning("GameController: no level roots in the scene");
        return;
    }
    // Widened before adding 1, so the largest int cannot overflow in the message.
    engine().log().info("Level " + std::to_string(static_cast<long long>(LevelNo) + 1) +
                        " does not exist: starting again at Level 1");
    LevelNo = 0;
    // A test run plays the first level too, but leaves the player's stored level alone.
    if (!TestLevel) Playerprefz::setCurrentLevel(0);
    setActive(Levels.front(), true);
}

// The group is reached through the level label, so the label must stay a direct child of it; a
// label without a parent toggles nothing.
void GameController::setOverlayShown(bool shown) {
    if (ks::SceneObject* group = _NextlvlnumUI->sceneObject().parent()) group->setActive(shown);
}

void GameController::GameFail() {
    setActive(FailedPanel, true);
    // The car is deactivated below: its look stays where it stopped, in the result camera's shot.
    if (CurrentCar && CurrentCar->activeInHierarchy()) leaveCarStandIn(*CurrentCar);
    setActive(CurrentCar, false);
    Playerprefz::GamePause = true;
    setOverlayShown(false);
    setActive(MapUI, false);
}

void GameController::GameComplete() {
    Playerprefz::setUnlockNextLevel();
    Playerprefz::AddinTotalCash(100);
    // The judge is optional. Its result is recorded before the panel opens, so previousBest and
    // newBest already describe this run by then.
    if (ParkingJudge* judge = ParkingJudge::instance.get()) judge->recordCompletion();
    Playerprefz::GamePause = true;
    setActive(CompletePanel, true);
    setOverlayShown(false);
    setActive(MapUI, false);
}

// Only hides the overlay and the map; pausescript sets the time scale and GamePause around this
// call, so calling it alone does not stop the game.
void GameController::Pause() {
    setOverlayShown(false);
    setActive(MapUI, false);
}

void GameController::Resume() {
    setOverlayShown(true);
    setActive(MapUI, true);
}

void GameController::RestartGame() {
    startSceneChange(engine().scenes().activeSceneName());
}

void GameController::RestartHome() {
    startSceneChange("MainMenu");
}

void GameController::NextLevel() {
    // Past the last level the game starts over at the first (see wrapPastTheLastLevel); storing that at
    // once keeps the label shown during the load from naming a level that does not exist.
    int next = ks::saturatingAdd(Playerprefz::getCurrentLevel(), 1);
    if (!Levels.empty() && next >= static_cast<int>(Levels.size())) next = 0;
    // Must be stored before the reload, because the new scene's onStart picks its level from this
    // value.
    Playerprefz::setCurrentLevel(next);
    startSceneChange(engine().scenes().activeSceneName());
    ShowLvlNo();
}

void GameController::LoadMenu() {
    // Restores normal speed at once, whereas the other exits here leave the time scale alone until
    // the load routine sets it.
    engine().time().setTimeScale(1);
    startSceneChange("MainMenu");
}

void GameController::Quit() {
    engine().app().quit();
}

void GameController::stearing() {
    clickIfPresent();
    vehicle::VehicleSettings::instance().mobileController = vehicle::MobileController::SteeringWheel;
}

void GameController::ArrowButtons() {
    clickIfPresent();
    vehicle::VehicleSettings::instance().mobileController = vehicle::MobileController::TouchScreenButtons;
}

void GameController::ShowLvlNo() {
    // The stored index counts from 0 and the label from 1, so index 0 reads "Level:1".
    _NextlvlnumUI->text =
        "Level:" + std::to_string(static_cast<long long>(Playerprefz::getCurrentLevel()) + 1);
}

void GameController::startSceneChange(const std::string& sceneName) {
    startRoutine(_LoadmyScene(sceneName));
}

// The name is taken by value because the routine outlives its caller: a reference could dangle by
// the time the wait ends.
ks::Routine GameController::_LoadmyScene(std::string SceneName) {
    setActive(LoadingScreen, true);
    // Real time, so the wait ends even when the time scale is 0 or the tiny pause scale.
    co_await ks::waitRealtime(2.0f);
    engine().scenes().load(SceneName);
    engine().time().setTimeScale(1);
}

// The required references are used above without a null test. CurrentCar is not required because
// slots 0..4 fill it, and an empty Levels list has its own checks.
KS_COMPONENT(GameController) {
    t.field("SelectedCar", &GameController::SelectedCar);
    t.field("Car1", &GameController::Car1).required();
    t.field("Car2", &GameController::Car2).required();
    t.field("car3", &GameController::car3).required();
    t.field("car4", &GameController::car4).required();
    t.field("car5", &GameController::car5).required();
    t.field("CurrentCar", &GameController::CurrentCar);
    t.field("TestCar", &GameController::TestCar);
    t.field("TestLevel", &GameController::TestLevel);
    t.field("Levels", &GameController::Levels);
    t.field("LevelNo", &GameController::LevelNo);
    t.field("FailedPanel", &GameController::FailedPanel).required();
    t.field("CompletePanel", &GameController::CompletePanel).required();
    t.field("LoadingScreen", &GameController::LoadingScreen).required();
    t.field("_NextlvlnumUI", &GameController::_NextlvlnumUI).required();
    t.field("ParkParticle", &GameController::ParkParticle).required();
    t.field("MapUI", &GameController::MapUI).required();
    t.field("_map", &GameController::_map).required();
    t.handler("GameFail", &GameController::GameFail);
    t.handler("GameComplete", &GameController::GameComplete);
    t.handler("Pause", &GameController::Pause);
    t.handler("Resume", &GameController::Resume);
    t.handler("RestartGame", &GameController::RestartGame);
    t.handler("RestartHome", &GameController::RestartHome);
    t.handler("NextLevel", &GameController::NextLevel);
    t.handler("LoadMenu", &GameController::LoadMenu);
    t.handler("Quit", &GameController::Quit).endsProgram();
    t.handler("stearing", &GameController::stearing);
    t.handler("ArrowButtons", &GameController::ArrowButtons);
    t.handler("ShowLvlNo", &GameController::ShowLvlNo);
    t.staticField("instance", &GameController::instance);
    t.staticField("FinishEntered", &GameController::FinishEntered);
}
