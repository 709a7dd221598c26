#pragma once

// A small gameplay scene: the level controller and the pause buttons on one object, five vehicles, three
// level roots with their parking and spawn points, the overlay, minimap and result panels, and
// optionally the audio manager. A scene "MainMenu" stands by for the home button.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "audio/audio_fixture.h"
#include "gameplay/game_controller.h"
#include "packages/vehicle/vehicle_scene_manager.h"
#include "packages/vehicle/vehicle_settings.h"
#include "engine/core/engine.h"
#include "engine/ui/text.h"
#include "progress/playerprefz.h"
#include "support/test_engine.h"

namespace kstest {

inline std::string fixtureCar(const std::string& name, float cutSceneSeconds) {
    return R"({"name": ")" + name + R"(", "tag": "Player", "active": false, "components": [
        {"type": "Rigidbody", "fields": {"mass": 1200, "useGravity": false}},
        {"type": "BoxCollider", "fields": {"size": [1.8, 1.4, 4.2]}},
        {"type": "VehicleController"},
        {"type": "playerController", "fields": {"CamCutsce": "Cars/)" +
           name + R"(/CutCam", "TimeFrCamCut": )" + std::to_string(cutSceneSeconds) + R"(}}],
      "children": [{"name": "CutCam", "active": false}]})";
}

// Level k sits at x = 100 k; its parking point and spawn point are turned so that a pose copy shows.
inline std::string fixtureLevel(int k) {
    const std::string x = std::to_string(100 * k);
    return R"({"name": "L)" + std::to_string(k) + R"(", "active": false, "position": [)" + x +
           R"(, 0, 0], "children": [
        {"name": "Park", "children": [{"name": "Point", "position": [3, 0, 20], "rotation": [0, 90, 0]}]},
        {"name": "Spawn", "position": [-2, 0.5, 1], "rotation": [0, 30, 0]}]})";
}

struct GameplayScene {
    bool audioManager = true;
    std::string controllerFields; // extra GameController fields, e.g. R"("TestLevel": true, "LevelNo": 2)"
    std::string extraObjects;     // more roots, each followed by a comma
    float cutSceneSeconds = 3;
    int levels = 3;

    GameplayScene& withoutAudioManager(bool without = true) {
        audioManager = !without;
        return *this;
    }
    GameplayScene& controller(std::string fields) {
        controllerFields = std::move(fields);
        return *this;
    }
    GameplayScene& extra(std::string objects) {
        extraObjects = std::move(objects);
        return *this;
    }
    GameplayScene& cutScene(float seconds) {
        cutSceneSeconds = seconds;
        return *this;
    }
    GameplayScene& levelCount(int n) {
        levels = n;
        return *this;
    }
};

inline std::string gameplaySceneJson(const GameplayScene& s) {
    std::string levels, levelPaths;
    for (int k = 0; k < s.levels; ++k) {
        levels += (k ? ", " : "") + fixtureLevel(k);
        levelPaths += std::string(k ? ", " : "") + "\"Levels/L" + std::to_string(k) + "\"";
    }
    const float cut = s.cutSceneSeconds;
    return "[" + (s.audioManager ? audioManagerObject() + ", " : std::string()) + s.extraObjects +
           R"({"name": "Controller", "components": [
        {"type": "GameController", "fields": {)" +
           (s.controllerFields.empty() ? "" : s.controllerFields + ", ") +
           R"("Car1": "Cars/Compact", "Car2": "Cars/Sedan", "car3": "Cars/Suv", "car4": "Cars/Pickup",
            "car5": "Cars/Sports", "Levels": [)" +
           levelPaths + R"(],
            "FailedPanel": "Canvas/Failed", "CompletePanel": "Canvas/Complete", "LoadingScreen": "Canvas/Loading",
            "_NextlvlnumUI": "Canvas/Overlay/LevelLabel", "ParkParticle": "ParkMarker", "MapUI": "Canvas/Map",
            "_map": "Canvas/Map"}},
        {"type": "pausescript", "fields": {"pausepanel": "Canvas/Pause", "failedpanel": "Canvas/Failed",
            "completedpanel": "Canvas/Complete"}}]},
      {"name": "Cars", "children": [)" +
           fixtureCar("Compact", cut) + ", " + fixtureCar("Sedan", cut) + ", " + fixtureCar("Suv", cut) +
           ", " + fixtureCar("Pickup", cut) + ", " + fixtureCar("Sports", cut) + R"(]},
      {"name": "Levels", "children": [)" +
           levels + R"(]},
      {"name": "ParkMarker"},
      {"name": "MapCamera", "components": [{"type": "Camera", "fields": {"targetTexture": "minimap@32x32"}}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Overlay", "children": [{"name": "LevelLabel", "components": [{"type": "Text"}]},
                                         {"name": "PauseButton"}]},
        {"name": "Map", "components": [{"type": "Minimap", "fields": {"mapCamera": "MapCamera"}}]},
        {"name": "Pause", "active": false}, {"name": "Failed", "active": false},
        {"name": "Complete", "active": false}, {"name": "Loading", "active": false}]}])";
}

class GameplayFixture : public ::testing::Test {
protected:
    GameplayFixture() {
        linkSounds(assets);
        assets.scene("MainMenu", R"([{"name": "Menu"}])");
        // Class-level state outlives scenes and engines: each case starts from a fresh process's values.
        Playerprefz::GamePause = false;
        GameController::FinishEntered = false;
        vehicle::VehicleSceneManager::instance().deregisterPlayerVehicle();
        vehicle::VehicleSettings::instance().mobileController = vehicle::MobileController::TouchScreenButtons;
    }

    // Writes the scene "Gameplay", loads it and runs the first frame (the set-up runs in its start step).
    void start(const GameplayScene& s = {}) {
        assets.scene("Gameplay", gameplaySceneJson(s));
        // Thrown, not asserted: the cases go on to use the scene, and gtest reports the throw.
        if (std::string errors = load(*engine, "Gameplay"); !errors.empty())
            throw std::runtime_error("the scene does not load:\n" + errors);
        frames(*engine, 1);
    }

    ks::SceneObject& obj(const std::string& path) const {
        ks::SceneObject* o = engine->findByPath(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    bool active(const std::string& path) const { return obj(path).activeInHierarchy(); }
    std::string label() const { return obj("Canvas/Overlay/LevelLabel").getComponent<ks::Text>()->text; }
    GameController& controller() const { return *GameController::instance; }
    std::string scene() const { return engine->scenes().activeSceneName(); }
    float timeScale() const { return engine->time().timeScale(); }
    void step(int n = 1, double dt = 1.0 / 60.0) { frames(*engine, n, dt); }
    void seconds(double s, double dt = 1.0 / 60.0) { frames(*engine, static_cast<int>(s / dt + 0.5), dt); }
    ks::PrefStore& prefs() const { return engine->prefs(); }

    TempAssets assets;
    std::unique_ptr<ks::Engine> engine = makeEngine(assets);
};

} // namespace kstest
