// Kerbside: parses the command line and hands over to the engine's runner or window loop.
#include <cstdio>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "engine/app/command_line_numbers.h"
#include "engine/app/format_scenes.h"
#include "engine/app/run_options.h"
#include "engine/app/runner.h"
#include "engine/app/windowed.h"
#include "engine/core/one_line.h"

namespace {

// Prints the message to stderr and returns the exit code for bad arguments, so that main can
// refuse and leave in one statement. The message may quote what the user typed, which is why it
// goes through oneLine.
int refuse(const std::string& line) {
    std::fprintf(stderr, "kerbside: %s\n", ks::oneLine(line).c_str());
    return ks::kExitBadArguments;
}

// Puts a typed value in quotes for a message, passed through clipped with a limit of 40 so that a
// huge argument does not swamp the line.
std::string shownArg(const std::string& text) {
    return "\"" + ks::clipped(text, 40) + "\"";
}

} // namespace

int main(int argc, char** argv) {
    ks::RunOptions o;
    // Numbers are taken as text and read here, in decimal only, with their ranges stated in --help.
    std::optional<std::string> frames, seconds, dt, monkey, width, height;
    const std::string maxFrames = std::to_string(ks::kMaxFrames);
    const std::string maxSeconds = std::to_string(static_cast<long long>(ks::kMaxSeconds));
    CLI::App cli{"Kerbside: a driving-and-parking game, with a tower-defence game and a vehicle showcase."};
    cli.add_flag("--headless", o.headless,
                 "Run with no window and no sound device (tests, replays, benchmarks)");
    cli.add_flag("--check-scenes", o.checkScenes, "Load every scene and template and report every problem");
    auto* formatOption = cli.add_flag("--format-scenes", o.formatScenes,
                                      "Rewrite every scene, template and the build list in the one style");
    cli.add_flag("--check", o.check, "With --format-scenes: name each file not in the style, change nothing")
        ->needs(formatOption);
    cli.add_option("--scene", o.scene, "Scene to start in (default: build index 0)");
    auto* framesOption = cli.add_option(
        "--frames", frames, "Number of frames to run, then exit: a whole number, 0 to " + maxFrames);
    cli.add_option("--seconds", seconds,
                   "Seconds of game clock to run, then exit: more than 0, at most " + maxSeconds + " (and " +
                       maxFrames + " frames)")
        ->excludes(framesOption);
    cli.add_option("--dt", dt,
                   "Frame time in seconds: more than 0, at most 1 (headless default 1/60; a window uses "
                   "real time unless given)");
    cli.add_option("--input", o.input, "Input script (JSON) to play");
    cli.add_option("--record", o.record, "Write the input of this run as a script");
    cli.add_option("--monkey", monkey,
                   "Headless: add random input from this seed, a whole number (soak runs)");
    cli.add_option("--prefs", o.prefs,
                   "Preference store file, always a path (default: the player's; headless: in memory)");
    cli.add_option("--dump", o.dump, "Write the final state as JSON");
    cli.add_option("--log", o.log, "Also write the log to this file");
    cli.add_option("--assets", o.assets, "Assets folder");
    cli.add_option("--screenshot", o.screenshot,
                   "Write a PNG of the last frame (with --frames; not headless)");
    cli.add_option("--width", width, "Window width, 64 to 16384");
    cli.add_option("--height", height, "Window height, 64 to 16384");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "kerbside: %s (see kerbside --help)\n", ks::oneLine(e.what()).c_str());
        return ks::kExitBadArguments;
    }
    std::uint64_t n = 0;
    if (frames) {
        if (!ks::parseWholeNumber(*frames, 0, ks::kMaxFrames, n))
            return refuse("--frames must be a whole number from 0 to " + maxFrames + ", not " +
                          shownArg(*frames));
        o.frames = n;
    }
    double s = 0;
    if (seconds) {
        if (!ks::parsePositiveSeconds(*seconds, ks::kMaxSeconds, s))
            return refuse("--seconds must be a number of seconds more than 0 and at most " + maxSeconds +
                          ", not " + shownArg(*seconds));
        o.seconds = s;
    }
    if (dt) {
        if (!ks::parsePositiveSeconds(*dt, 1.0, s))
            return refuse("--dt must be a number of seconds in (0, 1], not " + shownArg(*dt));
        o.dt = s;
        o.fixedDt = true;
    }
    if (monkey) {
        if (!ks::parseWholeNumber(*monkey, 0, UINT64_MAX, n))
            return refuse("--monkey must be a whole number (the seed), not " + shownArg(*monkey));
        o.monkey = n;
    }
    for (auto [text, into, name] :
         {std::tuple{&width, &o.width, "--width"}, std::tuple{&height, &o.height, "--height"}}) {
        if (!*text) continue;
        if (!ks::parseWholeNumber(**text, 64, 16384, n))
            return refuse(std::string(name) + " must be a whole number from 64 to 16384, not " +
                          shownArg(**text));
        *into = static_cast<int>(n);
    }
    if (o.formatScenes) return ks::formatScenes(o);
    if (o.checkScenes) return ks::checkScenes(o);
    if (o.headless) {
        if (!o.frames && !o.seconds) return refuse("--headless needs --frames N or --seconds S");
        if (!o.screenshot.empty())
            return refuse("--screenshot needs a window and draws nothing headless: leave out --headless");
        return ks::runHeadless(o);
    }
    return ks::runWindowed(o);
}
