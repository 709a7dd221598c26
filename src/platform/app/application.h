#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ks {

class Log;

// Quit and open-a-web-page. Headless, pages are only recorded.
class Application {
public:
    explicit Application(Log& log, bool headless) : log_(log), headless_(headless) {}
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // Opens an http: or https: address in the system browser, started without a shell. Anything else
    // is refused with a warning. Returns whether the address was accepted.
    bool openUrl(const std::string& url);
    const std::vector<std::string>& openedUrls() const { return opened_; }
    static bool isWebAddress(const std::string& url);

private:
    Log& log_;
    bool headless_;
    bool quitRequested_ = false;
    std::vector<std::string> opened_;
};

} // namespace ks
