// The game in a real window: SDL window and input, the GLES renderer, then the same engine frame as headless.
#include <chrono>
#include <cstdio>

#include "platform/app/output_file.h"
#include "platform/app/run_options.h"
#include "platform/app/runner.h"
#include "platform/app/script_player.h"
#include "platform/app/windowed.h"
#include "platform/backends/gles/gles_renderer.h"
#include "platform/backends/sdl/sdl_mixer_device.h"
#include "platform/backends/sdl/sdl_window.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "platform/render/image.h"
#include "platform/render/render_system.h"
#include "platform/render/renderer.h"
#include "platform/scene/scene_manager.h"
#include "platform/sound/audio_system.h"
#include "platform/sound/focus_pause.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/world_canvas_projection.h"

namespace ks {

namespace {
// The speakers behind the audio service, and the UI's draw list for the renderer.
void attachWindowServices(Engine& engine) {
    if (auto* audio = engine.subsystem<AudioSystem>()) {
        std::string error;
        if (auto device = SdlMixerDevice::open(error))
            audio->setDevice(std::move(device));
        else
            engine.log().warning("sound: " + error + "; playing without sound");
    }
    auto* ui = engine.subsystem<UiSystem>();
    auto* rs = engine.subsystem<RenderSystem>();
    if (ui && rs)
        rs->setUiSource([ui, &engine] {
            std::vector<UiCommand> out;
            // World-space canvases first: the screen's UI covers them.
            if (Camera* cam = Camera::main(engine); cam && !ui->worldSpaceCanvases().empty())
                appendProjectedWorldCanvases(*ui, *cam, out);
            std::vector<UiCommand> screen = ui->buildDrawList();
            out.insert(out.end(), std::make_move_iterator(screen.begin()),
                       std::make_move_iterator(screen.end()));
            return out;
        });
}

} // namespace

int runWindowed(const RunOptions& o) {
    std::string error;
    auto window = SdlWindow::open("Kerbside", o.width, o.height, error);
    if (!window) {
        std::fprintf(stderr,
                     "kerbside: cannot open a window (%s).\n"
                     "kerbside: to run without a display: kerbside --headless --scene NAME --frames N (see "
                     "docs/headless.md)\n",
                     error.c_str());
        return kExitBadArguments;
    }
    ScriptPlayer* player = nullptr;
    std::unique_ptr<ScriptPlayer> owner;
    if (!loadScript(o.input, player, owner, error)) {
        std::fprintf(stderr, "kerbside: %s\n", error.c_str());
        return kExitBadArguments;
    }
    auto engine = makeEngine(o, false, error);
    if (!engine) {
        std::fprintf(stderr, "kerbside: %s\n", error.c_str());
        return kExitBadArguments;
    }
    auto renderer = makeGlesRenderer((engine->assets() / "fonts").string());
    if (!renderer) {
        std::fprintf(stderr, "kerbside: the renderer did not start\n");
        return kExitFailure;
    }
    if (auto* rs = engine->subsystem<RenderSystem>())
        rs->attach(renderer.get(),
                   [](const std::string& path, std::string& err) { return readPng(path, err); });
    attachWindowServices(*engine);
    FocusPause focus;

    std::string scene = o.scene;
    if (scene.empty()) scene = engine->scenes().sceneNameAt(0).value_or("");
    std::vector<std::string> errors;
    if (!engine->scenes().loadNow(scene, errors)) {
        for (const auto& e : errors)
            std::fprintf(stderr, "kerbside: %s\n", e.c_str());
        return kExitSceneFailed;
    }

    const std::uint64_t lastFrame = o.frames.value_or(0);
    std::vector<InputEvent> events;
    auto before = std::chrono::steady_clock::now();
    int exitCode = kExitOk;
    for (std::uint64_t f = 1;; ++f) {
        events.clear();
        if (!window->poll(events)) break;
        for (const InputEvent& e : events) {
            engine->input().queue(e);
            focus.onEvent(*engine, e);
            if (!o.record.empty()) player->recordEvent(f, e);
        }
        engine->input().setScreenSize(window->width(), window->height());
        if (auto* rs = engine->subsystem<RenderSystem>())
            rs->setScreenSize(window->width(), window->height());
        if (!player->apply(*engine, f, error)) {
            std::fprintf(stderr, "kerbside: %s\n", error.c_str());
            exitCode = kExitBadArguments;
            break;
        }
        // Real time, clamped so a stall (a breakpoint, a dragged window) does not become a leap.
        auto now = std::chrono::steady_clock::now();
        double dt = std::chrono::duration<double>(now - before).count();
        before = now;
        if (f == 1 || dt > 0.1) dt = f == 1 ? 1.0 / 60 : 0.1;
        engine->frame(dt);
        if (lastFrame && f >= lastFrame) {
            if (!o.screenshot.empty()) {
                Image shot = renderer->readPixels();
                if (!writePng(shot, o.screenshot, error)) {
                    std::fprintf(stderr, "kerbside: %s\n", error.c_str());
                    exitCode = kExitFailure;
                }
            }
            window->swap();
            break;
        }
        window->swap();
        if (engine->app().quitRequested()) break;
    }
    if (!o.record.empty()) {
        // The replayable script of what the player did.
        if (!writeOutputFile(o.record, player->recording().dump(1) + "\n", error)) {
            std::fprintf(stderr, "kerbside: %s\n", error.c_str());
            if (exitCode == kExitOk) exitCode = kExitFailure;
        }
    }
    return exitCode;
}

} // namespace ks
