#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ks {

// What the command line asks for. See docs/headless.md.
struct RunOptions {
    bool headless = false;
    bool checkScenes = false;
    bool formatScenes = false; // rewrite every scene file in the one style
    bool check = false;        // with formatScenes: only name the files not in it
    std::string scene;         // empty: build index 0
    std::optional<std::uint64_t> frames;
    std::optional<double> seconds;
    std::optional<std::uint64_t> monkey; // headless: random input from this seed, over any script
    double dt = 1.0 / 60.0;              // headless frame time
    bool fixedDt = false;                // --dt was given: a window uses it too instead of real time
    std::string input, record, prefs, dump, log, assets, screenshot;
    int width = 1280, height = 720;
};

// The longest run the command line takes: --frames, and --seconds (whose frames count too).
inline constexpr std::uint64_t kMaxFrames = 1'000'000'000;
inline constexpr double kMaxSeconds = 1'000'000; // about eleven and a half days of game clock

// Exit codes of the program.
enum ExitCode { kExitOk = 0, kExitFailure = 1, kExitBadArguments = 2, kExitSceneFailed = 3 };

} // namespace ks
