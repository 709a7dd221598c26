#pragma once

#include <filesystem>
#include <system_error>

namespace ks {

struct MovedAside {
    std::filesystem::path to;
    std::error_code error; // set when the file could not be moved; `to` is then where it was meant to go
};

// Renames a damaged store to `<path>.corrupt-<N>`, N the first free number from 1, taking its write-ahead
// log and shared-memory side files along so a fresh file at `path` cannot replay them.
MovedAside moveAside(const std::filesystem::path& path);

} // namespace ks
