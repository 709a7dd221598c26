#include "platform/app/application.h"

#include <cctype>

#include "platform/app/log.h"
#include "platform/app/page_opener.h"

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
    std::string why;
    if (!openPage(url, why)) log_.warning("open page: " + why);
    return true;
}

} // namespace ks
