#include "engine/scene/field_codec.h"

#include <cstdio>

#include "engine/core/engine.h"

namespace ks {

std::string objectPath(const SceneObject& o) {
    // A segment is the name, or Name[k] when siblings share it.
    auto segment = [](const SceneObject& x) {
        const std::vector<Transform*>* siblings = nullptr;
        std::vector<Transform*> roots;
        if (Transform* p = x.transform().parent()) {
            siblings = &p->children();
        } else if (x.isPrototype()) {
            return std::string("template:") + x.name();
        } else {
            for (SceneObject* r : x.engine().roots())
                roots.push_back(&r->transform());
            siblings = &roots;
        }
        int same = 0, k = 0;
        bool seenSelf = false;
        for (Transform* t : *siblings) {
            if (t->sceneObject().name() != x.name()) continue;
            if (&t->sceneObject() == &x)
                seenSelf = true;
            else if (!seenSelf)
                ++k;
            ++same;
        }
        return same > 1 ? x.name() + "[" + std::to_string(k) + "]" : x.name();
    };
    std::string path = segment(o);
    for (const SceneObject* p = o.parent(); p; p = p->parent())
        path = segment(*p) + "/" + path;
    return path;
}

void FieldCodec<Color>::read(const nlohmann::json& j, Color& v, LoadContext& ctx) {
    if (j.is_string()) {
        // "#rrggbb" or "#rrggbbaa"
        std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#';
        for (std::size_t i = 1; ok && i < s.size(); ++i)
            ok = std::isxdigit(static_cast<unsigned char>(s[i]));
        if (ok) {
            std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b);
            if (s.size() == 9) std::sscanf(s.c_str() + 7, "%2x", &a);
            v = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
            return;
        }
        return ctx.error("expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]");
    }
    if (j.is_array() && j.size() == 3) {
        float f[3];
        if (detail::readFloats(j, f, 3, ctx, "[r, g, b, a]")) v = {f[0], f[1], f[2], 1.0f};
        return;
    }
    float f[4];
    if (detail::readFloats(j, f, 4, ctx, "[r, g, b, a]")) v = {f[0], f[1], f[2], f[3]};
}

namespace detail {

bool readFloats(const nlohmann::json& j, float* out, int n, LoadContext& ctx, const char* what) {
    if (!j.is_array() || static_cast<int>(j.size()) != n) {
        ctx.error(std::string("expected ") + what);
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (!j[static_cast<std::size_t>(i)].is_number()) {
            ctx.error(std::string("expected ") + what);
            return false;
        }
        out[i] = j[static_cast<std::size_t>(i)].get<float>();
    }
    return true;
}

void readObjectRef(const nlohmann::json& j, LoadContext& ctx, std::function<void(SceneObject*)> set) {
    if (j.is_object() && j.size() == 1 && j.contains("template") && j["template"].is_string()) {
        std::string name = j["template"].get<std::string>();
        // Templates load now: a fixup may run after the file's own context is gone from the stack.
        SceneObject* root = ctx.templateRoot(name);
        if (root) set(root);
        return;
    }
    if (!j.is_string()) return ctx.error("expected an object path or {\"template\": NAME}");
    std::string path = j.get<std::string>();
    LoadContext* c = &ctx;
    ctx.later([c, path, set = std::move(set)] {
        SceneObject* o = c->resolve(path);
        if (!o) return c->error("no object at path \"" + path + "\"");
        set(o);
    });
}

} // namespace detail
} // namespace ks
