#pragma once

#include <cstdint>

namespace ks {

// The hooks the engine calls on components. A component type that does not override a hook is kept
// out of that hook's list, so the hook costs it nothing.
enum class Hook : std::uint32_t {
    Update = 1u << 0,
    PhysicsStep = 1u << 1,
    LateUpdate = 1u << 2,
    Gui = 1u << 3,
};
using HookMask = std::uint32_t;

} // namespace ks
