#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/app/run_options.h"

namespace ks {

class Engine;

// The assets folder: --assets, else next to the installed program, else the source tree's.
std::string findAssets(const RunOptions& o);
// The --prefs argument as a file path, never a name SQLite would read another way.
std::filesystem::path prefsFilePath(const std::string& given);
// An engine with every registered service, its preference store and log as the options say.
std::unique_ptr<Engine> makeEngine(const RunOptions& o, bool headless, std::string& error);
// Runs the game loop with no window and no sound device; returns the exit code.
int runHeadless(const RunOptions& o);
// Loads every scene and template and prints every problem; exit 0 when there are none.
int checkScenes(const RunOptions& o);
// Reads and parses --input into a player; false with one line on failure.
bool loadScript(const std::string& path, class ScriptPlayer*& out, std::unique_ptr<ScriptPlayer>& owner,
                std::string& error);

} // namespace ks
