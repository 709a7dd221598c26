#pragma once

#include <string>
#include <sys/types.h>

namespace ks {

// How a checked http(s) address is shown to the player. Where the game runs inside a host that shows
// pages itself (a browser tab), openPageInHost opens it there and returns true; elsewhere it returns false
// and startPageOpener starts the system's opener program ("xdg-open", found on PATH): 0 with its process
// id, or an error number.
bool openPageInHost(const std::string& url);
int startPageOpener(const std::string& url, pid_t& pid);

} // namespace ks
