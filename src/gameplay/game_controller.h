#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/time/routine.h"
#include "engine/ui/text.h"

namespace minimap {
class Minimap;
}

// Runs one level run of the gameplay scene: at start it activates the stored level and vehicle, hands
// the vehicle to the vehicle package, places it at the level's spawn point and the parking marker at the
// level's parking point; afterwards it fails, completes and pauses the run, and leaves the scene through
// the loading screen and a two-second real-time wait.
//
// Level roots hold, in order: child 0 a group whose child 0 is the parking point, child 1 the spawn point.
class GameController : public ks::Component {
public:
    int SelectedCar = 0; // vehicle slot 0..4
    ks::Ref<ks::SceneObject> Car1, Car2, car3, car4, car5;
    ks::Ref<ks::SceneObject> CurrentCar;
    bool TestCar = false;   // keep the scene's SelectedCar
    bool TestLevel = false; // keep the scene's LevelNo
    std::vector<ks::Ref<ks::SceneObject>> Levels;
    int LevelNo = 0;
    ks::Ref<ks::SceneObject> FailedPanel;
    ks::Ref<ks::SceneObject> CompletePanel;
    static ks::Ref<GameController> instance; // the controller of the running gameplay scene
    // Set when the player's vehicle enters the finish, cleared when a controller is created: a car parked
    // in time is never failed by a clock running out during the cut-scene, so the countdowns stop here.
    static bool FinishEntered;
    ks::Ref<ks::SceneObject> LoadingScreen;
    ks::Ref<ks::Text> _NextlvlnumUI; // its parent is the in-game overlay group
    ks::Ref<ks::SceneObject> ParkParticle;
    ks::Ref<ks::SceneObject> MapUI;
    ks::Ref<minimap::Minimap> _map;

    void onCreate() override;
    void onStart() override;

    void GameFail();
    void GameComplete();
    void Pause();
    void Resume();
    void RestartGame();
    void RestartHome();
    void NextLevel();
    void LoadMenu();
    void Quit();
    void stearing();
    void ArrowButtons();
    void ShowLvlNo();

private:
    ks::Routine _LoadmyScene(std::string SceneName);
    void startSceneChange(const std::string& sceneName);
    // A stored level past the last root (next after the last level) starts the levels over.
    void wrapPastTheLastLevel();
    void setOverlayShown(bool shown);
};
