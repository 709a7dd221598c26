#include "engine/scene/type_registry.h"

#include <algorithm>

namespace ks {

const FieldInfo* TypeInfo::field(std::string_view n) const {
    for (const FieldInfo& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const HandlerInfo* TypeInfo::handler(std::string_view n) const {
    for (const HandlerInfo& h : handlers)
        if (h.name == n) return &h;
    return nullptr;
}

TypeRegistry& TypeRegistry::global() {
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::add(TypeInfo info) {
    auto p = std::make_unique<TypeInfo>(std::move(info));
    TypeInfo& ref = *p;
    byName_[ref.name] = &ref;
    byType_[ref.type] = &ref;
    types_.push_back(std::move(p));
    resolved_ = false;
    return ref;
}

void TypeRegistry::resolveBases() const {
    if (resolved_) return;
    resolved_ = true;
    // Base fields come first, as declared; a chain of bases resolves from the top down.
    std::vector<const TypeInfo*> done;
    std::function<void(TypeInfo&)> resolve = [&](TypeInfo& t) {
        if (std::find(done.begin(), done.end(), &t) != done.end()) return;
        done.push_back(&t);
        if (t.base == typeid(void)) return;
        auto it = byType_.find(t.base);
        if (it == byType_.end()) return;
        TypeInfo& b = *it->second;
        resolve(b);
        std::vector<FieldInfo> fields = b.fields;
        for (FieldInfo& f : t.fields)
            if (!b.field(f.name)) fields.push_back(f);
        t.fields = std::move(fields);
        for (const HandlerInfo& h : b.handlers)
            if (!t.handler(h.name)) t.handlers.push_back(h);
    };
    for (const auto& t : types_)
        resolve(*t);
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    resolveBases();
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::find(std::type_index t) const {
    resolveBases();
    auto it = byType_.find(t);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<const StaticFieldInfo*> TypeRegistry::statics() const {
    resolveBases();
    std::vector<const StaticFieldInfo*> out;
    for (const auto& t : types_)
        for (const StaticFieldInfo& s : t->statics)
            out.push_back(&s);
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return out;
}

} // namespace ks
