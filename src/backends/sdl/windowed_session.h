#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/run_options.h"
#include "engine/input/input_event.h"
#include "engine/sound/focus_pause.h"

namespace ks {

class Engine;
class Renderer;
class ScriptPlayer;
class SdlWindow;

// The game in a real window, one frame at a time: the desktop's blocking loop and the browser's
// animation-frame callback both call frame(), so both run the same frame in the same order.
class WindowedSession {
public:
    // Opens the window, the engine with its services and the first scene. Null with `exitCode` set
    // (and one line on stderr) when any of them fails. Without `withSound` the audio service plays
    // silently until it is given a device (a browser allows sound only after the first touch).
    static std::unique_ptr<WindowedSession> open(const RunOptions& o, int& exitCode, bool withSound = true);
    ~WindowedSession();
    WindowedSession(const WindowedSession&) = delete;
    WindowedSession& operator=(const WindowedSession&) = delete;

    // One frame: events, the input script, the engine's frame, the screenshot on the last frame, the
    // swap. False once the run is over (the window closed, the game quit, the last frame, a bad step).
    bool frame();
    // Writes the recording when asked for; the run's exit code.
    int finish();

    // Where a quit leads: the end of the run (the desktop), or back to the title screen, the first scene
    // of the build list, at time scale 1 (a browser page, which a program cannot close).
    void setQuitToTitle(bool on) { quitToTitle_ = on; }

    Engine& engine() { return *engine_; }
    SdlWindow& window() { return *window_; }
    std::uint64_t frameNumber() const { return frame_; }

private:
    WindowedSession() = default;
    // Real time, clamped so a stall (a breakpoint, a dragged window, a hidden tab) does not become a
    // leap; or the fixed frame time the options ask for.
    double nextFrameTime();

    RunOptions options_;
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<ScriptPlayer> player_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Renderer> renderer_;
    FocusPause focus_;
    std::vector<InputEvent> events_;
    std::chrono::steady_clock::time_point before_;
    std::uint64_t frame_ = 0;
    int exitCode_ = kExitOk;
    bool over_ = false;
    bool quitToTitle_ = false;
};

} // namespace ks
