#pragma once

// An engine on a throw-away assets folder with one rig scene, stepped one physics step per frame, and
// keys pressed and released the way the window reports them.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input/input_event.h"
#include "support/test_engine.h"

namespace kstest {

class ShowcaseFixture : public ::testing::Test {
protected:
    static constexpr double kStep = 0.02; // one frame is exactly one physics step

    void loadRig(const std::string& objectsJson) {
        assets.scene("Rig", objectsJson);
        engine.reset(); // the old engine hands "current" back to its predecessor as it goes
        engine = makeEngine(assets);
        engine->time().setFixedDeltaTime(static_cast<float>(kStep));
        ASSERT_EQ(load(*engine, "Rig"), "");
    }
    void press(ks::Key k) { key(ks::InputEventType::KeyDown, k); }
    void release(ks::Key k) { key(ks::InputEventType::KeyUp, k); }
    void key(ks::InputEventType type, ks::Key k) {
        ks::InputEvent e;
        e.type = type;
        e.key = k;
        engine->input().queue(e);
    }
    void step(int n = 1) { frames(*engine, n, kStep); }
    ks::Transform& at(const std::string& path) const {
        ks::SceneObject* o = engine->findByPath(path);
        if (!o) throw std::runtime_error("no object " + path);
        return o->transform();
    }
    template <class T> T& component(const std::string& path) const {
        T* c = at(path).sceneObject().getComponent<T>();
        if (!c) throw std::runtime_error("no component on " + path);
        return *c;
    }
    // Warnings and errors logged so far (a missing reference, a bad pose).
    std::size_t problems() const {
        std::size_t n = 0;
        for (const auto& l : engine->log().lines())
            n += l.level != ks::LogLevel::Info;
        return n;
    }

    TempAssets assets;
    std::unique_ptr<ks::Engine> engine;
};

} // namespace kstest
