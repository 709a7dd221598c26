#include "engine/app/state_hash.h"

#include "engine/app/state_dump.h"

namespace ks {

std::uint64_t fnv1a(std::string_view bytes) {
    std::uint64_t h = 14695981039346656037ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::uint64_t stateHash(Engine& engine) {
    return fnv1a(dumpState(engine).dump());
}

} // namespace ks
