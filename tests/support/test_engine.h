#pragma once

// A throw-away assets folder and an engine on it, for tests that build scenes from text.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>

#include "backends/gltf/glb_reader.h"
#include "engine/core/engine.h"
#include "engine/core/subsystem_registry.h"
#include "engine/render/render_system.h"
#include "engine/scene/scene_manager.h"

namespace kstest {

class TempAssets {
public:
    TempAssets() {
        // mkdtemp: a fresh folder even when a recycled process id meets one an earlier run left.
        std::string pattern = (std::filesystem::temp_directory_path() / "kerbside-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        dir_ = pattern;
        std::filesystem::create_directories(dir_ / "scenes");
        std::filesystem::create_directories(dir_ / "templates");
        write("scenes/build.json", R"({"scenes": []})");
    }
    ~TempAssets() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    TempAssets(const TempAssets&) = delete;
    TempAssets& operator=(const TempAssets&) = delete;

    void write(const std::string& rel, const std::string& text) const {
        std::filesystem::create_directories((dir_ / rel).parent_path());
        std::ofstream(dir_ / rel) << text;
    }
    void scene(const std::string& name, const std::string& objectsJson) const {
        write("scenes/" + name + ".json", R"({"objects": )" + objectsJson + "}");
    }
    const std::filesystem::path& dir() const { return dir_; }

private:
    std::filesystem::path dir_;
};

inline std::unique_ptr<ks::Engine> makeEngine(const TempAssets& assets, bool withServices = true) {
    ks::EngineConfig cfg;
    cfg.assets = assets.dir();
    cfg.logToStderr = false;
    auto e = std::make_unique<ks::Engine>(std::move(cfg));
    if (withServices) {
        ks::installSubsystems(*e);
        if (auto* rs = e->subsystem<ks::RenderSystem>()) rs->models().setReader(ks::readGlbFile);
    }
    return e;
}

// Loads a scene at once; returns the joined errors ("" when it loaded).
inline std::string load(ks::Engine& e, const std::string& name) {
    std::vector<std::string> errors;
    e.scenes().loadNow(name, errors);
    std::string all;
    for (const auto& s : errors)
        all += s + "\n";
    return all;
}

inline void frames(ks::Engine& e, int n, double dt = 1.0 / 60.0) {
    for (int i = 0; i < n; ++i)
        e.frame(dt);
}

} // namespace kstest
