#pragma once

#include <string>

namespace ks {

// Shows a checked http(s) address to the player: the desktop's opener program, or a new tab of the
// browser the game runs in. False with `why` when it could not be started.
bool openPage(const std::string& url, std::string& why);

} // namespace ks
