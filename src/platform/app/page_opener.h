#pragma once

#include <string>

namespace ks {

// Where the game runs inside a host that shows pages itself (a browser tab), opens a checked http(s)
// address there and returns true. Elsewhere returns false, and the desktop's opener program is started.
bool openPageInHost(const std::string& url);

} // namespace ks
