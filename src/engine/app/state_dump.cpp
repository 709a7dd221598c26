#include "engine/app/state_dump.h"

#include "engine/core/engine.h"
#include "engine/scene/field_codec.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/type_registry.h"

namespace ks {

using nlohmann::json;

json dumpState(Engine& engine) {
    json d;
    d["scene"] = engine.scenes().activeSceneName();
    d["build_index"] = engine.scenes().activeBuildIndex();
    d["frame"] = engine.time().frameCount();
    d["time_scale"] = engine.time().timeScale();
    d["time"] = engine.time().timeExact();
    d["realtime"] = engine.time().realtimeExact();

    json objects = json::array();
    for (SceneObject* o : engine.sceneObjects()) {
        json jo;
        jo["path"] = objectPath(*o);
        jo["active_self"] = o->activeSelf();
        jo["active"] = o->activeInHierarchy();
        jo["tag"] = o->tag();
        Vector3 p = o->transform().position();
        Vector3 e = o->transform().eulerAngles();
        jo["position"] = {p.x, p.y, p.z};
        jo["rotation_euler"] = {e.x, e.y, e.z};
        json comps = json::array();
        for (const auto& c : o->components()) {
            json jc;
            jc["type"] = c->typeName();
            jc["enabled"] = c->enabled();
            json fields = json::object();
            if (const TypeInfo* t = c->typeInfo())
                for (const FieldInfo& f : t->fields)
                    fields[f.name] = f.write(*c);
            jc["fields"] = std::move(fields);
            comps.push_back(std::move(jc));
        }
        jo["components"] = std::move(comps);
        objects.push_back(std::move(jo));
    }
    d["objects"] = std::move(objects);

    json statics = json::object();
    for (const StaticFieldInfo* s : TypeRegistry::global().statics())
        statics[s->name] = s->write();
    d["statics"] = std::move(statics);

    json prefs = json::object();
    for (const PrefEntry& e : engine.prefs().entries()) {
        if (auto* i = std::get_if<std::int32_t>(&e.value))
            prefs[e.key] = {{"int", *i}};
        else if (auto* f = std::get_if<float>(&e.value))
            prefs[e.key] = {{"float", *f}};
        else
            prefs[e.key] = {{"string", std::get<std::string>(e.value)}};
    }
    d["prefs"] = std::move(prefs);

    json log = json::array();
    for (const LogLine& l : engine.log().lines())
        log.push_back({{"frame", l.frame}, {"level", logLevelName(l.level)}, {"text", l.text}});
    d["log"] = std::move(log);
    d["sounds"] = json::array();
    d["opened_urls"] = engine.app().openedUrls();
    // Services add their parts (the audio service fills "sounds").
    engine.forEachSubsystem([&](const Subsystem& s) { s.dump(d); });
    return d;
}

} // namespace ks
