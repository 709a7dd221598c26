#pragma once

// A throw-away folder for a crash test: a one-scene assets folder the game starts quickly in, the
// preference store's path, and the game's command line for a session.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "crash/child_process.h"

namespace kstest {

class CrashFolder {
public:
    CrashFolder() {
        // mkdtemp: a fresh folder even when a recycled process id meets one a killed run left behind.
        std::string pattern = (std::filesystem::temp_directory_path() / "kerbside-crash-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder");
        dir_ = pattern;
        std::filesystem::create_directories(dir_ / "assets" / "scenes");
        std::filesystem::create_directories(dir_ / "store");
        write("assets/scenes/build.json", R"({"scenes": ["Quiet"]})");
        write("assets/scenes/Quiet.json", R"({"objects": [{"name": "Nothing"}]})");
    }
    ~CrashFolder() {
        std::error_code ec;
        std::filesystem::permissions(store().parent_path(), std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(dir_, ec);
    }
    CrashFolder(const CrashFolder&) = delete;
    CrashFolder& operator=(const CrashFolder&) = delete;

    void write(const std::string& rel, const std::string& text) const { std::ofstream(dir_ / rel) << text; }
    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path store() const { return dir_ / "store" / "prefs.sqlite"; }
    std::filesystem::path scratch() const { return dir_ / "scratch"; }
    std::filesystem::path assets() const { return dir_ / "assets"; }

    // The game, headless, in `scene` (of `assets`), playing `script` for `frames` frames on the store.
    std::vector<std::string> session(const nlohmann::json& script, std::size_t frames,
                                     const std::filesystem::path& assets, const std::string& scene,
                                     const std::vector<std::string>& more = {}) const {
        write("session.json", script.dump());
        std::vector<std::string> args = {KS_KERBSIDE_EXE, "--headless",
                                         "--assets",      assets.string(),
                                         "--scene",       scene,
                                         "--frames",      std::to_string(frames),
                                         "--prefs",       store().string(),
                                         "--input",       (dir_ / "session.json").string()};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

private:
    std::filesystem::path dir_;
};

} // namespace kstest
