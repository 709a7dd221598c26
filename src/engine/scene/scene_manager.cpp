#include "engine/scene/scene_manager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/one_line.h"
#include "engine/scene/scene_loader.h"

namespace ks {

namespace fs = std::filesystem;

SceneManager::SceneManager(Engine& engine) : engine_(engine) {}

bool SceneManager::validName(const std::string& name) {
    if (name.empty() || name.size() > 128 || name == "." || name == "..") return false;
    for (unsigned char c : name)
        if (c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7f) return false;
    return name.find("..") == std::string::npos;
}

std::optional<fs::path> SceneManager::sceneFile(const std::string& name) const {
    if (!validName(name) || name == "build") return std::nullopt;
    for (const fs::path& dir : {engine_.assets() / "scenes", engine_.assets() / "scenes" / "examples"}) {
        fs::path p = dir / (name + ".json");
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

fs::path SceneManager::templateFile(const std::string& name) const {
    return engine_.assets() / "templates" / (name + ".json");
}

std::optional<fs::path> SceneManager::partFile(const std::string& name) const {
    if (!validName(name)) return std::nullopt;
    fs::path p = engine_.assets() / "scenes" / "parts" / (name + ".json");
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return std::nullopt;
    return p;
}

bool SceneManager::readBuildList(std::vector<std::string>& errors) {
    if (build_) return true;
    build_.emplace();
    fs::path file = engine_.assets() / "scenes" / "build.json";
    std::string text;
    if (!SceneLoader::readFile(file, text)) {
        errors.push_back(oneLine(file.string() + ": cannot read the build list"));
        return false;
    }
    nlohmann::json doc;
    if (!SceneLoader::parse(text, file.string(), doc, errors)) return false;
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        errors.push_back(oneLine(file.string() + ": expected {\"scenes\": [names]}"));
        return false;
    }
    // An entry that is not a scene name keeps its slot, empty, so the indices after it stay where the
    // list puts them; each is reported once, when the list is first read.
    const auto& list = doc["scenes"];
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto& s = list[i];
        if (!s.is_string() || !validName(s.get<std::string>()) || s.get<std::string>() == "build") {
            errors.push_back(oneLine(file.string() + ": scenes[" + std::to_string(i) +
                                     "]: " + clipped(s.dump()) + " is not a scene name (build index " +
                                     std::to_string(i) + " stays empty)"));
            build_->emplace_back();
            continue;
        }
        build_->push_back(s.get<std::string>());
    }
    return true;
}

const std::vector<std::string>& SceneManager::buildList() {
    std::vector<std::string> errors;
    readBuildList(errors);
    for (const auto& e : errors)
        engine_.log().error(e);
    return *build_;
}

std::optional<std::string> SceneManager::sceneNameAt(int index) {
    const auto& list = buildList();
    if (index < 0 || index >= static_cast<int>(list.size()) || list[static_cast<std::size_t>(index)].empty())
        return std::nullopt;
    return list[static_cast<std::size_t>(index)];
}

int SceneManager::buildIndexOf(const std::string& name) const {
    if (!build_) const_cast<SceneManager*>(this)->buildList();
    if (name.empty()) return -1; // an empty slot of the list is no scene
    auto it = std::find(build_->begin(), build_->end(), name);
    return it == build_->end() ? -1 : static_cast<int>(it - build_->begin());
}

void SceneManager::load(const std::string& name) {
    if (!sceneFile(name)) {
        engine_.log().error("scene \"" + clipped(name) + "\" cannot be loaded: no such scene");
        return;
    }
    pending_ = name;
}

void SceneManager::load(int buildIndex) {
    auto name = sceneNameAt(buildIndex);
    if (!name) {
        engine_.log().error("scene at build index " + std::to_string(buildIndex) +
                            " cannot be loaded: not in the build list");
        return;
    }
    load(*name);
}

void SceneManager::reload() {
    if (!active_.empty()) load(active_);
}

bool SceneManager::applyPendingLoad() {
    if (!pending_) return false;
    std::string name = std::move(*pending_);
    pending_.reset();
    std::vector<std::string> errors;
    if (!loadNow(name, errors)) {
        for (const auto& e : errors)
            engine_.log().error(e);
        return false;
    }
    return true;
}

bool SceneManager::loadNow(const std::string& name, std::vector<std::string>& errors) {
    auto file = sceneFile(name);
    if (!file) {
        errors.push_back("scene \"" + oneLine(clipped(name)) + "\": no such scene" +
                         (validName(name) ? "" : " (a scene name has no path separators)"));
        return false;
    }
    SceneLoader loader(engine_, *this);
    nlohmann::json settings;
    // Built first, outside the scene: a scene that does not load leaves the running one as it was.
    std::vector<SceneObject*> roots = loader.loadScene(*file, "scenes/" + name + ".json", settings, errors);
    if (!errors.empty()) return false;
    engine_.clearScene();
    active_ = name;
    settings_ = std::move(settings);
    // Every creation step of the new scene runs here; start steps wait for the next frame.
    for (SceneObject* r : roots)
        engine_.enterScene(*r, nullptr);
    engine_.processDestroys();
    engine_.notifySceneLoaded();
    return true;
}

SceneObject* SceneManager::templateRoot(const std::string& name) {
    std::vector<std::string> errors;
    SceneObject* root = templateRoot(name, errors);
    for (const auto& e : errors)
        engine_.log().error(e);
    return root;
}

SceneObject* SceneManager::templateRoot(const std::string& name, std::vector<std::string>& errors) {
    auto it = templates_.find(name);
    if (it != templates_.end()) {
        if (SceneObject* o = it->second.get()) return o;
        templates_.erase(it);
    }
    if (!validName(name)) {
        errors.push_back("\"" + oneLine(clipped(name)) + "\" is not a template name");
        return nullptr;
    }
    if (std::find(loadingTemplates_.begin(), loadingTemplates_.end(), name) != loadingTemplates_.end()) {
        errors.push_back("template \"" + oneLine(clipped(name)) + "\" contains itself");
        return nullptr;
    }
    // Each template that uses another loads it inside its own load: a chain of files, each within the
    // nesting limit, must not add up to a walk that leaves the stack.
    if (loadingTemplates_.size() >= kMaxTemplateChain) {
        errors.push_back("template \"" + oneLine(clipped(name)) + "\": templates use one another more than " +
                         std::to_string(kMaxTemplateChain) + " deep");
        return nullptr;
    }
    fs::path file = templateFile(name);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        errors.push_back("no template named \"" + oneLine(clipped(name)) + "\"");
        return nullptr;
    }
    loadingTemplates_.push_back(name);
    SceneLoader loader(engine_, *this);
    SceneObject* root = loader.loadTemplate(file, "templates/" + name + ".json", errors);
    loadingTemplates_.pop_back();
    if (!root) return nullptr;
    engine_.makePrototype(*root);
    templates_[name] = Ref<SceneObject>(root);
    return root;
}

