#pragma once

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/scene/field_codec.h"

// One wave of a level: which enemy, how many, and how many per second.
struct Wave {
    ks::Ref<ks::SceneObject> enemy;
    int count = 0;
    float rate = 1; // the wave waits 1 / rate seconds after each enemy
};

// In a scene a wave is {"enemy": {"template": "TDEnemy"}, "count": 5, "rate": 2}.
template <> struct ks::FieldCodec<Wave> {
    static constexpr const char* name = "wave";
    static void read(const nlohmann::json& j, Wave& v, LoadContext& ctx);
    static nlohmann::json write(const Wave& v);
    static void copy(const Wave& from, Wave& to, const CloneMap& map);
    static bool isSet(const Wave&) { return true; }
};
