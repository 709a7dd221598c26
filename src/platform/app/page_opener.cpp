#include "platform/app/page_opener.h"

namespace ks {

// A desktop program has no host of its own: the system's opener shows the page.
bool openPageInHost(const std::string&) {
    return false;
}

} // namespace ks
