#include "engine/render/animator.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/transform.h"
#include "engine/scene/component_type.h"

namespace ks {

void Animator::setBool(std::string_view name, bool value) {
    for (AnimatorParameter& p : parameters)
        if (p.name == name) {
            p.value = value;
            return;
        }
    parameters.push_back({std::string(name), value});
}

bool Animator::getBool(std::string_view name) const {
    for (const AnimatorParameter& p : parameters)
        if (p.name == name) return p.value;
    return false;
}

int Animator::matchingState() const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (getBool(states[i].parameter) == states[i].value) return static_cast<int>(i);
    return -1;
}

void Animator::enter(int index) {
    current_ = index;
    elapsed_ = 0;
    tracks_.clear();
    const AnimatorState& state = states[static_cast<std::size_t>(index)];
    for (const AnimatorPose& pose : state.poses) {
        Transform* t = pose.child == "." ? &transform() : transform().find(pose.child);
        if (!t) {
            // Reported on every entry rather than once: the scene is wrong, and the line says where.
            engine().log().warning("Animator on " + objectPath(sceneObject()) + ": state \"" + state.name +
                                   "\": no child \"" + pose.child + "\"");
            continue;
        }
        Track track;
        track.target = Ref<Transform>(t);
        if (pose.rotation) {
            track.fromRotation = t->localRotation();
            track.toRotation = Quaternion::euler(*pose.rotation);
        }
        if (pose.position) {
            track.fromPosition = t->localPosition();
            track.toPosition = *pose.position;
        }
        tracks_.push_back(std::move(track));
    }
}

void Animator::apply(float t) {
    const float eased = t * t * (3.0f - 2.0f * t);
    for (const Track& track : tracks_) {
        Transform* target = track.target.get();
        if (!target) continue;
        if (track.toRotation)
            target->setLocalRotation(Quaternion::slerp(*track.fromRotation, *track.toRotation, eased));
        if (track.toPosition)
            target->setLocalPosition(Vector3::lerp(*track.fromPosition, *track.toPosition, eased));
    }
}

void Animator::onLateUpdate() {
    const int want = matchingState();
    if (want >= 0 && want != current_) enter(want);
    if (current_ < 0) return;
    elapsed_ += engine().time().deltaTime();
    // The state owns its channels: once eased in, it keeps holding them at the pose.
    const float t = transitionTime > 0 ? std::min(elapsed_ / transitionTime, 1.0f) : 1.0f;
    apply(t);
}

namespace {

// Puts the place inside a parameter or state before each message of the field readers it calls.
class Within : public LoadContext {
public:
    Within(LoadContext& inner, std::string prefix) : inner_(inner), prefix_(std::move(prefix)) {}
    void error(const std::string& message) override { inner_.error(prefix_ + message); }
    void later(std::function<void()> fixup) override { inner_.later(std::move(fixup)); }
    SceneObject* resolve(std::string_view path) override { return inner_.resolve(path); }
    SceneObject* templateRoot(std::string_view name) override { return inner_.templateRoot(name); }
    Engine& engine() override { return inner_.engine(); }

private:
    LoadContext& inner_;
    std::string prefix_;
};

// Refuses keys other than `known`; true when all are known.
bool onlyKeys(const nlohmann::json& j, std::initializer_list<const char*> known, LoadContext& ctx) {
    for (const auto& item : j.items())
        if (std::none_of(known.begin(), known.end(), [&](const char* n) { return item.key() == n; })) {
            ctx.error("unknown key \"" + item.key() + "\"");
            return false;
        }
    return true;
}

} // namespace

template <> struct FieldCodec<AnimatorParameter> : detail::CopyPlain<AnimatorParameter> {
    static constexpr const char* name = "animator parameter";
    static void read(const nlohmann::json& j, AnimatorParameter& v, LoadContext& ctx) {
        if (!j.is_object() || !j.contains("name"))
            return ctx.error("expected a parameter {\"name\": string, \"value\": bool}");
        if (!onlyKeys(j, {"name", "value"}, ctx)) return;
        Within in(ctx, "parameter: ");
        FieldCodec<std::string>::read(j["name"], v.name, in);
        if (j.contains("value")) FieldCodec<bool>::read(j["value"], v.value, in);
    }
    static nlohmann::json write(const AnimatorParameter& v) { return {{"name", v.name}, {"value", v.value}}; }
};

template <> struct FieldCodec<AnimatorPose> : detail::CopyPlain<AnimatorPose> {
    static constexpr const char* name = "animator pose";
    static void read(const nlohmann::json& j, AnimatorPose& v, LoadContext& ctx) {
        if (!j.is_object() || !j.contains("child"))
            return ctx.error(
                "expected a pose {\"child\": path, \"rotation\": [x, y, z], \"position\": [x, y, z]}");
        if (!onlyKeys(j, {"child", "rotation", "position"}, ctx)) return;
        Within in(ctx, "pose: ");
        FieldCodec<std::string>::read(j["child"], v.child, in);
        Within at(ctx, "pose \"" + v.child + "\": ");
        if (j.contains("rotation")) FieldCodec<Vector3>::read(j["rotation"], v.rotation.emplace(), at);
        if (j.contains("position")) FieldCodec<Vector3>::read(j["position"], v.position.emplace(), at);
    }
    static nlohmann::json write(const AnimatorPose& v) {
        nlohmann::json o = {{"child", v.child}};
        if (v.rotation) o["rotation"] = FieldCodec<Vector3>::write(*v.rotation);
        if (v.position) o["position"] = FieldCodec<Vector3>::write(*v.position);
        return o;
    }
};

template <> struct FieldCodec<AnimatorState> : detail::CopyPlain<AnimatorState> {
    static constexpr const char* name = "animator state";
    static void read(const nlohmann::json& j, AnimatorState& v, LoadContext& ctx) {
        if (!j.is_object() || !j.contains("parameter"))
            return ctx.error("expected a state {\"name\", \"parameter\", \"value\", \"poses\"}");
        if (!onlyKeys(j, {"name", "parameter", "value", "poses"}, ctx)) return;
        Within in(ctx, "state: ");
        if (j.contains("name")) FieldCodec<std::string>::read(j["name"], v.name, in);
        Within at(ctx, "state \"" + v.name + "\": ");
        FieldCodec<std::string>::read(j["parameter"], v.parameter, at);
        if (j.contains("value")) FieldCodec<bool>::read(j["value"], v.value, at);
        if (j.contains("poses")) FieldCodec<std::vector<AnimatorPose>>::read(j["poses"], v.poses, at);
    }
    static nlohmann::json write(const AnimatorState& v) {
        return {{"name", v.name},
                {"parameter", v.parameter},
                {"value", v.value},
                {"poses", FieldCodec<std::vector<AnimatorPose>>::write(v.poses)}};
    }
};

} // namespace ks

using ks::Animator;
KS_COMPONENT(Animator) {
    t.field("parameters", &Animator::parameters);
    t.field("states", &Animator::states);
    t.field("transitionTime", &Animator::transitionTime);
}
