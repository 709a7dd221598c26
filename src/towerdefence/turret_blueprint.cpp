/*
 * Converts a shop's turret record between scene JSON and memory, and copies one record onto
 * another. The costs are plain integers, while the two prefabs go through the reference codec in
 * all three functions. A new field therefore has to be added to the reader, the writer and the
 * copier alike, or it is refused, dropped or left at its old value.
 */
#include "towerdefence/turret_blueprint.h"

using nlohmann::json;

void ks::FieldCodec<TurretBlueprint>::read(const json& j, TurretBlueprint& v, LoadContext& ctx) {
    if (!j.is_object())
        return ctx.error(
            "expected {\"prefab\": ..., \"cost\": ..., \"upgradedPrefab\": ..., \"upgradeCost\": ...}");
    // Keys missing from the object leave their fields untouched: {"cost": 100} read into a fresh
    // record keeps upgradeCost at 0.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == "prefab")
            FieldCodec<Ref<SceneObject>>::read(*it, v.prefab, ctx);
        else if (key == "cost")
            FieldCodec<int>::read(*it, v.cost, ctx);
        else if (key == "upgradedPrefab")
            FieldCodec<Ref<SceneObject>>::read(*it, v.upgradedPrefab, ctx);
        else if (key == "upgradeCost")
            FieldCodec<int>::read(*it, v.upgradeCost, ctx);
        else
            ctx.error("unknown key \"" + key +
                      "\" (a turret blueprint has prefab, cost, upgradedPrefab, upgradeCost)");
    }
}

json ks::FieldCodec<TurretBlueprint>::write(const TurretBlueprint& v) {
    return {{"prefab", FieldCodec<Ref<SceneObject>>::write(v.prefab)},
            {"cost", v.cost},
            {"upgradedPrefab", FieldCodec<Ref<SceneObject>>::write(v.upgradedPrefab)},
            {"upgradeCost", v.upgradeCost}};
}

void ks::FieldCodec<TurretBlueprint>::copy(const TurretBlueprint& from, TurretBlueprint& to,
                                           const CloneMap& map) {
    FieldCodec<Ref<SceneObject>>::copy(from.prefab, to.prefab, map);
    to.cost = from.cost;
    FieldCodec<Ref<SceneObject>>::copy(from.upgradedPrefab, to.upgradedPrefab, map);
    to.upgradeCost = from.upgradeCost;
}
