#include "engine/app/runner.h"

#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/app/monkey.h"
#include "engine/app/output_file.h"
#include "engine/app/script_player.h"
#include "engine/app/state_dump.h"
#include "backends/gltf/glb_reader.h"
#include "backends/sqlite/sqlite_pref_store.h"
#include "engine/core/engine.h"
#include "engine/core/one_line.h"
#include "engine/core/subsystem_registry.h"
#include "engine/prefs/default_prefs_path.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/scene_manager.h"

namespace ks {

namespace fs = std::filesystem;

std::string findAssets(const RunOptions& o) {
    if (!o.assets.empty()) return o.assets;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        for (fs::path p : {exe.parent_path() / "../share/kerbside/assets", exe.parent_path() / "assets"})
            if (fs::is_directory(p / "scenes", ec)) return fs::weakly_canonical(p, ec).string();
    }
    return KS_SOURCE_ASSETS;
}

fs::path prefsFilePath(const std::string& given) {
    // SQLite reads ":memory:" and names that start "file:" as instructions, not files: a store there
    // would silently save nothing, or somewhere else. Through "./" they are plain names in the
    // working folder, as every other relative path is.
    auto startsFile = given.size() >= 5 && (given[0] | 0x20) == 'f' && (given[1] | 0x20) == 'i' &&
                      (given[2] | 0x20) == 'l' && (given[3] | 0x20) == 'e' && given[4] == ':';
    if (!given.empty() && (given[0] == ':' || startsFile)) return fs::path(".") / given;
    return given;
}

std::unique_ptr<Engine> makeEngine(const RunOptions& o, bool headless, std::string& error) {
    EngineConfig cfg;
    cfg.assets = findAssets(o);
    cfg.headless = headless;
    if (!o.log.empty()) cfg.logFile = o.log;
    std::error_code ec;
    if (!fs::is_directory(cfg.assets / "scenes", ec)) {
        error = oneLine("assets folder " + cfg.assets.string() + " has no scenes/ (use --assets DIR)");
        return nullptr;
    }
    // Headless runs use a fresh in-memory store unless --prefs names a file, so tests never touch
    // the player's saves; windowed play uses the player's store.
    // The store warns before the engine exists (opening) and after (a write refused): lines wait
    // until the engine's log can take them.
    struct Sink {
        std::vector<std::string> early;
        Log* log = nullptr;
    };
    auto sink = std::make_shared<Sink>();
    if (!o.prefs.empty() || !headless) {
        fs::path path = o.prefs.empty() ? defaultPrefsPath() : prefsFilePath(o.prefs);
        cfg.prefs = SqlitePrefStore::open(path, [sink](const std::string& line) {
            if (sink->log)
                sink->log->warning(line);
            else
                sink->early.push_back(line);
        });
    }
    auto engine = std::make_unique<Engine>(std::move(cfg));
    sink->log = &engine->log();
    for (const auto& w : sink->early)
        engine->log().warning(w);
    installSubsystems(*engine);
    if (auto* rs = engine->subsystem<RenderSystem>()) rs->models().setReader(readGlbFile);
    return engine;
}

bool loadScript(const std::string& path, ScriptPlayer*& out, std::unique_ptr<ScriptPlayer>& owner,
                std::string& error) {
    out = nullptr;
    if (path.empty()) {
        owner = std::make_unique<ScriptPlayer>(InputScript{});
        out = owner.get();
        return true;
    }
    std::string text;
    if (!SceneLoader::readFile(path, text)) {
        error = oneLine(path + ": cannot read the input script");
        return false;
    }
    InputScript script;
    if (!parseInputScript(text, path, script, error)) return false;
    owner = std::make_unique<ScriptPlayer>(std::move(script));
    out = owner.get();
    return true;
}

namespace {
bool writeJson(const std::string& path, const nlohmann::json& j, std::string& error) {
    return writeOutputFile(path, j.dump(1) + "\n", error);
}
} // namespace

