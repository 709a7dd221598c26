#include "platform/app/page_opener.h"

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace ks {

bool openPage(const std::string& url, std::string& why) {
    // posix_spawnp runs the opener directly: the address is one argument and never reaches a shell.
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
        why = "could not start xdg-open for " + url;
        return false;
    }
    // Reap it without blocking the frame: a second process waits for the opener.
    (void)waitpid(pid, nullptr, WNOHANG);
    return true;
}

} // namespace ks
