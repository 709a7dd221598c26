#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/input/key_codes.h"
#include "engine/math/math.h"

namespace ks {

// One step of a runner input script: {"frame": N, <one action>}.
struct ScriptStep {
    enum class Kind { Key, Axis, Pointer, Click, ClickHandler, PressObject, Call, SetPref } kind = Kind::Key;
    std::uint64_t frame = 0;
    Key key = Key::None;
    enum class KeyState { Down, Up, Press } keyState = KeyState::Down;
    std::string name; // axis, UI path, handler spec, object path, pref key
    float value = 0;  // axis value
    Vector2 point;    // pointer
    enum class Button { Move, Down, Up } button = Button::Move;
    nlohmann::json pref;   // {"int": 1} etc.
    nlohmann::json source; // the step as written (for --record)
};

struct InputScript {
    std::vector<ScriptStep> steps; // in frame order, stable
};

// Parses a script; on failure `error` is one line naming the file and the step.
bool parseInputScript(const std::string& text, const std::string& fileName, InputScript& out,
                      std::string& error);
// Key names as scripts write them: "Escape", "P", "Alpha1", "1", "PageUp", "LeftArrow", ...
Key keyFromName(const std::string& name);
std::string keyName(Key k);

} // namespace ks
