// The game in a real window: SDL window and input, the GLES renderer, then the same engine frame as headless.
#include "backends/sdl/windowed_session.h"

#include <cstdio>

#include "backends/gles/gles_renderer.h"
#include "backends/sdl/sdl_mixer_device.h"
#include "backends/sdl/sdl_window.h"
#include "engine/app/output_file.h"
#include "engine/app/runner.h"
#include "engine/app/script_player.h"
#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/render/image.h"
#include "engine/render/render_system.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/sound/audio_system.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/world_canvas_projection.h"

namespace ks {

namespace {
// The speakers behind the audio service, and the UI's draw list for the renderer.
void attachWindowServices(Engine& engine, bool withSound) {
    if (auto* audio = withSound ? engine.subsystem<AudioSystem>() : nullptr) {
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

WindowedSession::~WindowedSession() = default;

std::unique_ptr<WindowedSession> WindowedSession::open(const RunOptions& o, int& exitCode, bool withSound) {
    std::unique_ptr<WindowedSession> s(new WindowedSession());
    s->options_ = o;
    std::string error;
    if (o.fixedDt && !(o.dt > 0 && o.dt <= 1.0)) {
        std::fprintf(stderr, "kerbside: --dt must be a number of seconds in (0, 1]\n");
        exitCode = kExitBadArguments;
        return nullptr;
    }
    s->window_ = SdlWindow::open("Kerbside", o.width, o.height, error);
    if (!s->window_) {
        std::fprintf(stderr,
                     "kerbside: cannot open a window (%s).\n"
                     "kerbside: to run without a display: kerbside --headless --scene NAME --frames N (see "
                     "docs/headless.md)\n",
                     error.c_str());
        exitCode = kExitBadArguments;
        return nullptr;
    }
    ScriptPlayer* player = nullptr;
    if (!loadScript(o.input, player, s->player_, error)) {
        std::fprintf(stderr, "kerbside: %s\n", error.c_str());
        exitCode = kExitBadArguments;
        return nullptr;
    }
    s->engine_ = makeEngine(o, false, error);
    if (!s->engine_) {
        std::fprintf(stderr, "kerbside: %s\n", error.c_str());
        exitCode = kExitBadArguments;
        return nullptr;
    }
    Engine& engine = *s->engine_;
    s->renderer_ = makeGlesRenderer((engine.assets() / "fonts").string());
    if (!s->renderer_) {
        std::fprintf(stderr, "kerbside: the renderer did not start\n");
        exitCode = kExitFailure;
        return nullptr;
    }
    if (auto* rs = engine.subsystem<RenderSystem>())
        rs->attach(s->renderer_.get(),
                   [](const std::string& path, std::string& err) { return readPng(path, err); });
    attachWindowServices(engine, withSound);

    std::string scene = o.scene;
    if (scene.empty()) scene = engine.scenes().sceneNameAt(0).value_or("");
    std::vector<std::string> errors;
    if (!engine.scenes().loadNow(scene, errors)) {
        for (const auto& e : errors)
            std::fprintf(stderr, "kerbside: %s\n", e.c_str());
        exitCode = kExitSceneFailed;
        return nullptr;
    }
    s->before_ = std::chrono::steady_clock::now();
    exitCode = kExitOk;
    return s;
}

double WindowedSession::nextFrameTime() {
    auto now = std::chrono::steady_clock::now();
    double dt = std::chrono::duration<double>(now - before_).count();
    before_ = now;
    if (options_.fixedDt) return options_.dt;
    if (frame_ == 1) return 1.0 / 60;
    return dt > 0.1 ? 0.1 : dt;
}

bool WindowedSession::frame() {
    if (over_) return false;
    const std::uint64_t f = ++frame_;
    Engine& engine = *engine_;
    std::string error;
    events_.clear();
    if (!window_->poll(events_)) return !(over_ = true);
    for (const InputEvent& e : events_) {
        engine.input().queue(e);
        focus_.onEvent(engine, e);
        if (!options_.record.empty()) player_->recordEvent(f, e);
    }
    engine.input().setScreenSize(window_->width(), window_->height());
    if (auto* rs = engine.subsystem<RenderSystem>()) rs->setScreenSize(window_->width(), window_->height());
    if (!player_->apply(engine, f, error)) {
        std::fprintf(stderr, "kerbside: %s\n", error.c_str());
        exitCode_ = kExitBadArguments;
        return !(over_ = true);
    }
    engine.frame(nextFrameTime());
    const std::uint64_t lastFrame = options_.frames.value_or(0);
    if (lastFrame && f >= lastFrame) {
        if (!options_.screenshot.empty()) {
            Image shot = renderer_->readPixels();
            if (!writePng(shot, options_.screenshot, error)) {
                std::fprintf(stderr, "kerbside: %s\n", error.c_str());
                exitCode_ = kExitFailure;
            }
        }
        over_ = true;
    }
    window_->swap();
    if (engine.app().quitRequested()) {
        if (quitToTitle_) {
            engine.app().clearQuit();
            engine.time().setTimeScale(1);
            engine.scenes().load(0);
        } else {
            over_ = true;
        }
    }
    return !over_;
}

int WindowedSession::finish() {
    if (!options_.record.empty()) {
        // The replayable script of what the player did.
        std::string error;
        if (!writeOutputFile(options_.record, player_->recording().dump(1) + "\n", error)) {
            std::fprintf(stderr, "kerbside: %s\n", error.c_str());
            if (exitCode_ == kExitOk) exitCode_ = kExitFailure;
        }
    }
    return exitCode_;
}

} // namespace ks
