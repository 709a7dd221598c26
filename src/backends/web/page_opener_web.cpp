// In the browser a page opens in a new tab; the address was checked to be http(s) before it gets here.
#include <cerrno>
#include <emscripten.h>

#include "engine/app/page_opener.h"

namespace ks {

bool openPageInHost(const std::string& url) {
    // "noopener" hands nothing back even when the tab opens; a blocked pop-up is the browser's call.
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
    return true;
}

// A page has no programs to start: every address opened in a tab above.
int startPageOpener(const std::string&, pid_t&) {
    return ENOSYS;
}

} // namespace ks