int runHeadless(const RunOptions& o) {
    if (!(o.dt > 0 && o.dt <= 1.0)) {
        std::fprintf(stderr, "kerbside: --dt must be a number of seconds in (0, 1]\n");
        return kExitBadArguments;
    }
    std::uint64_t frames = o.frames.value_or(0);
    if (o.frames && *o.frames > kMaxFrames) {
        std::fprintf(stderr, "kerbside: --frames is at most %llu\n",
                     static_cast<unsigned long long>(kMaxFrames));
        return kExitBadArguments;
    }
    if (o.seconds) {
        // Checked before the cast: a NaN or a count beyond 64 bits has no whole number of frames.
        const double want = std::ceil(*o.seconds / o.dt - 1e-9);
        if (!(*o.seconds > 0 && *o.seconds <= kMaxSeconds) || !(want <= static_cast<double>(kMaxFrames))) {
            std::fprintf(stderr,
                         "kerbside: --seconds must be more than 0 and at most %.0f, and at most %llu frames "
                         "of --dt\n",
                         kMaxSeconds, static_cast<unsigned long long>(kMaxFrames));
            return kExitBadArguments;
        }
        frames = static_cast<std::uint64_t>(want);
    }
    std::string error;
    ScriptPlayer* player = nullptr;
    std::unique_ptr<ScriptPlayer> owner;
    if (!loadScript(o.input, player, owner, error)) {
        std::fprintf(stderr, "kerbside: %s\n", error.c_str());
        return kExitBadArguments;
    }
    auto engine = makeEngine(o, true, error);
    if (!engine) {
        std::fprintf(stderr, "kerbside: %s\n", error.c_str());
        return kExitBadArguments;
    }
    std::string scene = o.scene;
    if (scene.empty()) {
        auto first = engine->scenes().sceneNameAt(0);
        if (!first) {
            std::fprintf(stderr, "kerbside: the build list has no scene at index 0\n");
            return kExitSceneFailed;
        }
        scene = *first;
    }
    std::vector<std::string> errors;
    if (!engine->scenes().loadNow(scene, errors)) {
        for (const auto& e : errors)
            std::fprintf(stderr, "kerbside: %s\n", e.c_str());
        return kExitSceneFailed;
    }
    std::optional<Monkey> monkey;
    if (o.monkey) monkey.emplace(*o.monkey);
    for (std::uint64_t f = 1; f <= frames && !engine->app().quitRequested(); ++f) {
        if (!player->apply(*engine, f, error)) {
            std::fprintf(stderr, "kerbside: %s\n", error.c_str());
            return kExitBadArguments;
        }
        if (monkey) monkey->step(*engine);
        engine->frame(o.dt);
    }
    if (!o.dump.empty() && !writeJson(o.dump, dumpState(*engine), error)) {
        std::fprintf(stderr, "kerbside: %s\n", error.c_str());
        return kExitFailure;
    }
    if (!o.record.empty() && !writeJson(o.record, player->recording(), error)) {
        std::fprintf(stderr, "kerbside: %s\n", error.c_str());
        return kExitFailure;
    }
    return kExitOk;
}

int checkScenes(const RunOptions& o) {
    std::string error;
    auto engine = makeEngine(o, true, error);
    if (!engine) {
        std::fprintf(stderr, "kerbside: %s\n", error.c_str());
        return kExitBadArguments;
    }
    engine->log().setStderr(false);
    std::vector<std::string> problems;
    SceneManager& sm = engine->scenes();
    for (const std::string& name : sm.buildList())
        if (!name.empty() && !sm.sceneFile(name)) // an empty slot is reported as it is read
            problems.push_back("scenes/build.json: \"" + name + "\" has no scene file");
    int scenes = 0, templates = 0;
    for (const std::string& t : sm.allTemplateNames()) {
        sm.checkTemplate(t, problems);
        ++templates;
    }
    for (const std::string& s : sm.allSceneNames()) {
        sm.checkScene(s, problems);
        ++scenes;
    }
    for (const std::string& p : sm.allPartNames())
        if (!sm.partsIncluded().count(p))
            problems.push_back("scenes/parts/" + p + ".json: no scene includes this part");
    for (const auto& line : engine->log().lines())
        if (line.level != LogLevel::Info) problems.push_back(line.text);
    for (const auto& p : problems)
        std::printf("%s\n", p.c_str());
    std::printf("checked %d scenes and %d templates: %zu problem%s\n", scenes, templates, problems.size(),
                problems.size() == 1 ? "" : "s");
    return problems.empty() ? kExitOk : kExitFailure;
}

} // namespace ks
