#include "engine/app/application.h"

#include <cctype>
#include <cstring>
#include <sys/wait.h>

#include "engine/app/log.h"
#include "engine/app/page_opener.h"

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
    if (openPageInHost(url)) return true;
    reapOpeners();
    pid_t pid = 0;
    if (int err = startPageOpener(url, pid); err != 0) {
        log_.warning("open page: could not start xdg-open for " + url + ": " + std::strerror(err));
        return false;
    }
    openers_.push_back({pid, url});
    return true;
}

void Application::reapOpeners() {
    for (auto it = openers_.begin(); it != openers_.end();) {
        int status = 0;
        const pid_t done = waitpid(it->pid, &status, WNOHANG);
        if (done == 0) {
            ++it; // still running
            continue;
        }
        if (done == it->pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            log_.warning("open page: xdg-open failed for " + it->url +
                         (WIFEXITED(status) ? " (exit status " + std::to_string(WEXITSTATUS(status)) + ")"
                                            : std::string(" (ended by a signal)")));
        it = openers_.erase(it); // collected, or no longer ours to wait for
    }
}

Application::~Application() {
    // An opener still running when the game ends is adopted by the system, which collects it.
    reapOpeners();
}

} // namespace ks