std::vector<std::string> SceneManager::allSceneNames() const {
    std::vector<std::string> out;
    for (const fs::path& dir : {engine_.assets() / "scenes", engine_.assets() / "scenes" / "examples"}) {
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(dir, ec))
            if (e.path().extension() == ".json" && e.path().stem() != "build")
                out.push_back(e.path().stem().string());
    }
    std::sort(out.begin(), out.end());
    return out;
}

namespace {

std::vector<std::string> stemsIn(const fs::path& dir) {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.path().extension() == ".json") out.push_back(e.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

std::vector<std::string> SceneManager::allTemplateNames() const {
    return stemsIn(engine_.assets() / "templates");
}

std::vector<std::string> SceneManager::allPartNames() const {
    return stemsIn(engine_.assets() / "scenes" / "parts");
}

bool SceneManager::checkScene(const std::string& name, std::vector<std::string>& errors) {
    auto file = sceneFile(name);
    if (!file) {
        errors.push_back("scene \"" + oneLine(clipped(name)) + "\": no such scene");
        return false;
    }
    std::size_t before = errors.size();
    SceneLoader loader(engine_, *this);
    nlohmann::json settings;
    std::vector<SceneObject*> roots = loader.loadScene(*file, "scenes/" + name + ".json", settings, errors);
    for (SceneObject* r : roots)
        engine_.discard(*r);
    return errors.size() == before;
}

bool SceneManager::checkTemplate(const std::string& name, std::vector<std::string>& errors) {
    std::size_t before = errors.size();
    templateRoot(name, errors);
    return errors.size() == before;
}

} // namespace ks
