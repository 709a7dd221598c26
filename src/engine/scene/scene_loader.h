#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace ks {

class Engine;
class SceneManager;
class SceneObject;

// Builds objects from a scene or template file, outside the scene: nothing runs until the caller
// lets the result enter the scene. Strict: every problem is one line "file: object path: field: what".
struct LoadResult {
    std::vector<SceneObject*> roots;
    std::vector<std::string> errors;
    nlohmann::json* settings = nullptr;
};

class SceneLoader {
public:
    SceneLoader(Engine& engine, SceneManager& scenes) : engine_(engine), scenes_(scenes) {}
    // A scene file: {"name": ..., "settings": {...}, "objects": [ ... ]}.
    std::vector<SceneObject*> loadScene(const std::filesystem::path& file, const std::string& shownName,
                                        nlohmann::json& settingsOut, std::vector<std::string>& errors);
    // A template file: one object (name, components, children).
    SceneObject* loadTemplate(const std::filesystem::path& file, const std::string& shownName,
                              std::vector<std::string>& errors);
    // Parses text as JSON; on failure one line with line and column.
    static bool parse(const std::string& text, const std::string& shownName, nlohmann::json& out,
                      std::vector<std::string>& errors);
    static bool readFile(const std::filesystem::path& file, std::string& out);

private:
    Engine& engine_;
    SceneManager& scenes_;
};

// Removes objects built by the loader that never entered the scene.
void discardDetached(Engine& engine, SceneObject& root);

} // namespace ks
