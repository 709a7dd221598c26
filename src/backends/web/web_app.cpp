// The game in a browser page: the shared windowed frame as the page's animation-frame callback, the
// preference store in a folder the page keeps in IndexedDB, and sound once the player first touches.
#include <emscripten.h>

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "backends/sdl/sdl_mixer_device.h"
#include "backends/sdl/sdl_window.h"
#include "backends/sdl/windowed_session.h"
#include "backends/sqlite/sqlite_pref_store.h"
#include "backends/web/frame_timer.h"
#include "engine/app/application.h"
#include "engine/app/script_targets.h"
#include "engine/app/state_dump.h"
#include "engine/app/windowed.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/input_event.h"
#include "engine/scene/scene_manager.h"
#include "engine/sound/audio_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace ks {

namespace {

// The page's folders (web/kerbside-page.js mounts the saves before the program starts).
constexpr const char* kAssets = "/assets";
constexpr const char* kSaves = "/saves/prefs.sqlite";

std::unique_ptr<WindowedSession> session;
FrameTimer timer;
bool soundStarted = false;
int backPending = 0;    // frames left of a back press: 2 press, 1 release
Input::Insets insets;   // the screen's safe area, in the canvas's pixels, as the page last gave it
std::string sceneShown; // the scene the page was last told of

void backKey() {
    if (backPending == 0) return;
    ks::InputEvent e;
    e.key = ks::Key::Escape;
    e.type = backPending == 2 ? ks::InputEventType::KeyDown : ks::InputEventType::KeyUp;
    session->engine().input().queue(e);
    --backPending;
}

// The page shows its full-screen offer on some screens and turns the phone for others.
void tellScene() {
    const std::string& name = session->engine().scenes().activeSceneName();
    if (name == sceneShown) return;
    sceneShown = name;
    EM_ASM(
        {
            if (Module.ksScene) Module.ksScene(UTF8ToString($0));
        },
        name.c_str());
}

void frame() {
    const double start = emscripten_get_now();
    backKey();
    session->engine().input().setSafeInsets(insets);
    const bool more = session->frame();
    timer.add(start, emscripten_get_now());
    if (more) {
        tellScene();
        return;
    }
    emscripten_cancel_main_loop();
    const int code = session->finish();
    // The store's last writes, then the page learns the run is over (a test waits for it).
    EM_ASM(
        {
            if (Module.ksSaveNow) Module.ksSaveNow();
            if (Module.ksExit) Module.ksExit($0);
        },
        code);
}

} // namespace

int runWindowed(const RunOptions& given) {
    RunOptions o = given;
    if (o.assets.empty()) o.assets = kAssets;
    if (o.prefs.empty()) o.prefs = kSaves;
    int code = kExitOk;
    session = WindowedSession::open(o, code, false);
    if (!session) {
        EM_ASM(
            {
                if (Module.ksExit) Module.ksExit($0);
            },
            code);
        return code;
    }
    // A page cannot close itself: EXIT and QUIT lead back to the title.
    session->setQuitToTitle(true);
    // The page found the browser's storage refused (a cross-site frame, a private mode that denies it).
    if (EM_ASM_INT({ return Module.ksSavesDenied ? 1 : 0; })) session->engine().app().setSavesKept(false);
    if (auto* store = dynamic_cast<SqlitePrefStore*>(&session->engine().prefs())) {
        // A durable write reaches the in-memory file at once; the page copies it to IndexedDB soon after.
        store->setCommitListener([] {
            EM_ASM({
                if (Module.ksSaveSoon) Module.ksSaveSoon();
            });
        });
        if (!store->persistent()) {
            session->engine().log().warning("prefs: " + o.prefs + " is not writable; saves last this visit");
            session->engine().app().setSavesKept(false);
        }
    }
    // A store moved aside on opening changed the folder too.
    EM_ASM({
        if (Module.ksSaveSoon) Module.ksSaveSoon();
    });
    // 0: the browser's own frame rate. The program's main returns; the loop goes on in the page.
    emscripten_set_main_loop(frame, 0, 0);
    return kExitOk;
}

} // namespace ks

