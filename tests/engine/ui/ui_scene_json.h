#pragma once

// Small builders for UI objects in scene JSON, so a test's layout reads as numbers.
#include <string>

namespace kstest {

inline std::string num(float v) {
    std::string s = std::to_string(v);
    return s;
}

// A rect: anchored at the parent's centre unless anchors are given.
inline std::string rect(float x, float y, float w, float h, const std::string& anchors = "") {
    return R"({"type": "RectTransform", "fields": {"anchoredPosition": [)" + num(x) + ", " + num(y) +
           R"(], "sizeDelta": [)" + num(w) + ", " + num(h) + "]" + (anchors.empty() ? "" : ", " + anchors) +
           "}}";
}

// A button with an Image; `onClick` is the JSON list of bindings, `more` extra Button fields.
inline std::string button(const std::string& name, float x, float y, float w, float h,
                          const std::string& onClick, const std::string& more = "",
                          const std::string& children = "[]") {
    return R"({"name": ")" + name + R"(", "components": [)" + rect(x, y, w, h) +
           R"(, {"type": "Image"}, {"type": "Button", "fields": {"onClick": )" + onClick +
           (more.empty() ? "" : ", " + more) + R"(}}], "children": )" + children + "}";
}

inline std::string hitBinding(int n, const std::string& target = "Target") {
    return R"([{"target": ")" + target + R"(", "handler": "UiProbe.hit", "arg": )" + std::to_string(n) + "}]";
}

inline std::string canvas(const std::string& name, const std::string& children,
                          const std::string& fields = "{}") {
    return R"({"name": ")" + name + R"(", "components": [{"type": "Canvas", "fields": )" + fields +
           R"(}], "children": [)" + children + "]}";
}

inline const char* kTarget = R"({"name": "Target", "components": [{"type": "UiProbe"}]})";

} // namespace kstest
