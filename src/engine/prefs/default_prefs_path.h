#pragma once

#include <filesystem>

namespace ks {

// $XDG_DATA_HOME/kerbside/prefs.sqlite when XDG_DATA_HOME is an absolute path,
// else ~/.local/share/kerbside/prefs.sqlite with ~ from HOME (or the user database when HOME is unset).
std::filesystem::path defaultPrefsPath();

} // namespace ks
