#include "engine/prefs/default_prefs_path.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace ks {
namespace {

std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

} // namespace

std::filesystem::path defaultPrefsPath() {
    const std::filesystem::path leaf = std::filesystem::path("kerbside") / "prefs.sqlite";
    // A relative XDG_DATA_HOME is invalid by its own convention and is ignored.
    if (const char* xdg = std::getenv("XDG_DATA_HOME");
        xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / leaf;
    // With no home at all, the working folder is the only place left.
    return homeFolder() / ".local" / "share" / leaf;
}

} // namespace ks
