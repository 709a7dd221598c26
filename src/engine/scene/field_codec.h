#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/one_line.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/math/math.h"
#include "engine/scene/json_int.h"
#include "engine/scene/load_context.h"

namespace ks {

// How one field type is read from a scene, written to the dump and copied with a template. Other
// services add specialisations for their asset types (clips, sprites, materials).
template <class T, class Enable = void> struct FieldCodec;

// Path of an object for dumps and messages ("Root/Child[1]"); "template:Name/..." for prototypes.
std::string objectPath(const SceneObject& o);

namespace detail {
template <class T> struct CopyPlain {
    static void copy(const T& from, T& to, const CloneMap&) { to = from; }
    static bool isSet(const T&) { return true; }
};
bool readFloats(const nlohmann::json& j, float* out, int n, LoadContext& ctx, const char* what);
// Resolves the value of an object-reference field: a path in this file, or {"template": NAME}.
void readObjectRef(const nlohmann::json& j, LoadContext& ctx, std::function<void(SceneObject*)> set);
} // namespace detail

template <> struct FieldCodec<bool> : detail::CopyPlain<bool> {
    static constexpr const char* name = "bool";
    static void read(const nlohmann::json& j, bool& v, LoadContext& ctx) {
        if (!j.is_boolean()) return ctx.error("expected true or false");
        v = j.get<bool>();
    }
    static nlohmann::json write(const bool& v) { return v; }
};

template <> struct FieldCodec<int> : detail::CopyPlain<int> {
    static constexpr const char* name = "int";
    static void read(const nlohmann::json& j, int& v, LoadContext& ctx) {
        if (!j.is_number_integer()) return ctx.error("expected an integer");
        std::int32_t x = 0;
        if (!jsonToInt32(j, x)) return ctx.error("integer out of range (32 bits)");
        v = x;
    }
    static nlohmann::json write(const int& v) { return v; }
};

template <> struct FieldCodec<float> : detail::CopyPlain<float> {
    static constexpr const char* name = "float";
    static void read(const nlohmann::json& j, float& v, LoadContext& ctx) {
        if (j.is_string()) {
            // Infinities are values some components use (an unbounded brake, say); JSON has no literal for
            // them.
            auto s = j.get<std::string>();
            if (s == "inf" || s == "+inf") return void(v = std::numeric_limits<float>::infinity());
            if (s == "-inf") return void(v = -std::numeric_limits<float>::infinity());
            if (s == "max") return void(v = std::numeric_limits<float>::max());
        }
        if (!j.is_number()) return ctx.error("expected a number");
        v = j.get<float>();
    }
    static nlohmann::json write(const float& v) {
        if (std::isinf(v)) return v > 0 ? "inf" : "-inf";
        if (std::isnan(v)) return "nan";
        return v;
    }
};

template <> struct FieldCodec<std::string> : detail::CopyPlain<std::string> {
    static constexpr const char* name = "string";
    static void read(const nlohmann::json& j, std::string& v, LoadContext& ctx) {
        if (!j.is_string()) return ctx.error("expected a string");
        v = j.get<std::string>();
    }
    static nlohmann::json write(const std::string& v) { return v; }
};

template <> struct FieldCodec<Vector2> : detail::CopyPlain<Vector2> {
    static constexpr const char* name = "vector2";
    static void read(const nlohmann::json& j, Vector2& v, LoadContext& ctx) {
        float f[2];
        if (detail::readFloats(j, f, 2, ctx, "[x, y]")) v = {f[0], f[1]};
    }
    static nlohmann::json write(const Vector2& v) { return {v.x, v.y}; }
};

template <> struct FieldCodec<Vector3> : detail::CopyPlain<Vector3> {
    static constexpr const char* name = "vector3";
    static void read(const nlohmann::json& j, Vector3& v, LoadContext& ctx) {
        float f[3];
        if (detail::readFloats(j, f, 3, ctx, "[x, y, z]")) v = {f[0], f[1], f[2]};
    }
    static nlohmann::json write(const Vector3& v) { return {v.x, v.y, v.z}; }
};

// Rotations are written as Euler angles in degrees.
template <> struct FieldCodec<Quaternion> : detail::CopyPlain<Quaternion> {
    static constexpr const char* name = "rotation";
    static void read(const nlohmann::json& j, Quaternion& v, LoadContext& ctx) {
        float f[3];
        if (detail::readFloats(j, f, 3, ctx, "Euler angles [x, y, z]"))
            v = Quaternion::euler(f[0], f[1], f[2]);
    }
    static nlohmann::json write(const Quaternion& v) {
        Vector3 e = v.eulerAngles();
        return {e.x, e.y, e.z};
    }
};

template <> struct FieldCodec<Color> : detail::CopyPlain<Color> {
    static constexpr const char* name = "color";
    static void read(const nlohmann::json& j, Color& v, LoadContext& ctx);
    static nlohmann::json write(const Color& v) { return {v.r, v.g, v.b, v.a}; }
};

template <class E> struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> : detail::CopyPlain<E> {
    static constexpr const char* name = "enum";
    static void read(const nlohmann::json& j, E& v, LoadContext& ctx) {
        if (!j.is_number_integer()) return ctx.error("expected an integer");
        std::int32_t x = 0;
        if (!jsonToInt32(j, x)) return ctx.error("integer out of range (32 bits)");
        v = static_cast<E>(x);
    }
    static nlohmann::json write(const E& v) { return static_cast<int>(v); }
};

// References: a path from the root of the file, or {"template": "Name"} for a template asset.
template <class T> struct FieldCodec<Ref<T>> {
    static constexpr const char* name = "reference";
    static void read(const nlohmann::json& j, Ref<T>& v, LoadContext& ctx) {
        Ref<T>* slot = &v;
        LoadContext* c = &ctx;
        std::string shown = clipped(j.is_string() ? j.get<std::string>() : j.dump());
        // By copy, implicitly: the object and transform kinds use neither `c` nor `shown`.
        detail::readObjectRef(j, ctx, [=](SceneObject* o) {
            if (!o) return;
            if constexpr (std::is_same_v<T, SceneObject>) {
                *slot = Ref<SceneObject>(o);
            } else if constexpr (std::is_same_v<T, Transform>) {
                *slot = Ref<Transform>(&o->transform());
            } else {
                T* comp = o->getComponent<T>();
                if (!comp) return c->error("object \"" + shown + "\" has no component of the field's type");
                *slot = Ref<T>(comp);
            }
        });
    }
    static nlohmann::json write(const Ref<T>& v) {
        const T* p = v.get();
        if (!p) return nullptr;
        if constexpr (std::is_same_v<T, SceneObject>)
            return objectPath(*p);
        else if constexpr (std::is_same_v<T, Transform>)
            return objectPath(p->sceneObject());
        else
            return objectPath(p->sceneObject());
    }
    static void copy(const Ref<T>& from, Ref<T>& to, const CloneMap& map) {
        T* p = from.get();
        Object* mapped = p ? map.map(static_cast<const Object*>(p)) : nullptr;
        to = mapped ? Ref<T>(static_cast<T*>(mapped)) : from;
    }
    static bool isSet(const Ref<T>& v) { return static_cast<bool>(v); }
};

template <class T> struct FieldCodec<std::vector<T>> {
    static constexpr const char* name = "list";
    static void read(const nlohmann::json& j, std::vector<T>& v, LoadContext& ctx) {
        if (!j.is_array()) return ctx.error("expected a list");
        v.clear();
        v.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i)
            FieldCodec<T>::read(j[i], v[i], ctx);
    }
    static nlohmann::json write(const std::vector<T>& v) {
        nlohmann::json a = nlohmann::json::array();
        for (const T& x : v)
            a.push_back(FieldCodec<T>::write(x));
        return a;
    }
    static void copy(const std::vector<T>& from, std::vector<T>& to, const CloneMap& map) {
        to.resize(from.size());
        for (std::size_t i = 0; i < from.size(); ++i)
            FieldCodec<T>::copy(from[i], to[i], map);
    }
    static bool isSet(const std::vector<T>&) { return true; }
};

} // namespace ks
