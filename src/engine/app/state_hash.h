#pragma once

#include <cstdint>
#include <string_view>

namespace ks {

class Engine;

// 64-bit FNV-1a: a cheap, stable fingerprint for comparing runs, not a defence against collisions made on
// purpose.
std::uint64_t fnv1a(std::string_view bytes);
// The fingerprint of everything the runner's dump holds (objects and their fields, class-level fields,
// clocks, the preference store, the log and the sounds): two runs that end equal hash equal.
std::uint64_t stateHash(Engine& engine);

} // namespace ks
