// Kerbside: parses the command line and hands over to the platform's runner or window loop.
#include <cstdio>

#include <CLI/CLI.hpp>

#include "platform/app/run_options.h"
#include "platform/app/runner.h"
#include "platform/app/windowed.h"

int main(int argc, char** argv) {
    ks::RunOptions o;
    CLI::App cli{"Kerbside: a driving-and-parking game, with a tower-defence game and a vehicle showcase."};
    cli.add_flag("--headless", o.headless,
                 "Run with no window and no sound device (tests, replays, benchmarks)");
    cli.add_flag("--check-scenes", o.checkScenes, "Load every scene and template and report every problem");
    cli.add_option("--scene", o.scene, "Scene to start in (default: build index 0)");
    auto* frames = cli.add_option("--frames", o.frames, "Number of frames to run, then exit");
    cli.add_option("--seconds", o.seconds, "Seconds of game clock to run, then exit")->excludes(frames);
    auto* dt = cli.add_option(
        "--dt", o.dt, "Frame time in seconds (headless default 1/60; a window uses real time unless given)");
    cli.add_option("--input", o.input, "Input script (JSON) to play");
    cli.add_option("--record", o.record, "Write the input of this run as a script");
    cli.add_option("--monkey", o.monkey, "Headless: add random input from this seed (soak runs)");
    cli.add_option("--prefs", o.prefs, "Preference store file (default: the player's; headless: in memory)");
    cli.add_option("--dump", o.dump, "Write the final state as JSON");
    cli.add_option("--log", o.log, "Also write the log to this file");
    cli.add_option("--assets", o.assets, "Assets folder");
    cli.add_option("--screenshot", o.screenshot, "Write a PNG of the last frame (with --frames)");
    cli.add_option("--width", o.width, "Window width")->check(CLI::Range(64, 16384));
    cli.add_option("--height", o.height, "Window height")->check(CLI::Range(64, 16384));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        std::fprintf(stderr, "kerbside: %s (see kerbside --help)\n", e.what());
        return ks::kExitBadArguments;
    }
    o.fixedDt = dt->count() > 0;
    if (o.checkScenes) return ks::checkScenes(o);
    if (o.headless) {
        if (!o.frames && !o.seconds) {
            std::fprintf(stderr, "kerbside: --headless needs --frames N or --seconds S\n");
            return ks::kExitBadArguments;
        }
        return ks::runHeadless(o);
    }
    return ks::runWindowed(o);
}
