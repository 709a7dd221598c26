#pragma once

// A player's tap on a UI element: the pointer moves there, goes down and comes up, a frame each.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/ui/ui_system.h"

namespace kstest {

inline void tapElement(ks::Engine& engine, const std::string& path) {
    std::string why;
    auto at = engine.subsystem<ks::UiSystem>()->elementPoint(path, why);
    ASSERT_TRUE(at) << path << ": " << why;
    for (auto type :
         {ks::InputEventType::PointerMove, ks::InputEventType::PointerDown, ks::InputEventType::PointerUp}) {
        ks::InputEvent ev;
        ev.type = type;
        ev.x = at->x;
        ev.y = at->y;
        engine.input().queue(ev);
        engine.frame(1.0 / 60);
    }
}

} // namespace kstest
