/*
 * Reads, writes and copies one wave record. The reader takes the keys in whatever order they come
 * and checks the ranges only afterwards, so the checks also cover values that were not given.
 */
#include "towerdefence/wave.h"

using nlohmann::json;

void ks::FieldCodec<Wave>::read(const json& j, Wave& v, LoadContext& ctx) {
    if (!j.is_object()) return ctx.error("expected {\"enemy\": ..., \"count\": ..., \"rate\": ...}");
    // A missing key keeps the record's value: a fresh wave has count 0 and rate 1, which pass both
    // checks below.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == "enemy")
            FieldCodec<Ref<SceneObject>>::read(*it, v.enemy, ctx);
        else if (key == "count")
            FieldCodec<int>::read(*it, v.count, ctx);
        else if (key == "rate")
            FieldCodec<float>::read(*it, v.rate, ctx);
        else
            ctx.error("unknown key \"" + key + "\" (a wave has enemy, count, rate)");
    }
    // The wave waits 1 / rate between enemies: a rate of 0 or less would never finish its wave.
    if (!(v.rate > 0)) ctx.error("a wave's rate must be above 0");
    // A count of 0 is accepted: the spawner then creates no enemy and moves on to the next wave.
    if (v.count < 0) ctx.error("a wave's count must not be negative");
}

json ks::FieldCodec<Wave>::write(const Wave& v) {
    return {{"enemy", FieldCodec<Ref<SceneObject>>::write(v.enemy)}, {"count", v.count}, {"rate", v.rate}};
}

void ks::FieldCodec<Wave>::copy(const Wave& from, Wave& to, const CloneMap& map) {
    FieldCodec<Ref<SceneObject>>::copy(from.enemy, to.enemy, map);
    to.count = from.count;
    to.rate = from.rate;
}
