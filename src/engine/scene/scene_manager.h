#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/ref.h"

namespace ks {

class Engine;
class SceneObject;

// Scene files, the build list, loading (at the end of the frame), templates and their prototypes.
// Scene NAME is assets/scenes/NAME.json (or assets/scenes/examples/NAME.json); the build list is
// assets/scenes/build.json: {"scenes": ["Boot", "Loading", ...]}, whose order gives build indices.
// A scene part NAME, assets/scenes/parts/NAME.json, holds objects a scene includes in place.
class SceneManager {
public:
    explicit SceneManager(Engine& engine);

    // Requests a load at the end of this frame. An unknown name is logged and ignored.
    void load(const std::string& name);
    void load(int buildIndex);
    void reload();
    // Loads at once (start-up, tests). On failure the current scene stays and `errors` lists every
    // problem, one line each.
    bool loadNow(const std::string& name, std::vector<std::string>& errors);
    bool applyPendingLoad();
    bool loadPending() const { return pending_.has_value(); }

    const std::string& activeSceneName() const { return active_; }
    int activeBuildIndex() const { return buildIndexOf(active_); }
    int buildIndexOf(const std::string& name) const;
    const std::vector<std::string>& buildList();
    std::optional<std::string> sceneNameAt(int buildIndex);
    // The active scene's "settings" object (render and physics read it).
    const nlohmann::json& settings() const { return settings_; }

    // The prototype of a template asset, built on first use. Null (with `errors` filled) when it fails.
    SceneObject* templateRoot(const std::string& name, std::vector<std::string>& errors);
    SceneObject* templateRoot(const std::string& name);

    // Names that cannot leave the scenes folder: no separators, no dot-dot, nothing odd.
    static bool validName(const std::string& name);
    std::optional<std::filesystem::path> sceneFile(const std::string& name) const;
    std::filesystem::path templateFile(const std::string& name) const;
    std::optional<std::filesystem::path> partFile(const std::string& name) const;
    // Every scene file name (stems), template name and part name, for --check-scenes.
    std::vector<std::string> allSceneNames() const;
    std::vector<std::string> allTemplateNames() const;
    std::vector<std::string> allPartNames() const;
    // The parts a scene loaded through this manager has included (--check-scenes names the others).
    void notePartIncluded(const std::string& name) { partsIncluded_.insert(name); }
    const std::set<std::string>& partsIncluded() const { return partsIncluded_; }

    // Checks one scene or template without changing the running game.
    bool checkScene(const std::string& name, std::vector<std::string>& errors);
    bool checkTemplate(const std::string& name, std::vector<std::string>& errors);

private:
    bool readBuildList(std::vector<std::string>& errors);

    Engine& engine_;
    std::string active_;
    nlohmann::json settings_ = nlohmann::json::object();
    std::optional<std::string> pending_;
    std::optional<std::vector<std::string>> build_;
    std::map<std::string, Ref<SceneObject>> templates_;
    std::vector<std::string> loadingTemplates_; // cycle guard
    std::set<std::string> partsIncluded_;
    static constexpr std::size_t kMaxTemplateChain = 32;
};

} // namespace ks
