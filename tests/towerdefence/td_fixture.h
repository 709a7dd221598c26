#pragma once

// A tower-defence level built from text in a throw-away assets folder, stepped at 60 frames a second,
// with the game's class-level state set back before each test.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/scene/type_registry.h"
#include "support/test_engine.h"
#include "towerdefence/build_manager.h"
#include "towerdefence/game_manager.h"
#include "towerdefence/player_stats.h"
#include "towerdefence/wave_spawner.h"
#include "towerdefence/waypoints.h"

namespace kstest {

class TdFixture : public ::testing::Test {
protected:
    static constexpr double kDt = 1.0 / 60.0;

    TdFixture() { resetClassState(); }

    // Class-level state outlives engines, as it outlives scenes in the game.
    static void resetClassState() {
        PlayerStats::Money = PlayerStats::Lives = PlayerStats::Rounds = 0;
        WaveSpawner::EnemiesAlive = 0;
        GameManager::GameIsOver = false;
        BuildManager::instance = nullptr;
        Waypoints::points.clear();
    }

    void templ(const std::string& name, const std::string& json) const {
        assets.write("templates/" + name + ".json", json);
    }
    // Loads the objects as the scene "Level" in a fresh engine; the load must be clean.
    void start(const std::string& objectsJson, const std::string& name = "Level") {
        assets.scene(name, objectsJson);
        engine.reset(); // the old engine hands "current" back as it goes
        engine = makeEngine(assets);
        ASSERT_EQ(load(*engine, name), "");
    }
    void step(int n = 1, double dt = kDt) { frames(*engine, n, dt); }

    ks::SceneObject& obj(const std::string& path) const {
        ks::SceneObject* o = engine->findByPath(path);
        if (!o) throw std::runtime_error("no object " + path);
        return *o;
    }
    template <class T> T& component(const std::string& path) const {
        T* c = obj(path).getComponent<T>();
        if (!c) throw std::runtime_error("no such component on " + path);
        return *c;
    }
    // A registered field as the runner's dump shows it (private state included).
    static nlohmann::json field(const ks::Component& c, const std::string& name) {
        const ks::FieldInfo* f = c.typeInfo() ? c.typeInfo()->field(name) : nullptr;
        if (!f) throw std::runtime_error("no field " + name);
        return f->write(c);
    }
    int logged(const std::string& text) const {
        int n = 0;
        for (const auto& l : engine->log().lines())
            n += l.text == text;
        return n;
    }
    // Warnings and errors so far (a missing reference inside a hook, say).
    int problems() const {
        int n = 0;
        for (const auto& l : engine->log().lines())
            n += l.level != ks::LogLevel::Info;
        return n;
    }
    std::string problemText() const {
        std::string all;
        for (const auto& l : engine->log().lines())
            if (l.level != ks::LogLevel::Info) all += l.text + "\n";
        return all;
    }
    int countTagged(const std::string& tag) const {
        return static_cast<int>(engine->findAllWithTag(tag).size());
    }

    TempAssets assets;
    std::unique_ptr<ks::Engine> engine;
};

} // namespace kstest
