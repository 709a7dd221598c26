#pragma once

#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/scene/field_codec.h"
#include "engine/scene/type_registry.h"

namespace ks {

// A handler bound in a scene to a UI event: which component, which handler, which argument.
//     {"target": "Path/To/Object", "handler": "Type.Handler", "arg": 3}
// The argument is optional when the handler takes none. The target object's component of that type
// is found once the whole file is read; a copy of a template binds to the component inside the copy.
struct HandlerBinding {
    Ref<Component> target;
    const HandlerInfo* handler = nullptr;
    HandlerArg arg;
    std::string type;         // the registered type named in the binding ("lvlselection")
    bool passesValue = false; // the handler receives the event's value (a slider's float, a toggle's bool)

    // True when this binding calls `typeName.handlerName` with an argument equal to `a`.
    bool matches(const std::string& typeName, const std::string& handlerName, const HandlerArg& a) const;
};

// A binding of an event that carries a value of kind K (a slider's float, a toggle's bool): a handler
// that takes that kind and is given no "arg" receives the event's value.
template <HandlerArg::Kind K> struct ValueBinding : HandlerBinding {};
using FloatBinding = ValueBinding<HandlerArg::Kind::Float>;
using BoolBinding = ValueBinding<HandlerArg::Kind::Bool>;

// Calls the bound handlers in order, each guarded (an error is logged and the next one runs). A binding
// whose target was destroyed is skipped with a warning.
void invokeBindings(Engine& engine, const std::vector<HandlerBinding>& bindings);
template <HandlerArg::Kind K>
void invokeBindings(Engine& engine, const std::vector<ValueBinding<K>>& bindings, const HandlerArg& value);

namespace detail {
void readBinding(const nlohmann::json& j, HandlerBinding& b, LoadContext& ctx, HandlerArg::Kind valueKind);
nlohmann::json writeBinding(const HandlerBinding& b);
void copyBinding(const HandlerBinding& from, HandlerBinding& to, const CloneMap& map);
void invokeBinding(Engine& engine, const HandlerBinding& b, const HandlerArg* value);
} // namespace detail

template <> struct FieldCodec<HandlerBinding> {
    static constexpr const char* name = "handler binding";
    static void read(const nlohmann::json& j, HandlerBinding& v, LoadContext& ctx) {
        detail::readBinding(j, v, ctx, HandlerArg::Kind::None);
    }
    static nlohmann::json write(const HandlerBinding& v) { return detail::writeBinding(v); }
    static void copy(const HandlerBinding& from, HandlerBinding& to, const CloneMap& map) {
        detail::copyBinding(from, to, map);
    }
    static bool isSet(const HandlerBinding& v) { return v.handler != nullptr; }
};

template <HandlerArg::Kind K> struct FieldCodec<ValueBinding<K>> {
    static constexpr const char* name = "handler binding";
    static void read(const nlohmann::json& j, ValueBinding<K>& v, LoadContext& ctx) {
        detail::readBinding(j, v, ctx, K);
    }
    static nlohmann::json write(const ValueBinding<K>& v) { return detail::writeBinding(v); }
    static void copy(const ValueBinding<K>& from, ValueBinding<K>& to, const CloneMap& map) {
        detail::copyBinding(from, to, map);
    }
    static bool isSet(const ValueBinding<K>& v) { return v.handler != nullptr; }
};

template <HandlerArg::Kind K>
void invokeBindings(Engine& engine, const std::vector<ValueBinding<K>>& bindings, const HandlerArg& value) {
    // A copy: a handler may change the list (or destroy its owner) while it runs.
    std::vector<ValueBinding<K>> list = bindings;
    for (const auto& b : list)
        detail::invokeBinding(engine, b, &value);
}

} // namespace ks