// Called by the page (web/kerbside-page.js).
extern "C" {

// The runner's state dump as JSON text, for tests; empty before the game runs.
EMSCRIPTEN_KEEPALIVE const char* ks_web_state() {
    static std::string text;
    text = ks::session ? ks::dumpState(ks::session->engine()).dump() : std::string();
    return text.c_str();
}

// Browsers let a page play sound only after a touch, click or key: the page calls this from the first.
EMSCRIPTEN_KEEPALIVE void ks_web_start_sound() {
    if (ks::soundStarted || !ks::session) return;
    ks::soundStarted = true;
    ks::Engine& engine = ks::session->engine();
    auto* audio = engine.subsystem<ks::AudioSystem>();
    if (!audio) return;
    std::string error;
    if (auto device = ks::SdlMixerDevice::open(error))
        audio->setDevice(std::move(device));
    else
        engine.log().warning("sound: " + error + "; playing without sound");
}

// Where the runner's click steps would aim, for a test's real pointer and touch events: kind 0 a UI
// element by path, 1 the button bound to a handler, 2 a scene object. {"x", "y"} in the game's pixels
// (origin bottom-left), or {"error"}.
EMSCRIPTEN_KEEPALIVE const char* ks_web_target(int kind, const char* spec) {
    static std::string text;
    nlohmann::json j;
    ks::ScriptTargets* t = ks::session ? ks::session->engine().subsystem<ks::ScriptTargets>() : nullptr;
    std::string why = "the game is not running";
    std::optional<ks::Vector2> p;
    if (t)
        p = kind == 0   ? t->elementPoint(spec, why)
            : kind == 1 ? t->handlerPoint(spec, why)
                        : t->objectPoint(spec, why);
    if (p)
        j = {{"x", p->x},
             {"y", p->y},
             {"width", ks::session->window().width()},
             {"height", ks::session->window().height()}};
    else
        j = {{"error", why}};
    text = j.dump();
    return text.c_str();
}

// A UI element's rect on the screen, {"x", "y", "w", "h"} in the game's pixels (origin bottom-left) with
// the screen's "width" and "height", or {"error"}: for tests that check what covers what.
EMSCRIPTEN_KEEPALIVE const char* ks_web_rect(const char* path) {
    static std::string text;
    nlohmann::json j;
    ks::SceneObject* o = ks::session ? ks::session->engine().findByPath(path) : nullptr;
    ks::RectTransform* r = o ? o->getComponent<ks::RectTransform>() : nullptr;
    if (!r || !o->activeInHierarchy()) {
        j = {{"error", std::string("no active UI element at \"") + path + "\""}};
    } else {
        if (auto* ui = ks::session->engine().subsystem<ks::UiSystem>()) ui->forceLayout();
        const ks::Rect px = r->screenRect();
        j = {{"x", px.x},
             {"y", px.y},
             {"w", px.w},
             {"h", px.h},
             {"width", ks::session->window().width()},
             {"height", ks::session->window().height()}};
    }
    text = j.dump();
    return text.c_str();
}

// The screen's safe-area insets in the canvas's pixels (left, top, right, bottom): the UI keeps its
// touch controls and HUD out of a notch or a rounded corner.
EMSCRIPTEN_KEEPALIVE void ks_web_set_insets(float left, float top, float right, float bottom) {
    ks::insets = {left, top, right, bottom};
}

// The page learnt that the browser refuses its storage: the title stops promising saves.
EMSCRIPTEN_KEEPALIVE void ks_web_saves_refused() {
    if (ks::session) ks::session->engine().app().setSavesKept(false);
}

// The page's back navigation: Escape, the game's back key, pressed on this frame and released on the next.
EMSCRIPTEN_KEEPALIVE void ks_web_back() {
    ks::backPending = 2;
}

// Measures the next `frames` frames; the report is empty until they have run.
EMSCRIPTEN_KEEPALIVE void ks_web_bench_begin(int frames) {
    ks::timer.begin(frames > 0 ? static_cast<std::size_t>(frames) : 1);
}

EMSCRIPTEN_KEEPALIVE const char* ks_web_bench_report() {
    static std::string text;
    if (!ks::timer.done() || ks::timer.count() == 0) return "";
    nlohmann::json j = {{"frames", ks::timer.count()},
                        {"interval_mean_ms", ks::FrameTimer::mean(ks::timer.intervals())},
                        {"interval_median_ms", ks::FrameTimer::median(ks::timer.intervals())},
                        {"interval_max_ms", ks::FrameTimer::max(ks::timer.intervals())},
                        {"busy_mean_ms", ks::FrameTimer::mean(ks::timer.busy())},
                        {"busy_median_ms", ks::FrameTimer::median(ks::timer.busy())}};
    text = j.dump();
    return text.c_str();
}

} // extern "C"
