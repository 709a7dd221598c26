#pragma once

#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

namespace ks {

// Reads a JSON integer that must fit 32 bits. The range is checked on the number as the parser holds
// it: the parser keeps 18446744073709551615 unsigned, which a cast to a signed type turns into -1.
inline bool jsonToInt32(const nlohmann::json& j, std::int32_t& out) {
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
        out = static_cast<std::int32_t>(u);
        return true;
    }
    if (!j.is_number_integer()) return false;
    const auto v = j.get<std::int64_t>();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

} // namespace ks
