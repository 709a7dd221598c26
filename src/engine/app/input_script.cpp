#include "engine/app/input_script.h"

#include <algorithm>
#include <map>

#include "engine/core/one_line.h"
#include "engine/scene/json_int.h"
#include "engine/scene/scene_loader.h"

namespace ks {

namespace {
const std::map<std::string, Key>& keyNames() {
    static const std::map<std::string, Key> names = [] {
        std::map<std::string, Key> m = {
            {"Backspace", Key::Backspace},
            {"Tab", Key::Tab},
            {"Return", Key::Return},
            {"Enter", Key::Return},
            {"Escape", Key::Escape},
            {"Space", Key::Space},
            {"Delete", Key::Delete},
            {"UpArrow", Key::UpArrow},
            {"DownArrow", Key::DownArrow},
            {"RightArrow", Key::RightArrow},
            {"LeftArrow", Key::LeftArrow},
            {"Up", Key::UpArrow},
            {"Down", Key::DownArrow},
            {"Right", Key::RightArrow},
            {"Left", Key::LeftArrow},
            {"Insert", Key::Insert},
            {"Home", Key::Home},
            {"End", Key::End},
            {"PageUp", Key::PageUp},
            {"PageDown", Key::PageDown},
            {"RightShift", Key::RightShift},
            {"LeftShift", Key::LeftShift},
            {"RightControl", Key::RightControl},
            {"LeftControl", Key::LeftControl},
            {"RightAlt", Key::RightAlt},
            {"LeftAlt", Key::LeftAlt},
        };
        for (int i = 0; i < 10; ++i) {
            Key k = static_cast<Key>(static_cast<int>(Key::Alpha0) + i);
            m["Alpha" + std::to_string(i)] = k;
            m[std::to_string(i)] = k;
        }
        for (int i = 0; i < 26; ++i)
            m[std::string(1, char('A' + i))] = static_cast<Key>(static_cast<int>(Key::A) + i);
        for (int i = 0; i < 12; ++i)
            m["F" + std::to_string(i + 1)] = static_cast<Key>(static_cast<int>(Key::F1) + i);
        return m;
    }();
    return names;
}
} // namespace

Key keyFromName(const std::string& name) {
    auto it = keyNames().find(name);
    if (it != keyNames().end()) return it->second;
    if (name.size() == 1 && name[0] >= 'a' && name[0] <= 'z') return static_cast<Key>(name[0]);
    return Key::None;
}

std::string keyName(Key k) {
    for (const auto& [n, v] : keyNames())
        if (v == k && n.size() > 1 && !(n[0] >= '0' && n[0] <= '9')) return n;
    for (const auto& [n, v] : keyNames())
        if (v == k) return n;
    return std::to_string(static_cast<int>(k));
}

namespace {
bool parseSteps(const std::string& text, const std::string& fileName, InputScript& out, std::string& error) {
    using nlohmann::json;
    std::vector<std::string> errors;
    json doc;
    if (!SceneLoader::parse(text, fileName, doc, errors)) {
        error = errors.front();
        return false;
    }
    if (!doc.is_object() || !doc.contains("steps") || !doc["steps"].is_array()) {
        error = fileName + ": expected {\"steps\": [ ... ]}";
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "steps") {
            error = fileName + ": unknown key \"" + clipped(it.key()) + "\"";
            return false;
        }
    const json& steps = doc["steps"];
    out.steps.clear();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const json& s = steps[i];
        std::string where = fileName + ": steps[" + std::to_string(i) + "]";
        auto fail = [&](const std::string& what) {
            error = where + ": " + what;
            return false;
        };
        if (!s.is_object()) return fail("expected an object");
        if (!s.contains("frame") || !s["frame"].is_number_unsigned())
            return fail("\"frame\" must be a whole number");
        ScriptStep step;
        step.frame = s["frame"].get<std::uint64_t>();
        step.source = s;
        static const char* actions[] = {"key",           "axis",         "pointer", "click",
                                        "click_handler", "press_object", "call",    "set_pref"};
        int found = 0;
        for (const char* a : actions)
            found += s.contains(a) ? 1 : 0;
        if (found != 1)
            return fail("each step has exactly one of key, axis, pointer, click, click_handler, "
                        "press_object, call, set_pref");
        auto allowOnly = [&](std::initializer_list<const char*> keys) -> bool {
            for (auto kv = s.begin(); kv != s.end(); ++kv) {
                if (kv.key() == "frame") continue;
                if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return kv.key() == k; })) {
                    error = where + ": unknown key \"" + clipped(kv.key()) + "\"";
                    return false;
                }
            }
            return true;
        };
        auto str = [&](const char* key, std::string& into) {
            if (!s[key].is_string() || s[key].get<std::string>().empty()) return false;
            into = s[key].get<std::string>();
            return true;
        };
        if (s.contains("key")) {
            if (!allowOnly({"key", "state"})) return false;
            step.kind = ScriptStep::Kind::Key;
            std::string name;
            if (!str("key", name)) return fail("\"key\" must be a key name");
            step.key = keyFromName(name);
            if (step.key == Key::None) return fail("unknown key \"" + clipped(name) + "\"");
            std::string state =
                s.contains("state") && s["state"].is_string() ? s["state"].get<std::string>() : "";
            if (state == "down")
                step.keyState = ScriptStep::KeyState::Down;
            else if (state == "up")
                step.keyState = ScriptStep::KeyState::Up;
            else if (state == "press")
                step.keyState = ScriptStep::KeyState::Press;
            else
                return fail("\"state\" must be \"down\", \"up\" or \"press\"");
        } else if (s.contains("axis")) {
            if (!allowOnly({"axis", "value"})) return false;
            step.kind = ScriptStep::Kind::Axis;
            if (!str("axis", step.name)) return fail("\"axis\" must be an axis name");
            if (!s.contains("value") || !s["value"].is_number()) return fail("\"value\" must be a number");
            step.value = s["value"].get<float>();
            if (!(step.value >= -1.0f && step.value <= 1.0f)) return fail("\"value\" must be within -1..1");
        } else if (s.contains("pointer")) {
            if (!allowOnly({"pointer", "button"})) return false;
            step.kind = ScriptStep::Kind::Pointer;
            const json& p = s["pointer"];
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
                return fail("\"pointer\" must be [x, y] in pixels");
            step.point = {p[0].get<float>(), p[1].get<float>()};
            std::string b =
                s.contains("button") && s["button"].is_string() ? s["button"].get<std::string>() : "";
            if (b == "move")
                step.button = ScriptStep::Button::Move;
            else if (b == "down")
                step.button = ScriptStep::Button::Down;
            else if (b == "up")
                step.button = ScriptStep::Button::Up;
            else
                return fail("\"button\" must be \"move\", \"down\" or \"up\"");
        } else if (s.contains("click")) {
            if (!allowOnly({"click"})) return false;
            step.kind = ScriptStep::Kind::Click;
            if (!str("click", step.name)) return fail("\"click\" must be a UI element path");
        } else if (s.contains("click_handler")) {
            if (!allowOnly({"click_handler"})) return false;
            step.kind = ScriptStep::Kind::ClickHandler;
            if (!str("click_handler", step.name))
                return fail("\"click_handler\" must be Type.Handler or Type.Handler(arg)");
        } else if (s.contains("press_object")) {
            if (!allowOnly({"press_object"})) return false;
            step.kind = ScriptStep::Kind::PressObject;
            if (!str("press_object", step.name)) return fail("\"press_object\" must be an object path");
        } else if (s.contains("call")) {
            if (!allowOnly({"call"})) return false;
            step.kind = ScriptStep::Kind::Call;
            if (!str("call", step.name)) return fail("\"call\" must be Type.Handler or Type.Handler(arg)");
        } else {
            if (!allowOnly({"set_pref", "int", "float", "string"})) return false;
            step.kind = ScriptStep::Kind::SetPref;
            if (!str("set_pref", step.name)) return fail("\"set_pref\" must be a key");
            int kinds =
                (s.contains("int") ? 1 : 0) + (s.contains("float") ? 1 : 0) + (s.contains("string") ? 1 : 0);
            if (kinds != 1) return fail("set_pref needs exactly one of \"int\", \"float\", \"string\"");
            if (s.contains("int")) {
                if (!s["int"].is_number_integer()) return fail("\"int\" must be an integer");
                std::int32_t v = 0;
                if (!jsonToInt32(s["int"], v)) return fail("\"int\" is out of the 32-bit range");
                step.pref = {{"int", v}};
            } else if (s.contains("float")) {
                if (!s["float"].is_number()) return fail("\"float\" must be a number");
                step.pref = {{"float", s["float"].get<float>()}};
            } else {
                if (!s["string"].is_string()) return fail("\"string\" must be a string");
                step.pref = {{"string", s["string"]}};
            }
        }
        out.steps.push_back(std::move(step));
    }
    std::stable_sort(out.steps.begin(), out.steps.end(),
                     [](const ScriptStep& a, const ScriptStep& b) { return a.frame < b.frame; });
    return true;
}
} // namespace

bool parseInputScript(const std::string& text, const std::string& fileName, InputScript& out,
                      std::string& error) {
    if (parseSteps(text, fileName, out, error)) return true;
    error = oneLine(clipped(error, 600)); // key names and the like come from the file
    return false;
}

} // namespace ks
