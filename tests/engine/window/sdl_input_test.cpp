#include <gtest/gtest.h>

#include "backends/sdl/controller_axes.h"
#include "backends/sdl/sdl_key_map.h"
#include "backends/sdl/touch_slots.h"

namespace ks {
namespace {

TEST(SdlKeyMap, NamedKeysMapToTheEngineCodes) {
    const std::pair<SDL_Keycode, Key> table[] = {
        {SDLK_a, Key::A},
        {SDLK_p, Key::P},
        {SDLK_z, Key::Z},
        {SDLK_0, Key::Alpha0},
        {SDLK_9, Key::Alpha9},
        {SDLK_F1, Key::F1},
        {SDLK_F11, Key::F11},
        {SDLK_F12, Key::F12},
        {SDLK_UP, Key::UpArrow},
        {SDLK_DOWN, Key::DownArrow},
        {SDLK_LEFT, Key::LeftArrow},
        {SDLK_RIGHT, Key::RightArrow},
        {SDLK_PAGEUP, Key::PageUp},
        {SDLK_PAGEDOWN, Key::PageDown},
        {SDLK_HOME, Key::Home},
        {SDLK_END, Key::End},
        {SDLK_ESCAPE, Key::Escape},
        {SDLK_AC_BACK, Key::Escape},
        {SDLK_SPACE, Key::Space},
        {SDLK_RETURN, Key::Return},
        {SDLK_KP_ENTER, Key::Return},
        {SDLK_LSHIFT, Key::LeftShift},
        {SDLK_RCTRL, Key::RightControl},
        {SDLK_BACKSPACE, Key::Backspace},
        {SDLK_F13, Key::None},
        {SDLK_CAPSLOCK, Key::None},
    };
    for (const auto& [sdl, key] : table)
        EXPECT_EQ(static_cast<int>(keyFromSdl(sdl)), static_cast<int>(key)) << "SDL key " << sdl;
    // The engine's numbering, as the game's components use it.
    EXPECT_EQ(static_cast<int>(keyFromSdl(SDLK_PAGEUP)), 280);
    EXPECT_EQ(static_cast<int>(keyFromSdl(SDLK_p)), 112);
}

TEST(ControllerAxes, SourcesCombineToTheStrongestPush) {
    using S = ControllerAxes::Source;
    struct Case {
        const char* what;
        std::vector<std::pair<S, float>> inputs;
        float horizontal, vertical;
    };
    const Case cases[] = {
        {"resting stick inside the dead zone", {{S::StickX, 0.1f}, {S::StickY, -0.12f}}, 0, 0},
        {"full stick", {{S::StickX, 1}, {S::StickY, -1}}, 1, 1}, // stick up reads negative
        {"half stick past the dead zone", {{S::StickX, -0.575f}}, -0.5f, 0},
        {"d-pad", {{S::DpadLeft, 1}, {S::DpadUp, 1}}, -1, 1},
        {"d-pad both ways cancels", {{S::DpadLeft, 1}, {S::DpadRight, 1}}, 0, 0},
        {"right trigger accelerates", {{S::TriggerRight, 0.8f}}, 0, 0.8f},
        {"left trigger brakes", {{S::TriggerLeft, 0.6f}}, 0, -0.6f},
        {"both triggers", {{S::TriggerRight, 1}, {S::TriggerLeft, 0.25f}}, 0, 0.75f},
        {"d-pad beats a light stick", {{S::StickY, 0.4f}, {S::DpadUp, 1}}, 0, 1},
        {"released d-pad", {{S::DpadDown, 1}, {S::DpadDown, 0}}, 0, 0},
    };
    for (const Case& c : cases) {
        ControllerAxes axes;
        for (const auto& [source, value] : c.inputs)
            axes.set(3, source, value);
        EXPECT_NEAR(axes.horizontal(), c.horizontal, 1e-5f) << c.what;
        EXPECT_NEAR(axes.vertical(), c.vertical, 1e-5f) << c.what;
    }
}

TEST(ControllerAxes, SeveralControllersAndRemoval) {
    using S = ControllerAxes::Source;
    ControllerAxes axes;
    axes.set(1, S::StickX, 0.5f);
    axes.set(2, S::DpadLeft, 1);
    EXPECT_FLOAT_EQ(axes.horizontal(), -1.0f);
    axes.remove(2);
    EXPECT_NEAR(axes.horizontal(), (0.5f - ControllerAxes::kDeadZone) / (1 - ControllerAxes::kDeadZone),
                1e-5f);
    axes.remove(1);
    EXPECT_EQ(axes.horizontal(), 0.0f);
}

TEST(TouchSlots, FirstFingerIsZeroAndFreedIdsComeBack) {
    TouchSlots slots;
    EXPECT_EQ(slots.press(9001), 0);
    EXPECT_EQ(slots.press(42), 1);
    EXPECT_EQ(slots.press(9001), 0); // a repeated press keeps its id
    EXPECT_EQ(slots.find(42), 1);
    EXPECT_EQ(slots.release(9001), 0);
    EXPECT_EQ(slots.find(9001), -1);
    EXPECT_EQ(slots.press(7), 0); // the smallest free id
    EXPECT_EQ(slots.press(8), 2);
    EXPECT_EQ(slots.release(12345), -1);
}

} // namespace
} // namespace ks
