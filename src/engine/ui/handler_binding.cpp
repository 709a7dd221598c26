#include "engine/ui/handler_binding.h"

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/scene/handler_spec.h"

namespace ks {

namespace {
bool sameArg(const HandlerArg& a, const HandlerArg& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
    case HandlerArg::Kind::None:
        return true;
    case HandlerArg::Kind::Bool:
        return a.b == b.b;
    case HandlerArg::Kind::Int:
        return a.i == b.i;
    case HandlerArg::Kind::Float:
        return a.f == b.f;
    case HandlerArg::Kind::String:
        return a.s == b.s;
    }
    return false;
}

nlohmann::json argJson(const HandlerArg& a) {
    switch (a.kind) {
    case HandlerArg::Kind::Bool:
        return a.b;
    case HandlerArg::Kind::Int:
        return a.i;
    case HandlerArg::Kind::Float:
        return a.f;
    case HandlerArg::Kind::String:
        return a.s;
    default:
        return nullptr;
    }
}
} // namespace

bool HandlerBinding::matches(const std::string& typeName, const std::string& handlerName,
                             const HandlerArg& a) const {
    return handler && !passesValue && type == typeName && handler->name == handlerName && sameArg(arg, a);
}

namespace detail {

void readBinding(const nlohmann::json& j, HandlerBinding& b, LoadContext& ctx, HandlerArg::Kind valueKind) {
    b = HandlerBinding{};
    if (!j.is_object())
        return ctx.error("expected {\"target\": PATH, \"handler\": \"Type.Handler\", \"arg\": ...}");
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "handler" && it.key() != "arg")
            return ctx.error("unknown key \"" + it.key() + "\" in a handler binding");
    if (!j.contains("target") || !j["target"].is_string())
        return ctx.error("a handler binding needs a \"target\" path");
    if (!j.contains("handler") || !j["handler"].is_string())
        return ctx.error("a handler binding needs a \"handler\" (\"Type.Handler\")");

    const std::string text = j["handler"].get<std::string>();
    HandlerSpec spec;
    std::string why;
    if (!parseHandlerSpec(text, spec, why)) return ctx.error("handler \"" + text + "\": " + why);
    const TypeInfo* type = TypeRegistry::global().find(spec.type);
    if (!type) return ctx.error("handler \"" + text + "\": no component type \"" + spec.type + "\"");
    const HandlerInfo* handler = type->handler(spec.handler);
    if (!handler)
        return ctx.error("handler \"" + text + "\": " + spec.type + " has no handler \"" + spec.handler +
                         "\"");

    HandlerArg arg;
    bool passesValue = false;
    if (spec.arg && j.contains("arg"))
        return ctx.error("handler \"" + text + "\": the argument is given twice");
    if (spec.arg) {
        const TypeInfo* t = nullptr;
        const HandlerInfo* h = nullptr;
        if (!resolveHandler(spec, t, h, arg, why)) return ctx.error("handler \"" + text + "\": " + why);
    } else if (j.contains("arg")) {
        if (!argFromJson(*handler, &j["arg"], arg, why)) return ctx.error("handler \"" + text + "\": " + why);
    } else if (valueKind != HandlerArg::Kind::None && handler->arg == valueKind) {
        passesValue = true;
        arg.kind = valueKind;
    } else if (!argFromJson(*handler, nullptr, arg, why)) {
        return ctx.error("handler \"" + text + "\": " + why);
    }

    b.handler = handler;
    b.arg = std::move(arg);
    b.type = spec.type;
    b.passesValue = passesValue;
    const std::string path = j["target"].get<std::string>();
    HandlerBinding* slot = &b;
    LoadContext* c = &ctx;
    ctx.later([slot, c, path, type] {
        SceneObject* o = c->resolve(path);
        if (!o) return c->error("handler binding: no object at path \"" + path + "\"");
        for (const auto& comp : o->components())
            if (!comp->destroyRequested() && type->isInstance(*comp)) {
                slot->target = Ref<Component>(comp.get());
                return;
            }
        c->error("handler binding: object \"" + path + "\" has no " + type->name + " component");
    });
}

nlohmann::json writeBinding(const HandlerBinding& b) {
    nlohmann::json j;
    const Component* c = b.target.get();
    j["target"] = c ? nlohmann::json(objectPath(c->sceneObject())) : nlohmann::json();
    j["handler"] = b.handler ? b.type + "." + b.handler->name : std::string();
    if (!b.passesValue && b.arg.kind != HandlerArg::Kind::None) j["arg"] = argJson(b.arg);
    return j;
}

void copyBinding(const HandlerBinding& from, HandlerBinding& to, const CloneMap& map) {
    to = from;
    if (Component* c = from.target.get())
        if (Object* mapped = map.map(c)) to.target = Ref<Component>(static_cast<Component*>(mapped));
}

void invokeBinding(Engine& engine, const HandlerBinding& b, const HandlerArg* value) {
    if (!b.handler) return;
    Component* c = b.target.get();
    if (!c) {
        engine.log().warning("UI event: the target of " + b.type + "." + b.handler->name +
                             " is gone; not called");
        return;
    }
    HandlerArg a = b.passesValue && value ? *value : b.arg;
    const HandlerInfo* h = b.handler;
    engine.guarded(*c, h->name.c_str(), [&] { h->call(*c, a); });
}

} // namespace detail

void invokeBindings(Engine& engine, const std::vector<HandlerBinding>& bindings) {
    std::vector<HandlerBinding> list = bindings;
    for (const auto& b : list)
        detail::invokeBinding(engine, b, nullptr);
}

} // namespace ks
