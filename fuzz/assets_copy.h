#pragma once

// A scratch assets folder for the loader targets: the shipped sounds, textures, fonts and templates
// (linked, not copied), a build list, and room for the file under test.
#include <filesystem>
#include <memory>
#include <system_error>

#include "fuzz_support.h"
#include "engine/core/engine.h"
#include "engine/core/subsystem_registry.h"

namespace fuzz {

inline const std::filesystem::path& assets() {
    static const std::filesystem::path dir = [] {
        namespace fs = std::filesystem;
        const fs::path shipped = KS_SOURCE_ASSETS;
        const fs::path d = scratch() / "assets";
        fs::create_directories(d / "scenes");
        fs::create_directories(d / "templates");
        for (const auto& e : fs::directory_iterator(shipped)) {
            const auto name = e.path().filename();
            if (name != "scenes" && name != "templates") fs::create_symlink(e.path(), d / name);
        }
        for (const auto& e : fs::directory_iterator(shipped / "templates"))
            fs::create_symlink(e.path(), d / "templates" / e.path().filename());
        writeFile(d / "scenes" / "build.json", R"({"scenes": ["Fuzz"]})");
        return d;
    }();
    return dir;
}

// An engine on the scratch assets, made anew every `uses` inputs: a fresh one per input would spend most
// of the time building the physics world's pools, and one for the whole run would gather state.
// Keep it in a thread_local: the engine's list of live engines is one, and an engine destroyed after it
// (a plain static, at exit) would use it freed. The engine made in the constructor makes that list
// exist first, so it is destroyed after this.
class EngineCycle {
public:
    explicit EngineCycle(int uses) : uses_(uses) { make(); }
    ks::Engine& next() {
        if (++used_ >= uses_) make();
        return *engine_;
    }

private:
    void make() {
        engine_.reset();
        ks::EngineConfig cfg;
        cfg.assets = assets();
        cfg.logToStderr = false;
        engine_ = std::make_unique<ks::Engine>(std::move(cfg));
        ks::installSubsystems(*engine_);
        used_ = 0;
    }

    int uses_, used_ = 0;
    std::unique_ptr<ks::Engine> engine_;
};

} // namespace fuzz
