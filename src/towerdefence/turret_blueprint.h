#pragma once

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/scene/field_codec.h"

// One buildable turret: what is built, for how much, and what it becomes when upgraded. The shop owns
// the records; the build manager and the nodes only point at them.
struct TurretBlueprint {
    ks::Ref<ks::SceneObject> prefab;
    int cost = 0;
    ks::Ref<ks::SceneObject> upgradedPrefab;
    int upgradeCost = 0;

    // Half the build cost, truncated toward zero; the upgrade cost is never paid back.
    int GetSellAmount() const { return cost / 2; }
};

// The record a pointer names. None raises the engine's missing-reference error, which is logged with
// the component and hook while the frame goes on.
inline TurretBlueprint& recordOf(TurretBlueprint* b) {
    if (!b) ks::throwMissingReference("TurretBlueprint");
    return *b;
}

// In a scene a record is an object: {"prefab": {"template": "TDTurret"}, "cost": 100,
// "upgradedPrefab": {"template": "TDTurretUpgraded"}, "upgradeCost": 60}.
template <> struct ks::FieldCodec<TurretBlueprint> {
    static constexpr const char* name = "turret blueprint";
    static void read(const nlohmann::json& j, TurretBlueprint& v, LoadContext& ctx);
    static nlohmann::json write(const TurretBlueprint& v);
    static void copy(const TurretBlueprint& from, TurretBlueprint& to, const CloneMap& map);
    static bool isSet(const TurretBlueprint&) { return true; }
};

// A pointer at a shop's record is chosen while playing; the dump shows the record it points at.
template <> struct ks::FieldCodec<TurretBlueprint*> {
    static constexpr const char* name = "turret blueprint reference";
    static void read(const nlohmann::json&, TurretBlueprint*&, LoadContext& ctx) {
        ctx.error("is chosen while playing and cannot be set in a scene");
    }
    static nlohmann::json write(TurretBlueprint* const& v) {
        return v ? FieldCodec<TurretBlueprint>::write(*v) : nlohmann::json();
    }
    static void copy(TurretBlueprint* const& from, TurretBlueprint*& to, const CloneMap&) { to = from; }
    static bool isSet(TurretBlueprint* const& v) { return v != nullptr; }
};
