#include "engine/input/axis_config.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/app/input_script.h"
#include "engine/core/engine.h"
#include "engine/core/subsystem_registry.h"
#include "engine/scene/scene_loader.h"

namespace ks {

namespace {
const SubsystemRegistrar kRegistrar(50, "input config",
                                    [](Engine& e) { return std::make_unique<InputConfigLoader>(e); });

using nlohmann::json;

bool readAxis(const json& j, const std::string& where, AxisConfig& axis, std::string& error) {
    auto fail = [&](const std::string& what) {
        error = where + ": " + what;
        return false;
    };
    if (!j.is_object()) return fail("expected an object");
    static const std::set<std::string> known = {"name", "positive", "negative", "gravity", "sensitivity",
                                                "dead", "snap",     "source",   "scale"};
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!known.count(it.key())) return fail("unknown key \"" + it.key() + "\"");
    if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
        return fail("\"name\" must be a non-empty string");
    axis.name = j["name"].get<std::string>();

    for (const char* side : {"positive", "negative"}) {
        if (!j.contains(side)) continue;
        const json& list = j[side];
        if (!list.is_array()) return fail("\"" + std::string(side) + "\" must be a list of key names");
        std::vector<Key>& keys = std::string(side) == "positive" ? axis.positive : axis.negative;
        keys.clear();
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string at = "\"" + std::string(side) + "\"[" + std::to_string(i) + "]";
            if (!list[i].is_string()) return fail(at + " must be a key name");
            Key k = keyFromName(list[i].get<std::string>());
            if (k == Key::None) return fail(at + ": unknown key \"" + list[i].get<std::string>() + "\"");
            keys.push_back(k);
        }
    }
    for (auto [key, slot] : {std::pair{"gravity", &axis.gravity}, std::pair{"sensitivity", &axis.sensitivity},
                             std::pair{"dead", &axis.dead}, std::pair{"scale", &axis.scale}}) {
        if (!j.contains(key)) continue;
        const json& v = j[key];
        if (!v.is_number() || !std::isfinite(v.get<double>()))
            return fail("\"" + std::string(key) + "\" must be a number");
        if (std::string(key) != "scale" && v.get<double>() < 0)
            return fail("\"" + std::string(key) + "\" must not be negative");
        *slot = v.get<float>();
    }
    if (j.contains("snap")) {
        if (!j["snap"].is_boolean()) return fail("\"snap\" must be true or false");
        axis.snap = j["snap"].get<bool>();
    }
    if (j.contains("source")) {
        const json& s = j["source"];
        std::string name = s.is_string() ? s.get<std::string>() : "";
        if (name == "keys")
            axis.source = AxisConfig::Source::Keys;
        else if (name == "mouseX")
            axis.source = AxisConfig::Source::MouseX;
        else if (name == "mouseY")
            axis.source = AxisConfig::Source::MouseY;
        else if (name == "wheel")
            axis.source = AxisConfig::Source::Wheel;
        else
            return fail("\"source\" must be \"keys\", \"mouseX\", \"mouseY\" or \"wheel\"");
    }
    return true;
}
} // namespace

bool parseAxisConfig(const std::string& text, const std::string& fileName, std::vector<AxisConfig>& out,
                     std::string& error) {
    std::vector<std::string> errors;
    json doc;
    if (!SceneLoader::parse(text, fileName, doc, errors)) {
        error = errors.empty() ? fileName + ": not JSON" : errors.front();
        return false;
    }
    if (!doc.is_object()) {
        error = fileName + ": expected an object {\"axes\": [...]}";
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "axes") {
            error = fileName + ": unknown key \"" + it.key() + "\"";
            return false;
        }
    if (!doc.contains("axes") || !doc["axes"].is_array()) {
        error = fileName + ": \"axes\" must be a list of axes";
        return false;
    }
    std::vector<AxisConfig> axes;
    std::set<std::string> names;
    for (std::size_t i = 0; i < doc["axes"].size(); ++i) {
        const std::string where = fileName + ": axes[" + std::to_string(i) + "]";
        AxisConfig axis;
        if (!readAxis(doc["axes"][i], where, axis, error)) return false;
        if (!names.insert(axis.name).second) {
            error = where + ": a second axis named \"" + axis.name + "\"";
            return false;
        }
        axes.push_back(std::move(axis));
    }
    out = std::move(axes);
    return true;
}

bool loadAxisConfig(const std::filesystem::path& file, std::vector<AxisConfig>& out, std::string& error) {
    std::string text;
    if (!SceneLoader::readFile(file, text)) {
        error = file.string() + ": cannot read the file";
        return false;
    }
    return parseAxisConfig(text, file.string(), out, error);
}

InputConfigLoader::InputConfigLoader(Engine& engine) {
    const std::filesystem::path file = engine.assets() / "input.json";
    std::error_code ec;
    if (engine.assets().empty() || !std::filesystem::exists(file, ec)) return;
    std::vector<AxisConfig> axes;
    std::string error;
    if (loadAxisConfig(file, axes, error))
        engine.input().setAxes(std::move(axes));
    else
        engine.log().error(error + " (keeping the built-in axes)");
}

} // namespace ks
