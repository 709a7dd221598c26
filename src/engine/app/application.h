#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace ks {

class Log;

// Quit and open-a-web-page. Headless, pages are only recorded.
class Application {
public:
    explicit Application(Log& log, bool headless) : log_(log), headless_(headless) {}
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;
    void quit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // A host that cannot end the program (a browser page) takes the request and carries on.
    void clearQuit() { quitRequested_ = false; }
    // Whether what the game saves outlives this run: false where the host keeps no saves (a browser
    // that denies the page its storage, a preference file that would not open). The title says so.
    bool savesKept() const { return savesKept_; }
    void setSavesKept(bool kept) { savesKept_ = kept; }
    // Opens an http: or https: address in the system browser (the opener "xdg-open", found on PATH),
    // started without a shell. Anything else is refused with a warning. Returns false, with one
    // warning, also when the opener cannot be started.
    bool openUrl(const std::string& url);
    // Collects the openers that have finished, so none is left a zombie; the engine calls it every
    // frame. Never waits.
    void reapOpeners();
    const std::vector<std::string>& openedUrls() const { return opened_; }
    static bool isWebAddress(const std::string& url);

private:
    Log& log_;
    bool headless_;
    bool quitRequested_ = false;
    bool savesKept_ = true;
    std::vector<std::string> opened_;
    struct Opener {
        pid_t pid;
        std::string url;
    };
    std::vector<Opener> openers_; // started and not yet collected
};

} // namespace ks
