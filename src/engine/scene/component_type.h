#pragma once

#include <functional>
#include <string>
#include <type_traits>

#include "engine/scene/field_codec.h"
#include "engine/scene/type_registry.h"

namespace ks {

// Registers a component type's fields, handlers and class-level fields, in a type's own .cpp:
//
//     KS_COMPONENT(Spinner) {
//         t.field("speed", &Spinner::speed);
//         t.field("target", &Spinner::target).required();
//         t.handler("Reverse", &Spinner::Reverse);
//         t.handler("Quit", &Spinner::Quit).endsProgram();
//         t.staticField("count", &Spinner::count);
//     }
template <class T> class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    class FieldRef {
    public:
        explicit FieldRef(FieldInfo& f) : f_(f) {}
        FieldRef& required() {
            f_.required = true;
            return *this;
        }
        // A check of the whole component once the file's objects all exist, when the field is given:
        // `fn` returns a message when something is wrong, which refuses the file like any other error.
        FieldRef& check(std::function<std::string(const T&, Engine&)> fn) {
            f_.read = [read = std::move(f_.read), fn = std::move(fn)](Component& c, const nlohmann::json& j,
                                                                      LoadContext& ctx) {
                read(c, j, ctx);
                ctx.later([&c, fn, &ctx] {
                    if (std::string e = fn(static_cast<const T&>(c), ctx.engine()); !e.empty()) ctx.error(e);
                });
            };
            return *this;
        }

    private:
        FieldInfo& f_;
    };

    template <class Owner, class V> FieldRef field(std::string name, V Owner::*member) {
        static_assert(std::is_base_of_v<Owner, T>);
        FieldInfo f;
        f.name = std::move(name);
        f.typeName = FieldCodec<V>::name;
        f.read = [member](Component& c, const nlohmann::json& j, LoadContext& ctx) {
            FieldCodec<V>::read(j, static_cast<T&>(c).*member, ctx);
        };
        f.write = [member](const Component& c) {
            return FieldCodec<V>::write(static_cast<const T&>(c).*member);
        };
        f.copy = [member](const Component& from, Component& to, const CloneMap& map) {
            FieldCodec<V>::copy(static_cast<const T&>(from).*member, static_cast<T&>(to).*member, map);
        };
        f.isSet = [member](const Component& c) {
            return FieldCodec<V>::isSet(static_cast<const T&>(c).*member);
        };
        info_.fields.push_back(std::move(f));
        return FieldRef(info_.fields.back());
    }

    class HandlerRef {
    public:
        explicit HandlerRef(HandlerInfo& h) : h_(h) {}
        // Marks a handler that quits the game.
        HandlerRef& endsProgram() {
            h_.endsProgram = true;
            return *this;
        }

    private:
        HandlerInfo& h_;
    };

    // Handlers: no argument, or one bool, int, float or string argument (an enumeration takes an int).
    template <class Owner> HandlerRef handler(std::string name, void (Owner::*fn)()) {
        add(std::move(name), HandlerArg::Kind::None,
            [fn](Component& c, const HandlerArg&) { (static_cast<T&>(c).*fn)(); });
        return HandlerRef(info_.handlers.back());
    }
    template <class Owner, class A> HandlerRef handler(std::string name, void (Owner::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        if constexpr (std::is_same_v<Arg, bool>)
            add(std::move(name), HandlerArg::Kind::Bool,
                [fn](Component& c, const HandlerArg& a) { (static_cast<T&>(c).*fn)(a.b); });
        else if constexpr (std::is_same_v<Arg, int>)
            add(std::move(name), HandlerArg::Kind::Int,
                [fn](Component& c, const HandlerArg& a) { (static_cast<T&>(c).*fn)(a.i); });
        else if constexpr (std::is_enum_v<Arg>)
            add(std::move(name), HandlerArg::Kind::Int,
                [fn](Component& c, const HandlerArg& a) { (static_cast<T&>(c).*fn)(static_cast<Arg>(a.i)); });
        else if constexpr (std::is_same_v<Arg, float>)
            add(std::move(name), HandlerArg::Kind::Float,
                [fn](Component& c, const HandlerArg& a) { (static_cast<T&>(c).*fn)(a.f); });
        else {
            static_assert(std::is_same_v<Arg, std::string>,
                          "handler argument must be bool, int, float or string");
            add(std::move(name), HandlerArg::Kind::String,
                [fn](Component& c, const HandlerArg& a) { (static_cast<T&>(c).*fn)(a.s); });
        }
        return HandlerRef(info_.handlers.back());
    }

    // A class-level field, shown in the dump's statics as "Type.name".
    template <class V> void staticField(const std::string& name, V* ptr) {
        info_.statics.push_back({info_.name + "." + name, [ptr] { return FieldCodec<V>::write(*ptr); }});
    }

    // Inherits the registered fields and handlers of a registered base type.
    template <class Base> void base() {
        static_assert(std::is_base_of_v<Base, T>);
        // Merged when the registry is first read: static registration order across files is not fixed.
        info_.base = typeid(Base);
    }

private:
    void add(std::string name, HandlerArg::Kind k, std::function<void(Component&, const HandlerArg&)> fn) {
        info_.handlers.push_back({std::move(name), k, std::move(fn), false});
    }
    TypeInfo& info_;
};

template <class T> struct Registrar {
    Registrar(const char* name, void (*describe)(TypeBuilder<T>&)) {
        static_assert(std::is_base_of_v<Component, T>);
        TypeInfo info;
        info.name = name;
        info.type = typeid(T);
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info.create = [] { return std::unique_ptr<Component>(new T()); };
        info.hooks = hookMaskOf<T>();
        info.isInstance = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
        TypeInfo& added = TypeRegistry::global().add(std::move(info));
        TypeBuilder<T> builder(added);
        describe(builder);
    }
};

} // namespace ks

#define KS_COMPONENT_NAMED(Type, Name)                                                                       \
    static void ksDescribe_##Name(::ks::TypeBuilder<Type>& t);                                               \
    static const ::ks::Registrar<Type> ksRegistrar_##Name(#Name, &ksDescribe_##Name);                        \
    static void ksDescribe_##Name([[maybe_unused]] ::ks::TypeBuilder<Type>& t)

#define KS_COMPONENT(Type) KS_COMPONENT_NAMED(Type, Type)
