#pragma once

// An engine on a throw-away assets folder, with the pointer driven as a window would drive it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/ui/ui_system.h"
#include "support/test_engine.h"
#include "ui_probe.h"

namespace kstest {

class UiTest : public ::testing::Test {
protected:
    void SetUp() override { UiProbe::log().clear(); }

    // Loads a scene of the given objects; fails the test if it is refused.
    ks::Engine& scene(const std::string& objects, int width = 1280, int height = 720) {
        assets.scene("Ui", objects);
        engine.reset(); // the engine running on this thread is the newest one
        engine = makeEngine(assets);
        engine->input().setScreenSize(width, height);
        std::string errors = load(*engine, "Ui");
        EXPECT_EQ(errors, "");
        engine->frame(1.0 / 60);
        return *engine;
    }
    ks::UiSystem& ui() { return *engine->subsystem<ks::UiSystem>(); }
    ks::SceneObject& object(const std::string& path) {
        ks::SceneObject* o = engine->findByPath(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }

    void pointer(ks::InputEventType type, ks::Vector2 p) {
        ks::InputEvent e;
        e.type = type;
        e.x = p.x;
        e.y = p.y;
        engine->input().queue(e);
    }
    // Moves there and presses in one frame, releases in the next.
    void click(ks::Vector2 p) {
        press(p);
        release(p);
    }
    void press(ks::Vector2 p) {
        pointer(ks::InputEventType::PointerMove, p);
        pointer(ks::InputEventType::PointerDown, p);
        engine->frame(1.0 / 60);
    }
    void moveTo(ks::Vector2 p) {
        pointer(ks::InputEventType::PointerMove, p);
        engine->frame(1.0 / 60);
    }
    void release(ks::Vector2 p) {
        pointer(ks::InputEventType::PointerUp, p);
        engine->frame(1.0 / 60);
    }
    std::vector<std::string>& log() { return UiProbe::log(); }

    TempAssets assets;
    std::unique_ptr<ks::Engine> engine;
};

} // namespace kstest
