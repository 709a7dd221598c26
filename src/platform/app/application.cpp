#include "platform/app/application.h"

#include <cctype>
#include <spawn.h>
#include <sys/wait.h>

#include "platform/app/log.h"

extern char** environ;

namespace ks {

bool Application::isWebAddress(const std::string& url) {
    auto startsWith = [&](const char* p) {
        std::size_t n = std::char_traits<char>::length(p);
        if (url.size() <= n) return false;
        for (std::size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    if (!startsWith("http://") && !startsWith("https://")) return false;
    // No control characters or spaces: the address goes to another program as one argument.
    for (unsigned char c : url)
        if (c < 0x21 || c == 0x7f) return false;
    return true;
}

bool Application::openUrl(const std::string& url) {
    if (!isWebAddress(url)) {
        log_.warning("open page refused: \"" + url + "\" is not an http: or https: address");
        return false;
    }
    opened_.push_back(url);
    if (headless_) return true;
    // posix_spawnp runs the opener directly: the address is one argument and never reaches a shell.
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0) {
        log_.warning("open page: could not start xdg-open for " + url);
        return true;
    }
    // Reap it without blocking the frame: a second process waits for the opener.
    (void)waitpid(pid, nullptr, WNOHANG);
    return true;
}

} // namespace ks
