#pragma once

#include <optional>
#include <string>

#include "engine/math/math.h"

namespace ks {

// Screen points the runner's click steps aim at. The UI event system and the physics service
// implement it; until one is installed, those steps are refused.
class ScriptTargets {
public:
    virtual ~ScriptTargets() = default;
    // Centre of a UI element by path; nullopt and an error when it is not there or not clickable.
    virtual std::optional<Vector2> elementPoint(const std::string& path, std::string& error) = 0;
    // Centre of the live, interactable button bound to a handler ("Type.Handler(arg)").
    virtual std::optional<Vector2> handlerPoint(const std::string& spec, std::string& error) = 0;
    // Screen position of a scene object (through the main camera).
    virtual std::optional<Vector2> objectPoint(const std::string& path, std::string& error) = 0;
};

} // namespace ks
