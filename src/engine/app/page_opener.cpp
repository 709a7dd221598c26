#include "engine/app/page_opener.h"

#include <spawn.h>

extern char** environ;

namespace ks {

// A desktop program has no host of its own: the system's opener shows the page.
bool openPageInHost(const std::string&) {
    return false;
}

int startPageOpener(const std::string& url, pid_t& pid) {
    // posix_spawnp runs the opener directly: the address is one argument and never reaches a shell.
    // It reports an opener that cannot be run (not on PATH, not executable) as an error number.
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    return posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ);
}

} // namespace ks
