#pragma once

// An engine on a throw-away assets folder holding the vehicle template and its engine sound, stepped one
// physics step per frame, with keys, touches and the pointer fed in as a window would feed them. The
// package's process-wide state is reset around every test.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "packages/vehicle/vehicle_scene_manager.h"
#include "packages/vehicle/vehicle_settings.h"
#include "engine/input/input_event.h"
#include "support/test_engine.h"

namespace kstest {

// A flat plane to drive on, 600 m across, its top at y = 0.
inline const char* const kGround =
    R"({"name": "Ground", "position": [0, -0.5, 0], "scale": [600, 1, 600], "components": [{"type": "BoxCollider"}]})";

class PackageTest : public ::testing::Test {
protected:
    static constexpr double kStep = 0.02; // one frame is one physics step: 50 a second

    void SetUp() override { resetPackage(); }
    void TearDown() override {
        engine.reset();
        resetPackage();
    }
    static void resetPackage() {
        vehicle::VehicleSceneManager::instance().deregisterPlayerVehicle();
        vehicle::VehicleSettings::instance().mobileController = vehicle::MobileController::TouchScreenButtons;
    }

    // Loads a scene of the given objects (a JSON list); the test fails if it is refused.
    ks::Engine& scene(const std::string& objects, int width = 1280, int height = 720) {
        namespace fs = std::filesystem;
        const fs::path source = KS_SOURCE_ASSETS;
        fs::create_directories(assets.dir() / "sounds");
        fs::copy_file(source / "templates/VehicleTestCar.json",
                      assets.dir() / "templates/VehicleTestCar.json", fs::copy_options::overwrite_existing);
        fs::copy_file(source / "sounds/engine_loop.wav", assets.dir() / "sounds/engine_loop.wav",
                      fs::copy_options::overwrite_existing);
        assets.scene("Test", objects);
        engine.reset(); // the engine running on this thread is the newest one
        engine = makeEngine(assets);
        engine->time().setFixedDeltaTime(static_cast<float>(kStep));
        engine->input().setScreenSize(width, height);
        EXPECT_EQ(load(*engine, "Test"), "");
        return *engine;
    }

    void step(int n = 1) { frames(*engine, n, kStep); }
    void seconds(double s) { step(static_cast<int>(std::lround(s / kStep))); }

    void key(ks::InputEventType type, ks::Key k) {
        ks::InputEvent e;
        e.type = type;
        e.key = k;
        engine->input().queue(e);
    }
    void press(ks::Key k) { key(ks::InputEventType::KeyDown, k); }
    void release(ks::Key k) { key(ks::InputEventType::KeyUp, k); }
    // A controller stick or trigger on a named axis, held until changed.
    void axis(const std::string& name, float value) {
        ks::InputEvent e;
        e.type = ks::InputEventType::AxisValue;
        e.axis = name;
        e.value = value;
        engine->input().queue(e);
    }
    void touch(ks::InputEventType type, int id, ks::Vector2 p) {
        ks::InputEvent e;
        e.type = type;
        e.touchId = id;
        e.x = p.x;
        e.y = p.y;
        engine->input().queue(e);
    }
    void pointer(ks::InputEventType type, ks::Vector2 p) {
        ks::InputEvent e;
        e.type = type;
        e.x = p.x;
        e.y = p.y;
        engine->input().queue(e);
    }

    ks::SceneObject& object(const std::string& path) const {
        ks::SceneObject* o = engine->findByPath(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    template <class T> T& component(const std::string& path) const {
        T* c = object(path).getComponent<T>();
        if (!c) throw std::runtime_error("no such component on " + path);
        return *c;
    }
    // Warnings and errors logged so far.
    std::string problems() const {
        std::string all;
        for (const auto& l : engine->log().lines())
            if (l.level != ks::LogLevel::Info) all += l.text + "\n";
        return all;
    }

    TempAssets assets;
    std::unique_ptr<ks::Engine> engine;
};

} // namespace kstest
