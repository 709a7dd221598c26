#include "backends/sqlite/move_aside.h"

#include <string>

namespace ks {
namespace {

std::filesystem::path withSuffix(const std::filesystem::path& path, const std::string& suffix) {
    std::filesystem::path out = path;
    out += suffix;
    return out;
}

bool taken(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found;
}

} // namespace

MovedAside moveAside(const std::filesystem::path& path) {
    MovedAside moved;
    for (unsigned n = 1;; ++n) {
        moved.to = withSuffix(path, ".corrupt-" + std::to_string(n));
        if (!taken(moved.to)) break;
    }
    std::filesystem::rename(path, moved.to, moved.error);
    if (moved.error) return moved;
    for (const char* side : {"-wal", "-shm", "-journal"}) {
        const auto from = withSuffix(path, side);
        if (!taken(from)) continue;
        std::error_code ec;
        std::filesystem::rename(from, withSuffix(moved.to, side), ec);
        if (ec) std::filesystem::remove(from, ec);
    }
    return moved;
}

} // namespace ks
