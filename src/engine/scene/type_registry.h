#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/component.h"

namespace ks {

class LoadContext;
class CloneMap;

// One registered field of a component type: how a scene sets it, how the dump shows it, how a
// template copy carries it over.
struct FieldInfo {
    std::string name;
    std::string typeName;
    bool required = false;
    std::function<void(Component&, const nlohmann::json&, LoadContext&)> read;
    std::function<nlohmann::json(const Component&)> write;
    std::function<void(const Component& from, Component& to, const CloneMap&)> copy;
    std::function<bool(const Component&)> isSet; // for required fields
};

// The argument a button binding or a script passes to a handler.
struct HandlerArg {
    enum class Kind { None, Bool, Int, Float, String } kind = Kind::None;
    bool b = false;
    int i = 0;
    float f = 0;
    std::string s;
};

struct HandlerInfo {
    std::string name;
    HandlerArg::Kind arg = HandlerArg::Kind::None;
    std::function<void(Component&, const HandlerArg&)> call;
    bool endsProgram = false; // it quits the game: random input (the soak's monkey) leaves it alone
};

struct StaticFieldInfo {
    std::string name; // "Type.field"
    std::function<nlohmann::json()> write;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    HookMask hooks = 0;
    std::vector<FieldInfo> fields;
    std::vector<HandlerInfo> handlers;
    std::vector<StaticFieldInfo> statics;
    std::function<bool(const Component&)> isInstance; // this type or one derived from it
    std::type_index base = typeid(void);              // a registered base whose fields and handlers it has

    const FieldInfo* field(std::string_view n) const;
    const HandlerInfo* handler(std::string_view n) const;
};

// Every component type the program knows: one table for scene loading, template copying, button
// bindings, the state dump and the input scripts. Type metadata, filled by static registrars before
// main, never changed afterwards.
class TypeRegistry {
public:
    static TypeRegistry& global();
    TypeInfo& add(TypeInfo info);
    const TypeInfo* find(std::string_view name) const;
    const TypeInfo* find(std::type_index t) const;
    const std::vector<std::unique_ptr<TypeInfo>>& types() const { return types_; }
    std::vector<const StaticFieldInfo*> statics() const; // sorted by name

private:
    void resolveBases() const;
    mutable bool resolved_ = false;
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::map<std::string, TypeInfo*, std::less<>> byName_;
    std::map<std::type_index, TypeInfo*> byType_;
};

} // namespace ks
